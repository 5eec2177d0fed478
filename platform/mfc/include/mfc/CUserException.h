// CUserException: the exception that stops an operation after the user was told why (a dialog
// data exchange that failed validation). The class library's window procedure and UpdateData
// catch it without reporting it again.
#pragma once

#include "mfc/CException.h"

class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException();
    ~CUserException() override;
};

[[noreturn]] void AfxThrowUserException();
