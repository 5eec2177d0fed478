// CResourceException: thrown when a drawing object or another system resource cannot be created
// by a constructor that has no other way to report it (CPen(style, width, colour) and its kin).
#pragma once

#include "mfc/CException.h"

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException();
    explicit CResourceException(BOOL bAutoDelete);
    ~CResourceException() override;
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;
};

[[noreturn]] void AfxThrowResourceException();
