// Short forms of the automation calls the server tests make: a member's object, a put of a
// variant, a method with variant arguments.
#pragma once

#include "office/COleDispatchDriver.h"

#include <string>
#include <vector>

namespace officetest {

// A VARIANT owned by the test.
class Var {
public:
    Var() { VariantInit(&m_v); }
    explicit Var(const wchar_t* text) : Var()
    {
        m_v.vt = VT_BSTR;
        m_v.bstrVal = SysAllocString(text);
    }
    explicit Var(LONG value) : Var()
    {
        m_v.vt = VT_I4;
        m_v.lVal = value;
    }
    explicit Var(double value) : Var()
    {
        m_v.vt = VT_R8;
        m_v.dblVal = value;
    }
    static Var Bool(bool value)
    {
        Var v;
        v.m_v.vt = VT_BOOL;
        v.m_v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
        return v;
    }
    static Var Missing()
    {
        Var v;
        v.m_v.vt = VT_ERROR;
        v.m_v.scode = DISP_E_PARAMNOTFOUND;
        return v;
    }
    static Var Object(IDispatch* object)
    {
        Var v;
        v.m_v.vt = VT_DISPATCH;
        v.m_v.pdispVal = object;
        object->AddRef();
        return v;
    }
    Var(const Var& other) : Var() { VariantCopy(&m_v, &other.m_v); }
    Var& operator=(const Var& other)
    {
        VariantCopy(&m_v, &other.m_v);
        return *this;
    }
    ~Var() { VariantClear(&m_v); }
    VARIANT* Get() { return &m_v; }
    const VARIANT* Get() const { return &m_v; }

private:
    VARIANT m_v;
};

// The object a get returns.
inline COleDispatchDriver Get(COleDispatchDriver& object, DISPID id)
{
    LPDISPATCH p = nullptr;
    object.InvokeHelper(id, DISPATCH_PROPERTYGET, VT_DISPATCH, &p, nullptr);
    return COleDispatchDriver(p);
}

// Calls with variant arguments only (as VTS_VARIANT), up to four; kind and result as given.
inline void CallVariants(COleDispatchDriver& object, DISPID id, WORD kind, VARTYPE vtRet,
                         void* result, std::vector<Var> args)
{
    const std::string types(args.size(), VTS_VARIANT[0]);
    VARIANT* a[4] = {};
    for (size_t i = 0; i < args.size() && i < 4; ++i)
        a[i] = args[i].Get();
    object.InvokeHelper(id, kind, vtRet, result, reinterpret_cast<const BYTE*>(types.c_str()), a[0],
                        a[1], a[2], a[3]);
}

inline COleDispatchDriver GetWith(COleDispatchDriver& object, DISPID id, std::vector<Var> args,
                                  WORD kind = DISPATCH_PROPERTYGET)
{
    LPDISPATCH p = nullptr;
    CallVariants(object, id, kind, VT_DISPATCH, &p, std::move(args));
    return COleDispatchDriver(p);
}

// Whether the call fails in the server (a COleDispatchException, which is freed here).
template <typename Function>
bool FailsInServer(Function&& call)
{
    try {
        call();
    } catch (COleDispatchException* e) {
        e->Delete();
        return true;
    }
    return false;
}

inline void Put(COleDispatchDriver& object, DISPID id, const Var& value)
{
    object.SetProperty(id, VT_VARIANT, value.Get());
}

} // namespace officetest
