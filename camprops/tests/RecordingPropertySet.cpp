// The recording property-set double.
#include "RecordingPropertySet.h"

#include <algorithm>
#include <cstring>

namespace tunerboxtest {

// Plays a camera's property sets for tests, which fill answered, failing and values beforehand and
// read calls afterwards. Set and Get record the call, ask Check for its result and touch the
// stored data only if that is no failure. Check tests the set before the id, so an unknown set
// hides an entry in failing.
HRESULT RecordingPropertySet::Check(REFGUID set, DWORD id) const
{
    if (std::find(answered.begin(), answered.end(), set) == answered.end())
        return E_PROP_SET_UNSUPPORTED;
    const auto failure = failing.find(id);
    return failure == failing.end() ? S_OK : failure->second;
}

HRESULT RecordingPropertySet::Set(REFGUID guidPropSet, DWORD dwPropID, LPVOID /*pInstanceData*/,
                                  DWORD cbInstanceData, LPVOID pPropData, DWORD cbPropData)
{
    PropertyCall call{true, guidPropSet, dwPropID, cbInstanceData, cbPropData, 0};
    if (pPropData != nullptr && cbPropData >= sizeof(LONG))
        std::memcpy(&call.value, pPropData, sizeof(LONG));
    // Recorded before Check, so refused calls and probes are listed too.
    calls.push_back(call);
    const HRESULT hr = Check(guidPropSet, dwPropID);
    if (FAILED(hr))
        return hr;
    if (dwPropID == 18)
        std::memcpy(serial.data(), pPropData, std::min<size_t>(cbPropData, serial.size()));
    else
        values[dwPropID] = call.value;
    return S_OK;
}

HRESULT RecordingPropertySet::Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID pInstanceData,
                                  DWORD cbInstanceData, LPVOID pPropData, DWORD cbPropData,
                                  DWORD* pcbReturned)
{
    PropertyCall call{false, guidPropSet, dwPropID, cbInstanceData, cbPropData, 0};
    // Read before the answer is written, since a caller may pass one buffer for both.
    if (pInstanceData != nullptr && cbInstanceData >= sizeof(LONG))
        std::memcpy(&call.value, pInstanceData, sizeof(LONG));
    calls.push_back(call);
    const HRESULT hr = Check(guidPropSet, dwPropID);
    if (FAILED(hr))
        return hr;
    if (dwPropID == 18) {
        // The smaller of the two sizes limits the copy, so neither buffer is overrun.
        std::memcpy(pPropData, serial.data(), std::min<size_t>(cbPropData, serial.size()));
    } else {
        // Reading an unset id adds it to values as 0.
        const LONG value = values[dwPropID];
        std::memcpy(pPropData, &value, sizeof value);
    }
    if (pcbReturned != nullptr)
        *pcbReturned = cbPropData;
    return S_OK;
}

} // namespace tunerboxtest
