// CUserException.
#include "mfc/CUserException.h"

// Throws a CUserException allocated on the heap, so handlers receive a pointer.
IMPLEMENT_DYNAMIC(CUserException, CException)

CUserException::CUserException() = default;

CUserException::~CUserException() = default;

void AfxThrowUserException()
{
    THROW(new CUserException);
}
