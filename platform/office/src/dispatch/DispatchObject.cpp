// IDispatch by DISPID: argument reading, result writing and the failure translation.
#include "dispatch/DispatchObject.h"

namespace office {

namespace {

// Serves IDispatch calls by number for the objects of the Office servers. Invoke empties the
// result slot, wraps the call's parameters in a Call and hands it to the object's Dispatch, which
// reads arguments and returns its result through it. Readers throw ArgumentError and members throw
// MemberFailure; Invoke turns both into result codes, so members must report failures with these
// two types.
[[noreturn]] void Mismatch(UINT index)
{
    throw ArgumentError{DISP_E_TYPEMISMATCH, index};
}

// Follows one level. A reference holding a null pointer is returned as it is, and the typed
// readers then refuse it as a mismatch.
const VARIANT& Follow(const VARIANT& value)
{
    if (value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr)
        return *value.pvarVal;
    return value;
}

} // namespace

double NumberOf(const VARIANT& raw, UINT index)
{
    const VARIANT& value = Follow(raw);
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_I4:
        return value.lVal;
    case VT_UI4:
        return value.ulVal;
    case VT_R4:
        return value.fltVal;
    case VT_R8:
        return value.dblVal;
    case VT_BOOL:
        // Any nonzero boolean counts as -1, automation's value for true.
        return value.boolVal ? -1 : 0;
    default:
        Mismatch(index);
    }
}

std::wstring TextOf(const VARIANT& raw, UINT index)
{
    const VARIANT& value = Follow(raw);
    if (value.vt != VT_BSTR)
        Mismatch(index);
    // The length comes from the BSTR, so embedded NULs are kept; a null BSTR has length 0 and
    // gives empty text.
    return std::wstring(value.bstrVal ? value.bstrVal : L"", SysStringLen(value.bstrVal));
}

Call::Call(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result)
    : m_dispid(dispid), m_flags(flags), m_params(params), m_result(result), m_positional(0)
{
    // A put has to carry exactly one named argument, its value, and other calls none. An indexed
    // put with two arguments in all therefore has one positional argument.
    const bool hasPutValue = params->cNamedArgs == 1 && params->rgdispidNamedArgs != nullptr &&
                             params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    if (params->cNamedArgs > (hasPutValue ? 1u : 0u) || (IsPut() != hasPutValue))
        throw ArgumentError{DISP_E_BADPARAMCOUNT, 0};
    m_positional = params->cArgs - params->cNamedArgs;
    if (params->cArgs > 0 && params->rgvarg == nullptr)
        throw ArgumentError{E_INVALIDARG, 0};
}

void Call::ExpectCount(UINT minimum, UINT maximum) const
{
    if (m_positional < minimum || m_positional > maximum)
        throw ArgumentError{DISP_E_BADPARAMCOUNT, 0};
}

// With three arguments of which one is a put value, argument 0 is rgvarg[2] and argument 1 is
// rgvarg[1]; index 2 throws, so the value is not taken for a positional argument.
const VARIANT& Call::Raw(UINT i) const
{
    if (i >= m_positional)
        throw ArgumentError{DISP_E_PARAMNOTFOUND, i};
    // Positional arguments come last first, after the named ones.
    return m_params->rgvarg[m_params->cArgs - 1 - i];
}

bool Call::Missing(UINT i) const
{
    // Tested first because Raw throws for an index past the end. The error variant below lets a
    // caller leave out an argument in the middle without moving the later ones.
    if (i >= m_positional)
        return true;
    const VARIANT& value = Follow(Raw(i));
    return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND;
}

const VARIANT& Call::At(UINT i) const
{
    return Follow(Raw(i));
}

// Floating-point variants are a mismatch here instead of being rounded; Real accepts them.
LONG Call::Long(UINT i) const
{
    const VARIANT& value = At(i);
    switch (value.vt) {
    case VT_I2:
        return value.iVal;
    case VT_I4:
        return value.lVal;
    case VT_UI4:
        return static_cast<LONG>(value.ulVal);
    case VT_BOOL:
        return value.boolVal ? -1 : 0;
    default:
        Mismatch(i);
    }
}

