// SetupAPI: snapshots of the device interfaces of a class and of the devices behind them.
#include "../PnpInternal.h"

#include "core/HandleTable.h"
#include "win32/error.h"
#include "win32/ioapiset.h"
#include "win32/setupapi.h"

#include <algorithm>
#include <cwchar>

namespace {

using platform::wdm::DeviceProperties;
using platform::wdm::DevInst;

// Answers SetupAPI queries from a snapshot taken once. SetupDiGetClassDevsW collects the matching
// interfaces and the properties of their devices into a DeviceInfoSet and returns a handle to it.
// The other calls look the set up again with SetOf and only read it, so later device changes do
// not show. Callers carry positions between calls in the Reserved fields: SP_DEVICE_INTERFACE_DATA
// holds an interface index plus one, SP_DEVINFO_DATA holds the device node. Sizes and structure
// versions are checked before data is copied out.
struct DeviceEntry {
    DevInst node;
    DeviceProperties properties;
};

// A device information set: the interfaces present when it was taken and their devices.
class DeviceInfoSet final : public platform::core::KernelObject {
public:
    // Filled before the handle is registered and not changed afterwards, so an index handed out to
    // a caller stays valid as long as the set.
    std::vector<platform::wdm::internal::InterfaceSnapshot> interfaces;
    // One entry per node, in the order of its first interface. A node whose properties could not
    // be read has none, so Device can return null for a listed interface.
    std::vector<DeviceEntry> devices;

