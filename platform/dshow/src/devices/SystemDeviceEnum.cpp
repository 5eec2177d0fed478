// The system device enumerator: the simulated video input devices plugged in now and the
// installed video compressors, each as a moniker that binds to its filter (a new one for
// every bind) and to a property bag with its "FriendlyName" and "DevicePath" (compressors:
// "FccHandler").
#include "GraphObjects.h"
#include "PropertyBag.h"

#include "base/Enumerators.h"
#include "filters/Filters.h"

#include "core/ComClasses.h"
#include "win32/strmif.h"
#include "win32/vfw.h"

#include <cstring>
#include <cwchar>
#include <functional>

namespace platform::dshow {
namespace {

// Describes one device, and is the common form that sources and compressors are brought into. The
// two list functions fill it, the enumerator moves each entry into a moniker, and the moniker
// answers from it alone: bind makes the filter, the other fields give the properties and the
// display name.
struct DeviceEntry {
    std::wstring friendlyName;
    std::wstring devicePath;
    std::function<HRESULT(REFIID, void**)> bind;
    // Zero means there is no handler, and the property bag then has no "FccHandler" value at all.
    LONG fccHandler = 0; // compressors
};

class DeviceMoniker final : public platform::core::ComObject<IMoniker> {
public:
    explicit DeviceMoniker(DeviceEntry entry) : m_entry(std::move(entry)) {}

    HRESULT BindToObject(IBindCtx*, IMoniker*, REFIID riidResult, void** ppvResult) override
    {
        if (ppvResult == nullptr)
            return E_POINTER;
        *ppvResult = nullptr;
        // The bind context and the left moniker are ignored; the entry's function makes the filter
        // and reports its own failures.
        return m_entry.bind(riidResult, ppvResult);
    }
    HRESULT BindToStorage(IBindCtx*, IMoniker*, REFIID riid, void** ppvObj) override
    {
        if (ppvObj == nullptr)
            return E_POINTER;
        *ppvObj = nullptr;
        auto* bag = new PropertyBag;
        bag->SetText(L"FriendlyName", m_entry.friendlyName);
        bag->SetText(L"DevicePath", m_entry.devicePath);
        if (m_entry.fccHandler != 0)
            bag->SetNumber(L"FccHandler", m_entry.fccHandler);
        const HRESULT hr = bag->QueryInterface(riid, ppvObj);
        // Drops the reference the bag was created with. After a successful query the caller's
        // reference keeps the bag alive; after a failed one this deletes it.
        bag->Release();
        return hr;
    }
    HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* ppszDisplayName) override
    {
        if (ppszDisplayName == nullptr)
            return E_POINTER;
        const std::wstring name = L"@device:" + m_entry.devicePath;
        // The extra one is for the terminator, which c_str() supplies to the copy. "@device:" and
        // "sim:video-source:1" make 8 + 18 = 26 characters, so 27 are allocated. The caller frees
        // them with CoTaskMemFree.
        const size_t bytes = (name.size() + 1) * sizeof(OLECHAR);
        *ppszDisplayName = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (*ppszDisplayName == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(*ppszDisplayName, name.c_str(), bytes);
        return S_OK;
    }
    // Compares display names rather than object addresses, so monikers from two separate
    // enumerations are equal when their device paths match. When either name cannot be had the
    // answer is S_FALSE, not an error.
    HRESULT IsEqual(IMoniker* pmkOtherMoniker) override
    {
        if (pmkOtherMoniker == nullptr)
            return E_INVALIDARG;
        LPOLESTR mine = nullptr;
        LPOLESTR other = nullptr;
        bool equal = false;
        if (SUCCEEDED(GetDisplayName(nullptr, nullptr, &mine)) &&
            SUCCEEDED(pmkOtherMoniker->GetDisplayName(nullptr, nullptr, &other)))
            equal = std::wcscmp(mine, other) == 0;
        // Both pointers start as null and CoTaskMemFree accepts null, so this also holds when a
        // name was not fetched.
        CoTaskMemFree(mine);
        CoTaskMemFree(other);
        return equal ? S_OK : S_FALSE;
    }

private:
    DeviceEntry m_entry;
};

std::vector<DeviceEntry> VideoInputDevices()
{
    std::vector<DeviceEntry> devices;
    const std::vector<SourceModel> sources = PluggedSources();
    for (size_t i = 0; i < sources.size(); ++i) {
        // The lambda below captures this model by value, because it runs at bind time, long after
        // the sources vector is gone.
        const SourceModel model = sources[i];
        // The number in the path is the position in the current list, counted from 1: the entry at
        // index 0 gets "sim:video-source:1".
        devices.push_back(DeviceEntry{
            model.name, L"sim:video-source:" + std::to_wstring(i + 1),
            [model](REFIID riid, void** ppv) { return CreateSourceFilter(model, riid, ppv); }});
    }
    return devices;
}

std::vector<DeviceEntry> VideoCompressors()
{
    std::vector<DeviceEntry> devices;
    ICINFO info{};
    // Indexes run from 0 until ICInfo finds no further compressor and returns FALSE, which ends
    // the loop.
    for (DWORD i = 0; ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
        // Copied out because info is overwritten on the next pass, while the bind function needs
        // this handler later.
        const DWORD handler = info.fccHandler;
        devices.push_back(DeviceEntry{std::wstring(info.szName) + L" Compressor",
                                      L"sw:video-compressor:" + std::wstring(info.szName),
                                      [handler](REFIID riid, void** ppv) {
                                          return CreateCompressorFilter(handler, riid, ppv);
                                      },
                                      static_cast<LONG>(handler)});
    }
    return devices;
}

// Builds the device list afresh on each call. The enumerator returned holds that snapshot, so a
// caller must ask for a new one to see devices plugged in since.
class SystemDeviceEnum final : public platform::core::ComObject<ICreateDevEnum> {
public:
    HRESULT CreateClassEnumerator(REFCLSID clsidDeviceClass, IEnumMoniker** ppEnumMoniker,
                                  DWORD /*dwFlags*/) override
    {
        if (ppEnumMoniker == nullptr)
            return E_POINTER;
        *ppEnumMoniker = nullptr;
        std::vector<DeviceEntry> devices;
        if (clsidDeviceClass == CLSID_VideoInputDeviceCategory)
            devices = VideoInputDevices();
        else if (clsidDeviceClass == CLSID_VideoCompressorCategory)
            devices = VideoCompressors();
        // An unknown category and a known one without devices end here alike. S_FALSE passes
        // SUCCEEDED while the enumerator stays null, so callers must compare with S_OK.
        if (devices.empty())
            return S_FALSE;
        std::vector<ComPtr<IMoniker>> monikers;
        // Adopt takes over the reference each new moniker starts with, without adding one. The
        // entries are moved from and must not be used after the loop.
        for (DeviceEntry& device : devices)
            monikers.push_back(ComPtr<IMoniker>::Adopt(new DeviceMoniker(std::move(device))));
        return platform::core::CreateObject<ComEnumerator<IEnumMoniker, IMoniker>>(
            IID_PPV_ARGS(ppEnumMoniker), std::move(monikers));
    }
};

} // namespace

HRESULT CreateSystemDeviceEnum(REFIID riid, void** ppv)
{
    return platform::core::CreateObject<SystemDeviceEnum>(riid, ppv);
}

} // namespace platform::dshow
