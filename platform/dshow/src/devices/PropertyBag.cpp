// Device property bags.
#include "PropertyBag.h"

namespace platform::dshow {

// Holds named values as VARIANTs that the bag owns: the setters replace a slot, Read hands out
// copies, and strings still held are freed here because the map does not clear a VARIANT.
PropertyBag::~PropertyBag()
{
    for (auto& [name, value] : m_values)
        VariantClear(&value);
}

void PropertyBag::SetText(const std::wstring& name, const std::wstring& value)
{
    VARIANT& slot = m_values[name];
    // A new slot is zeroed (VT_EMPTY), so this does nothing; on a repeated name it frees the old
    // string.
    VariantClear(&slot);
    slot.vt = VT_BSTR;
    slot.bstrVal = SysAllocStringLen(value.c_str(), static_cast<UINT>(value.size()));
}

void PropertyBag::SetNumber(const std::wstring& name, LONG value)
{
    VARIANT& slot = m_values[name];
    VariantClear(&slot);
    slot.vt = VT_I4;
    slot.lVal = value;
}

HRESULT PropertyBag::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* /*pErrorLog*/)
{
    if (pszPropName == nullptr || pVar == nullptr)
        return E_POINTER;
    const auto it = m_values.find(pszPropName);
    if (it == m_values.end())
        return E_INVALIDARG;
    // Nothing is converted: VT_EMPTY accepts the stored type, while asking for VT_I4 of a text
    // value fails.
    if (pVar->vt != VT_EMPTY && pVar->vt != it->second.vt)
        return DISP_E_TYPEMISMATCH;
    VARIANT copy;
    VariantInit(&copy);
    // The caller gets its own copy to clear, and a failed copy leaves *pVar untouched.
    const HRESULT hr = VariantCopy(&copy, &it->second);
    if (FAILED(hr))
        return hr;
    *pVar = copy;
    return S_OK;
}

} // namespace platform::dshow