    // The result points into the vector, so the caller must hold the set while using it.
    const DeviceEntry* Device(DevInst node) const
    {
        auto it = std::find_if(devices.begin(), devices.end(),
                               [node](const DeviceEntry& d) { return d.node == node; });
        return it == devices.end() ? nullptr : &*it;
    }
};

// Sets the last error itself, so callers simply return FALSE on null.
std::shared_ptr<DeviceInfoSet> SetOf(HDEVINFO handle)
{
    auto set = platform::core::LookupHandleAs<DeviceInfoSet>(handle);
    if (!set) {
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return set;
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

void FillDeviceInfo(const DeviceEntry& device, PSP_DEVINFO_DATA data)
{
    data->ClassGuid = device.properties.classGuid;
    data->DevInst = device.node;
    // DeviceOfInfo reads the node back from Reserved, not from DevInst. The caller's cbSize is
    // left alone and must be checked before this call.
    data->Reserved = device.node;
}

const DeviceEntry* DeviceOfInfo(const DeviceInfoSet& set, PSP_DEVINFO_DATA data)
{
    if (data == nullptr || data->cbSize != sizeof(SP_DEVINFO_DATA)) {
        return nullptr;
    }
    return set.Device(static_cast<DevInst>(data->Reserved));
}

// Copies a wide string with its terminator into a byte buffer, the two-call way.
BOOL CopyProperty(const std::wstring& value, PBYTE buffer, DWORD size, PDWORD required, DWORD type,
                  PDWORD regType)
{
    // The count is in bytes and includes the terminator: a value of 3 characters needs 4 WCHARs.
    DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(WCHAR));
    // Size and type are stored before the buffer is tested, so a first call with a null buffer
    // learns both from a call that fails with ERROR_INSUFFICIENT_BUFFER.
    if (required != nullptr) {
        *required = bytes;
    }
    if (regType != nullptr) {
        *regType = type;
    }
    if (buffer == nullptr || size < bytes) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(buffer, value.c_str(), bytes);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

} // namespace

HDEVINFO SetupDiGetClassDevsW(const GUID* ClassGuid, PCWSTR Enumerator, HWND hwndParent,
                              DWORD Flags)
{
    UNREFERENCED_PARAMETER(Enumerator);
    UNREFERENCED_PARAMETER(hwndParent);
    // Only interface sets can be made, and they need either a class GUID or DIGCF_ALLCLASSES.
    if ((Flags & DIGCF_DEVICEINTERFACE) == 0 ||
        (ClassGuid == nullptr && (Flags & DIGCF_ALLCLASSES) == 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    platform::wdm::EnsureKernelStarted();
    auto set = std::make_shared<DeviceInfoSet>();
    // DIGCF_ALLCLASSES wins over a class GUID given with it.
    const GUID* filter = (Flags & DIGCF_ALLCLASSES) != 0 ? nullptr : ClassGuid;
    set->interfaces =
        platform::wdm::internal::SnapshotInterfaces(filter, (Flags & DIGCF_PRESENT) != 0);
    for (const auto& snapshot : set->interfaces) {
        DeviceEntry entry{snapshot.node, {}};
        // A device with two interfaces is added at the first and found at the second. Testing this
        // first also avoids reading its properties again.
        if (set->Device(snapshot.node) == nullptr &&
            platform::wdm::internal::GetNodeProperties(snapshot.node, &entry.properties)) {
            set->devices.push_back(std::move(entry));
        }
    }
    HANDLE handle = platform::core::RegisterHandle(set);
    if (handle == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL SetupDiDestroyDeviceInfoList(HDEVINFO DeviceInfoSet)
{
    // SetOf comes first so that a handle of another kind is refused, not unregistered. A call
    // running on another thread has its own shared pointer and keeps the set until it returns.
    if (!SetOf(DeviceInfoSet) || !platform::core::UnregisterHandle(DeviceInfoSet)) {
        return FALSE;
    }
    return TRUE;
}

BOOL SetupDiEnumDeviceInterfaces(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                 const GUID* InterfaceClassGuid, DWORD MemberIndex,
                                 PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData)
{
    auto set = SetOf(DeviceInfoSet);
    if (!set) {
        return FALSE;
    }
    if (DeviceInterfaceData == nullptr ||
        DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    const DeviceEntry* device = nullptr;
    // A device record that is given but not found in the set is an error, not an absent filter.
    if (DeviceInfoData != nullptr && (device = DeviceOfInfo(*set, DeviceInfoData)) == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    DWORD seen = 0;
    for (size_t i = 0; i < set->interfaces.size(); ++i) {
        const auto& snapshot = set->interfaces[i];
        if ((InterfaceClassGuid != nullptr && !(snapshot.classGuid == *InterfaceClassGuid)) ||
            (device != nullptr && snapshot.node != device->node)) {
            continue;
        }
        // MemberIndex counts matches, not list positions. With classes A, B, A, filter A and index
        // 1, the first entry raises seen to 1, the second is skipped and the third is returned.
        if (seen++ == MemberIndex) {
            DeviceInterfaceData->InterfaceClassGuid = snapshot.classGuid;
            DeviceInterfaceData->Flags = snapshot.enabled ? SPINT_ACTIVE : 0;
            // Stored plus one, so that zero can mean a record that was never filled in: the third
            // interface gives 3.
            DeviceInterfaceData->Reserved = i + 1;
            SetLastError(ERROR_SUCCESS);
            return TRUE;
        }
    }
    return Fail(ERROR_NO_MORE_ITEMS);
}

BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO DeviceInfoSet,
                                      PSP_DEVICE_INTERFACE_DATA DeviceInterfaceData,
                                      PSP_DEVICE_INTERFACE_DETAIL_DATA_W DeviceInterfaceDetailData,
                                      DWORD DeviceInterfaceDetailDataSize, PDWORD RequiredSize,
                                      PSP_DEVINFO_DATA DeviceInfoData)
{
    auto set = SetOf(DeviceInfoSet);
    if (!set) {
        return FALSE;
    }
    // Reserved comes back from the caller, so it must lie between 1 and the number of interfaces
    // before it is used as an index.
    if (DeviceInterfaceData == nullptr ||
        DeviceInterfaceData->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) ||
        DeviceInterfaceData->Reserved == 0 ||
        DeviceInterfaceData->Reserved > set->interfaces.size()) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const auto& snapshot = set->interfaces[DeviceInterfaceData->Reserved - 1];
    // Counted from the offset of DevicePath because sizeof would add the declared array element
    // and any padding.
    DWORD required = static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) +
                                        (snapshot.userPath.size() + 1) * sizeof(WCHAR));
    if (RequiredSize != nullptr) {
        *RequiredSize = required;
    }
    // Done before the detail buffer is looked at, so a call that only asks for the size gets the
    // device as well. If the set has no entry for the node, the record stays as it was.
    if (DeviceInfoData != nullptr) {
        if (DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
            return Fail(ERROR_INVALID_USER_BUFFER);
        }
        if (const DeviceEntry* device = set->Device(snapshot.node)) {
            FillDeviceInfo(*device, DeviceInfoData);
        }
    }
    if (DeviceInterfaceDetailData == nullptr) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    // cbSize is the size of the fixed structure. The size of the whole buffer comes in
    // DeviceInterfaceDetailDataSize.
    if (DeviceInterfaceDetailData->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    if (DeviceInterfaceDetailDataSize < required) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::wmemcpy(DeviceInterfaceDetailData->DevicePath, snapshot.userPath.c_str(),
                 snapshot.userPath.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiEnumDeviceInfo(HDEVINFO DeviceInfoSet, DWORD MemberIndex,
                           PSP_DEVINFO_DATA DeviceInfoData)
{
    auto set = SetOf(DeviceInfoSet);
    if (!set) {
        return FALSE;
    }
    if (DeviceInfoData == nullptr || DeviceInfoData->cbSize != sizeof(SP_DEVINFO_DATA)) {
        return Fail(ERROR_INVALID_USER_BUFFER);
    }
    // Callers count up from zero until they get ERROR_NO_MORE_ITEMS.
    if (MemberIndex >= set->devices.size()) {
        return Fail(ERROR_NO_MORE_ITEMS);
    }
    FillDeviceInfo(set->devices[MemberIndex], DeviceInfoData);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDeviceInstanceIdW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                 PWSTR DeviceInstanceId, DWORD DeviceInstanceIdSize,
                                 PDWORD RequiredSize)
{
    auto set = SetOf(DeviceInfoSet);
    if (!set) {
        return FALSE;
    }
    const DeviceEntry* device = DeviceOfInfo(*set, DeviceInfoData);
    if (device == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const std::wstring& id = device->properties.instanceId;
    // Counted in characters, unlike the byte sizes of SetupDiGetDeviceRegistryPropertyW: an id of
    // 10 characters requires 11.
    DWORD required = static_cast<DWORD>(id.size() + 1);
    if (RequiredSize != nullptr) {
        *RequiredSize = required;
    }
    if (DeviceInstanceId == nullptr || DeviceInstanceIdSize < required) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::wmemcpy(DeviceInstanceId, id.c_str(), required);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL SetupDiGetDeviceRegistryPropertyW(HDEVINFO DeviceInfoSet, PSP_DEVINFO_DATA DeviceInfoData,
                                       DWORD Property, PDWORD PropertyRegDataType,
                                       PBYTE PropertyBuffer, DWORD PropertyBufferSize,
                                       PDWORD RequiredSize)
{
    auto set = SetOf(DeviceInfoSet);
    if (!set) {
        return FALSE;
    }
    const DeviceEntry* device = DeviceOfInfo(*set, DeviceInfoData);
    if (device == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const DeviceProperties& p = device->properties;
    const std::wstring* value = nullptr;
    switch (Property) {
    case SPDRP_DEVICEDESC:
        value = &p.deviceDescription;
        break;
    case SPDRP_FRIENDLYNAME:
        value = &p.friendlyName;
        break;
    case SPDRP_MFG:
        value = &p.manufacturer;
        break;
    case SPDRP_SERVICE:
        value = &p.service;
        break;
    // Each id gets its own terminator and CopyProperty adds the one that ends the list: "A" and
    // "BC" become 5 characters, then 6. The call returns from here because the joined string is
    // local to this case.
    case SPDRP_HARDWAREID: {
        std::wstring list;
        for (const std::wstring& id : p.hardwareIds) {
            list += id;
            list.push_back(L'\0');
        }
        return CopyProperty(list, PropertyBuffer, PropertyBufferSize, RequiredSize, REG_MULTI_SZ,
                            PropertyRegDataType);
    }
    default:
        break;
    }
    // An unsupported property and an empty string give the same error, and RequiredSize is not
    // written.
    if (value == nullptr || value->empty()) {
        return Fail(ERROR_INVALID_DATA);
    }
    return CopyProperty(*value, PropertyBuffer, PropertyBufferSize, RequiredSize, REG_SZ,
                        PropertyRegDataType);
}
