// The class library's late-bound automation client: COleDispatchDriver holds one IDispatch
// and calls its members by DISPID, and the two exceptions its calls throw.
//
// InvokeHelper takes the argument types as a string of VTS_ codes and the arguments after it,
// in order (floats travel promoted to double, as any variadic call passes them). A failing
// member throws a COleDispatchException (DISP_E_EXCEPTION: the server's description and
// code) and any other failing call a COleException with the result code; both are thrown as
// heap pointers and freed with Delete(), as the class library's exceptions are.
// Thread context: a driver is used by one thread at a time.
#pragma once

#include "mfc/CException.h"
#include "mfc/CString.h"
#include "win32/oleauto.h"

// Argument type codes of InvokeHelper, each one character.
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_BSTR "\x08" // a const wchar_t*
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"    // a BOOL
#define VTS_VARIANT "\x0C" // a const VARIANT*, passed by value
#define VTS_UNKNOWN "\x0D"
#define VTS_PVARIANT "\x4C" // a VARIANT*, passed by reference
#define VTS_NONE ""

typedef IDispatch* LPDISPATCH;

class COleException : public CException {
    DECLARE_DYNAMIC(COleException)
public:
    explicit COleException(SCODE sc);
    ~COleException() override;
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;

    SCODE m_sc;
};

class COleDispatchException : public CException {
    DECLARE_DYNAMIC(COleDispatchException)
public:
    COleDispatchException(LPCWSTR lpszDescription, UINT nHelpID, WORD wCode);
    ~COleDispatchException() override;
    BOOL GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) override;

    WORD m_wCode;
    SCODE m_scError;
    CString m_strSource;
    CString m_strDescription;
    CString m_strHelpFile;
    DWORD m_dwHelpContext;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCWSTR lpszDescription,
                                               UINT nHelpID = 0);

class COleDispatchDriver {
public:
    COleDispatchDriver();
    // Takes over the reference of lpDispatch (released at the end when bAutoRelease).
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    // Shares the other driver's object with a reference of its own.
    COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
    ~COleDispatchDriver();

    // Releases what is held, then holds the other's object (another reference).
    const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
    // Releases what is held, then takes over the reference of lpDispatch.
    const COleDispatchDriver& operator=(LPDISPATCH lpDispatch);
    operator LPDISPATCH() { return m_lpDispatch; }

    // Creates a new object of the class that the program id names and holds its IDispatch;
    // FALSE (with the result code in *pError when given) when it cannot.
    BOOL CreateDispatch(LPCWSTR lpszProgID, COleException* pError = NULL);
    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = NULL);
    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    // Releases the object (when auto-released) and holds none.
    void ReleaseDispatch();

    // Calls the member. vtRet VT_EMPTY: no result; otherwise *pvRet receives it converted to
    // vtRet (VT_BSTR: a CString; VT_DISPATCH: an LPDISPATCH carrying a reference; VT_BOOL: a
    // BOOL; VT_VARIANT: a VARIANT the caller clears).
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                      const BYTE* pbParamInfo, ...);
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
    // The value follows as InvokeHelper's single argument of type vtProp.
    // (The type is taken as an int: a named argument before "..." must not be one that is
    // promoted.)
    void SetProperty(DISPID dwDispID, int vtProp, ...);

    LPDISPATCH m_lpDispatch;
    BOOL m_bAutoRelease;

private:
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                       const BYTE* pbParamInfo, va_list argList);
};