LONG Call::Long(UINT i, LONG fallback) const
{
    // The fallback covers just a missing argument; one of the wrong type still throws.
    return Missing(i) ? fallback : Long(i);
}

double Call::Real(UINT i) const
{
    return NumberOf(At(i), i);
}

bool Call::Bool(UINT i) const
{
    return Long(i) != 0;
}

bool Call::Bool(UINT i, bool fallback) const
{
    return Missing(i) ? fallback : Bool(i);
}

std::wstring Call::String(UINT i) const
{
    return TextOf(At(i), i);
}

std::wstring Call::String(UINT i, const std::wstring& fallback) const
{
    return Missing(i) ? fallback : String(i);
}

// The pointer is borrowed and never null. A member that keeps it beyond the call must add a
// reference.
IDispatch* Call::Object(UINT i) const
{
    const VARIANT& value = At(i);
    if (value.vt != VT_DISPATCH || value.pdispVal == nullptr)
        Mismatch(i);
    return value.pdispVal;
}

const VARIANT& Call::PutValue() const
{
    // Index 0 is the value only in a put, so members must check IsPut first.
    return Follow(m_params->rgvarg[0]);
}

// The slot is written without being cleared, so a member should return a result once, into the
// slot Invoke has emptied.
void Call::Return(LONG value)
{
    if (m_result) {
        m_result->vt = VT_I4;
        m_result->lVal = value;
    }
}

void Call::Return(double value)
{
    if (m_result) {
        m_result->vt = VT_R8;
        m_result->dblVal = value;
    }
}

void Call::Return(const std::wstring& value)
{
    if (m_result) {
        m_result->vt = VT_BSTR;
        m_result->bstrVal = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    }
}

void Call::ReturnBool(bool value)
{
    if (m_result) {
        m_result->vt = VT_BOOL;
        m_result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
}

void Call::Return(IDispatch* object)
{
    if (m_result) {
        m_result->vt = VT_DISPATCH;
        m_result->pdispVal = object;
    } else if (object) {
        // Without a slot nobody else would own the reference, and the object would leak.
        object->Release();
    }
}

HRESULT DispatchObject::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == nullptr)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT DispatchObject::GetTypeInfo(UINT /*iTInfo*/, LCID /*lcid*/, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

// Members are reached by DISPID only; names are not published.
HRESULT DispatchObject::GetIDsOfNames(REFIID /*riid*/, LPOLESTR* /*rgszNames*/, UINT cNames,
                                      LCID /*lcid*/, DISPID* rgDispId)
{
    for (UINT i = 0; rgDispId != nullptr && i < cNames; ++i)
        rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

HRESULT DispatchObject::Invoke(DISPID dispIdMember, REFIID riid, LCID /*lcid*/, WORD wFlags,
                               DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                               UINT* puArgErr)
{
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    if (pDispParams == nullptr)
        return E_INVALIDARG;
    // Comes before Call is built, as its constructor can throw and the handlers clear this slot;
    // clearing an uninitialized variant could free a stray pointer.
    if (pVarResult)
        VariantInit(pVarResult);
    try {
        Call call(dispIdMember, wFlags, pDispParams, pVarResult);
        return Dispatch(call);
    } catch (const ArgumentError& error) {
        if (pVarResult)
            VariantClear(pVarResult);
        if (puArgErr)
            *puArgErr = error.index;
        return error.hr;
    } catch (const MemberFailure& failure) {
        if (pVarResult)
            VariantClear(pVarResult);
        if (pExcepInfo) {
            *pExcepInfo = EXCEPINFO{};
            pExcepInfo->scode = E_FAIL;
            // The strings pass to the caller, who frees them, as the driver does in
            // ThrowDispatchFailure.
            pExcepInfo->bstrSource = SysAllocString(Source());
            pExcepInfo->bstrDescription = SysAllocString(failure.description.c_str());
        }
        return DISP_E_EXCEPTION;
    }
}

} // namespace office
