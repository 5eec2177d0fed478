// The late-bound automation client and its exceptions.
#include "office/COleDispatchDriver.h"

#include <cstdarg>
#include <cstring>
#include <vector>

// Calls the members of an automation object by number and turns failed calls into thrown
// exceptions. InvokeHelper and SetProperty open the variadic list and GetProperty goes through
// InvokeHelper; all meet in InvokeHelperV, which packs the arguments into variants, calls Invoke,
// clears them, then throws or stores the result. The driver's state is one IDispatch pointer and a
// flag telling whether to release it. An object must be created or attached before a member is
// called, or the call throws E_UNEXPECTED.
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

COleException::COleException(SCODE sc) : m_sc(sc) {}

COleException::~COleException() = default;

BOOL COleException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    CString strText;
    // The cast gives %X the unsigned value it expects; DISP_E_TYPEMISMATCH reads "Automation error
    // 0x80020005".
    strText.Format(L"Automation error 0x%08X", static_cast<unsigned>(m_sc));
    return CopyErrorMessage(strText, lpszError, nMaxError, pnHelpContext);
}

// A null description becomes empty text. m_scError stays 0 unless ThrowDispatchFailure fills it
// from the server's EXCEPINFO.
COleDispatchException::COleDispatchException(LPCWSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_strDescription(lpszDescription ? lpszDescription : L""),
      m_dwHelpContext(nHelpID)
{}

COleDispatchException::~COleDispatchException() = default;

BOOL COleDispatchException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    return CopyErrorMessage(m_strDescription, lpszError, nMaxError, pnHelpContext);
}

void AfxThrowOleException(SCODE sc)
{
    throw AfxPrepareThrow(new COleException(sc));
}

void AfxThrowOleDispatchException(WORD wCode, LPCWSTR lpszDescription, UINT nHelpID)
{
    throw AfxPrepareThrow(new COleDispatchException(lpszDescription, nHelpID, wCode));
}

