// CResourceException and its throw helper.
#include "mfc/CResourceException.h"

// Defines the exception for a missing resource, with a fixed English message, and a helper that
// throws it.
IMPLEMENT_DYNAMIC(CResourceException, CException)

CResourceException::CResourceException() = default;

CResourceException::CResourceException(BOOL bAutoDelete) : CException(bAutoDelete) {}

CResourceException::~CResourceException() = default;

BOOL CResourceException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyErrorMessage(L"A required resource was unavailable.", lpszError, nMaxError,
                            pnHelpContext);
}

void AfxThrowResourceException()
{
    // Thrown as a pointer to a heap object, so the handler that catches it must release it.
    throw new CResourceException;
}
