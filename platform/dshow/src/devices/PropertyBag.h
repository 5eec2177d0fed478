// The property bag of a device moniker: named values read with IPropertyBag::Read.
#pragma once

#include "core/ComObject.h"
#include "win32/oleauto.h"

#include <map>
#include <string>

namespace platform::dshow {

class PropertyBag final : public platform::core::ComObject<IPropertyBag> {
public:
    PropertyBag() = default;
    ~PropertyBag() override;

    void SetText(const std::wstring& name, const std::wstring& value);
    void SetNumber(const std::wstring& name, LONG value);

    HRESULT Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
    // Device properties are read-only.
    HRESULT Write(LPCOLESTR /*pszPropName*/, VARIANT* /*pVar*/) override { return E_FAIL; }

private:
    std::map<std::wstring, VARIANT> m_values;
};

} // namespace platform::dshow
