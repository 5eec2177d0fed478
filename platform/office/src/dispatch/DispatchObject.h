// The base of every object the in-process Office servers give out: IDispatch by DISPID only,
// with the call kind and the argument types of each member checked.
//
// A member reads its arguments through Call, which orders them first argument first, follows
// VT_BYREF | VT_VARIANT arguments and reports a wrong type as DISP_E_TYPEMISMATCH with the
// argument's index. A member that fails at its job throws MemberFailure; Invoke turns it into
// DISP_E_EXCEPTION with the description in the EXCEPINFO.
// Thread context: an object is used by one thread at a time.
#pragma once

#include "core/ComObject.h"
#include "win32/oleauto.h"

#include <string>

namespace office {

// What a member throws when it cannot do its job (a missing file, an unknown sheet).
struct MemberFailure {
    std::wstring description;
};

// The exact-argument failure of a member: Invoke returns hr (and the index in *puArgErr).
struct ArgumentError {
    HRESULT hr;
    UINT index;
};

class Call {
public:
    Call(DISPID dispid, WORD flags, DISPPARAMS* params, VARIANT* result);

    DISPID Member() const { return m_dispid; }
    bool IsGet() const { return (m_flags & DISPATCH_PROPERTYGET) != 0; }
    bool IsMethod() const { return (m_flags & DISPATCH_METHOD) != 0; }
    bool IsPut() const { return (m_flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

    // Throws ArgumentError (DISP_E_BADPARAMCOUNT) unless the positional count is within range.
    void ExpectCount(UINT minimum, UINT maximum) const;
    UINT Count() const { return m_positional; }
    // Whether argument i is absent or the "missing" VARIANT.
    bool Missing(UINT i) const;
    // Argument i (0 the first), by-reference variants followed; throws when absent.
    const VARIANT& At(UINT i) const;
    // Typed reads; a missing optional argument gives the fallback.
    LONG Long(UINT i) const;
    LONG Long(UINT i, LONG fallback) const;
    double Real(UINT i) const;
    bool Bool(UINT i) const;
    bool Bool(UINT i, bool fallback) const;
    std::wstring String(UINT i) const;
    std::wstring String(UINT i, const std::wstring& fallback) const;
    // The object argument i (no reference added); throws unless VT_DISPATCH.
    IDispatch* Object(UINT i) const;
    // The value of a put (the named DISPID_PROPERTYPUT argument).
    const VARIANT& PutValue() const;

    // Results; a call without a result slot drops them.
    void Return(LONG value);
    void Return(double value);
    void Return(const std::wstring& value);
    void ReturnBool(bool value);
    // Takes over the reference the caller holds on object.
    void Return(IDispatch* object);

private:
    const VARIANT& Raw(UINT i) const;

    DISPID m_dispid;
    WORD m_flags;
    DISPPARAMS* m_params;
    VARIANT* m_result;
    UINT m_positional;
};

// The numeric value of a variant argument (VT_I2, VT_I4, VT_UI4, VT_R4, VT_R8, VT_BOOL);
// throws ArgumentError otherwise.
double NumberOf(const VARIANT& value, UINT index);
// The text of a VT_BSTR variant; throws ArgumentError otherwise.
std::wstring TextOf(const VARIANT& value, UINT index);

class DispatchObject : public platform::core::ComObject<IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                   DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                   UINT* puArgErr) override;

protected:
    // Runs the member; DISP_E_MEMBERNOTFOUND for a DISPID or call kind it does not have.
    virtual HRESULT Dispatch(Call& call) = 0;
    // The name told as the source of a failure ("Excel.Application").
    virtual const wchar_t* Source() const = 0;
};

// Creates an object of T whose one reference goes to the caller.
template <typename T, typename... Args>
IDispatch* NewObject(Args&&... args)
{
    return new T(static_cast<Args&&>(args)...);
}

} // namespace office