namespace {

// VTS_PVARIANT: the one-byte code of a variant passed by reference.
constexpr BYTE kVariantByReference = 0x4C;

// Turns a failed call's EXCEPINFO into the exception the caller sees; frees its strings.
[[noreturn]] void ThrowDispatchFailure(EXCEPINFO& info)
{
    auto* pException =
        new COleDispatchException(info.bstrDescription, info.dwHelpContext, info.wCode);
    pException->m_scError = info.scode;
    pException->m_strSource = info.bstrSource ? info.bstrSource : L"";
    pException->m_strHelpFile = info.bstrHelpFile ? info.bstrHelpFile : L"";
    // The exception holds its own CString copies by now, so the server's strings, which belong to
    // the caller of Invoke, can be freed.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    throw AfxPrepareThrow(pException);
}

// Builds the variant of one argument from the variadic list.
void TakeArgument(BYTE code, va_list& args, VARIANT& arg)
{
    VariantInit(&arg);
    switch (code) {
    case VT_I2:
        arg.vt = VT_I2;
        // A short travels through "..." as an int, so it is read as one and narrowed.
        arg.iVal = static_cast<SHORT>(va_arg(args, int));
        break;
    case VT_I4:
        arg.vt = VT_I4;
        arg.lVal = va_arg(args, LONG);
        break;
    case VT_R4:
        arg.vt = VT_R4;
        arg.fltVal = static_cast<FLOAT>(va_arg(args, double));
        break;
    case VT_R8:
        arg.vt = VT_R8;
        arg.dblVal = va_arg(args, double);
        break;
    case VT_BSTR: {
        const wchar_t* text = va_arg(args, const wchar_t*);
        arg.vt = VT_BSTR;
        // The variant gets its own copy of the text, and a null pointer is sent as an empty
        // string.
        arg.bstrVal = SysAllocString(text ? text : L"");
        break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
        arg.vt = code;
        arg.punkVal = va_arg(args, IUnknown*);
        // VariantClear releases one reference after the call; this one balances it, so the
        // caller's own reference is untouched.
        if (arg.punkVal)
            arg.punkVal->AddRef();
        break;
    case VT_ERROR:
        arg.vt = VT_ERROR;
        arg.scode = va_arg(args, SCODE);
        break;
    case VT_BOOL:
        arg.vt = VT_BOOL;
        // Automation's true is -1, not 1, so any nonzero BOOL is mapped to VARIANT_TRUE.
        arg.boolVal = va_arg(args, BOOL) ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_VARIANT: {
        const VARIANT* value = va_arg(args, const VARIANT*);
        if (value)
            VariantCopy(&arg, value);
        break;
    }
    case kVariantByReference:
        // Only the address is passed, so the server can write to the caller's variant, and
        // clearing the argument afterwards leaves that variant alone.
        arg.vt = VT_BYREF | VT_VARIANT;
        arg.pvarVal = va_arg(args, VARIANT*);
        break;
    default:
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

// Stores the result variant into the caller's slot of type vtRet; the variant is consumed.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
    // The variant moves over bit by bit with all it owns. The caller's slot is overwritten without
    // being cleared, so it must own nothing beforehand.
    if (vtRet == VT_VARIANT) {
        *static_cast<VARIANT*>(pvRet) = result;
        return;
    }
    if (result.vt != vtRet && !(vtRet == VT_BOOL && result.vt == VT_BOOL)) {
        const VARTYPE got = result.vt;
        VariantClear(&result);
        if (!(vtRet == VT_R8 && (got == VT_R4 || got == VT_I4)) &&
            !(vtRet == VT_I4 && got == VT_I2))
            AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
    switch (vtRet) {
    case VT_I2:
        *static_cast<SHORT*>(pvRet) = result.iVal;
        break;
    case VT_I4:
        *static_cast<LONG*>(pvRet) = result.vt == VT_I2 ? result.iVal : result.lVal;
        break;
    case VT_R4:
        *static_cast<FLOAT*>(pvRet) = result.fltVal;
        break;
    case VT_R8:
        *static_cast<DOUBLE*>(pvRet) = result.dblVal;
        break;
    case VT_BOOL:
        *static_cast<BOOL*>(pvRet) = result.boolVal != VARIANT_FALSE;
        break;
    case VT_BSTR:
        *static_cast<CString*>(pvRet) = result.bstrVal ? result.bstrVal : L"";
        // The CString has copied the text, so the BSTR is freed here.
        SysFreeString(result.bstrVal);
        break;
    // No AddRef or Release: the reference the server returned passes to the caller.
    case VT_DISPATCH:
        *static_cast<LPDISPATCH*>(pvRet) = result.pdispVal;
        break;
    default:
        VariantClear(&result);
        AfxThrowOleException(DISP_E_BADVARTYPE);
    }
}

} // namespace

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(nullptr), m_bAutoRelease(TRUE) {}

COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
    : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease)
{}

// The copy adds a reference of its own and so releases it at the end, even when the source driver
// does not auto-release.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE)
{
    if (m_lpDispatch)
        m_lpDispatch->AddRef();
}

COleDispatchDriver::~COleDispatchDriver()
{
    ReleaseDispatch();
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc)
{
    if (this != &dispatchSrc) {
        LPDISPATCH lpDispatch = dispatchSrc.m_lpDispatch;
        // The new reference is taken before the old object is released; if both drivers hold the
        // same object, releasing first could destroy it.
        if (lpDispatch)
            lpDispatch->AddRef();
        ReleaseDispatch();
        m_lpDispatch = lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

const COleDispatchDriver& COleDispatchDriver::operator=(LPDISPATCH lpDispatch)
{
    if (lpDispatch != m_lpDispatch) {
        ReleaseDispatch();
        m_lpDispatch = lpDispatch;
        m_bAutoRelease = TRUE;
    }
    return *this;
}

BOOL COleDispatchDriver::CreateDispatch(LPCWSTR lpszProgID, COleException* pError)
{
    CLSID clsid{};
    const HRESULT hr = CLSIDFromProgID(lpszProgID, &clsid);
    // On failure the driver keeps the object it already held, since only AttachDispatch replaces
    // it.
    if (FAILED(hr)) {
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError)
{
    LPDISPATCH lpDispatch = nullptr;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch,
                                        reinterpret_cast<void**>(&lpDispatch));
    if (FAILED(hr)) {
        if (pError)
            pError->m_sc = hr;
        return FALSE;
    }
    AttachDispatch(lpDispatch, TRUE);
    return TRUE;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

// The reference goes to the caller, who must release it; the destructor then finds null and does
// nothing.
LPDISPATCH COleDispatchDriver::DetachDispatch()
{
    LPDISPATCH lpDispatch = m_lpDispatch;
    m_lpDispatch = nullptr;
    return lpDispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
    if (m_lpDispatch != nullptr) {
        if (m_bAutoRelease)
            m_lpDispatch->Release();
        // Set to null even without auto-release, so a second call or the destructor cannot release
        // the object again.
        m_lpDispatch = nullptr;
    }
}

void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                      const BYTE* pbParamInfo, ...)
{
    va_list args;
    va_start(args, pbParamInfo);
    // The catch is there to pair va_start with va_end when the call throws; the exception goes on
    // unchanged.
    try {
        InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}

void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                       const BYTE* pbParamInfo, va_list argList)
{
    if (m_lpDispatch == nullptr)
        AfxThrowOleException(E_UNEXPECTED);
    // The codes end at a NUL, so the string's length is the argument count; a null string, as
    // GetProperty passes, means no arguments.
    const size_t count = pbParamInfo ? std::strlen(reinterpret_cast<const char*>(pbParamInfo)) : 0;
    // rgvarg holds the arguments last first.
    std::vector<VARIANT> args(count);
    va_list list;
    // TakeArgument advances the list through a reference, which needs a real va_list object; a
    // va_list parameter may have decayed to a pointer.
    va_copy(list, argList);
    size_t taken = 0;
    try {
        // With two arguments, the first goes to args[1] and the second to args[0].
        for (; taken < count; ++taken)
            TakeArgument(pbParamInfo[taken], list, args[count - 1 - taken]);
    } catch (...) {
        va_end(list);
        // Only the arguments already built own anything; the one that failed was left empty.
        for (size_t i = 0; i < taken; ++i)
            VariantClear(&args[count - 1 - i]);
        throw;
    }
    va_end(list);
    // A put must name its value with DISPID_PROPERTYPUT. Named arguments come first in rgvarg, and
    // the last argument passed, the value, is already at index 0.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(count), 0};
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info{};
    UINT argError = 0;
    const HRESULT hr =
        m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &params,
                             vtRet == VT_EMPTY ? nullptr : &result, &info, &argError);
    // Cleared before the result code is looked at, so the arguments are freed on the throwing
    // paths too.
    for (VARIANT& arg : args)
        VariantClear(&arg);
    if (hr == DISP_E_EXCEPTION)
        ThrowDispatchFailure(info);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    if (vtRet != VT_EMPTY)
        StoreResult(result, vtRet, pvRet);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    // The cast is needed because InvokeHelper is not const; the driver's own fields are not
    // changed by it.
    const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp,
                                                        pvProp, nullptr);
}

void COleDispatchDriver::SetProperty(DISPID dwDispID, int vtProp, ...)
{
    va_list args;
    va_start(args, vtProp);
    // Builds a code string of one character and its NUL, so that InvokeHelperV counts exactly one
    // argument.
    const BYTE info[2] = {static_cast<BYTE>(vtProp), 0};
    try {
        InvokeHelperV(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, info, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
}
