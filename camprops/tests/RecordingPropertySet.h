// A capture filter double for Tunerbox: it answers the property sets it is told to, keeps
// property values, fails the ids it is told to, and records every call.
#pragma once

#include "core/ComObject.h"
#include "win32/strmif.h"

#include <map>
#include <set>
#include <vector>

namespace tunerboxtest {

struct PropertyCall {
    bool set = false; // Set, not Get
    GUID propertySet{};
    DWORD id = 0;
    DWORD instanceBytes = 0;
    DWORD dataBytes = 0;
    LONG value = 0; // the 32-bit value given (Set) or the instance data on entry (Get)
};

// A filter that answers nothing but its interfaces.
template <typename... Extra>
class FilterStub : public platform::core::ComObject<IBaseFilter, Extra...> {
public:
    HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT Stop() override { return E_NOTIMPL; }
    HRESULT Pause() override { return E_NOTIMPL; }
    HRESULT Run(REFERENCE_TIME) override { return E_NOTIMPL; }
    HRESULT GetState(DWORD, FILTER_STATE*) override { return E_NOTIMPL; }
    HRESULT EnumPins(IEnumPins**) override { return E_NOTIMPL; }
    HRESULT FindPin(LPCWSTR, IPin**) override { return E_NOTIMPL; }
    HRESULT QueryFilterInfo(FILTER_INFO*) override { return E_NOTIMPL; }
    HRESULT JoinFilterGraph(IFilterGraph*, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT QueryVendorInfo(LPWSTR*) override { return E_NOTIMPL; }
    // The references held on the object now.
    ULONG References()
    {
        this->AddRef();
        return this->Release();
    }
};

class RecordingPropertySet final : public FilterStub<IKsPropertySet> {
public:
    std::vector<GUID> answered;       // the sets it answers
    std::map<DWORD, HRESULT> failing; // ids that fail with their result
    std::map<DWORD, LONG> values;     // property values (0 when unset)
    std::vector<BYTE> serial = std::vector<BYTE>(64, 0);
    std::vector<PropertyCall> calls;

    HRESULT Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                LPVOID pPropData, DWORD cbPropData) override;
    HRESULT Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData, DWORD cbInstanceData,
                LPVOID pPropData, DWORD cbPropData, DWORD* pcbReturned) override;
    HRESULT QuerySupported(REFGUID, DWORD, DWORD*) override { return E_NOTIMPL; }

private:
    HRESULT Check(REFGUID set, DWORD id) const;
};

// A filter without a property-set interface.
using PlainFilter = FilterStub<>;

} // namespace tunerboxtest
