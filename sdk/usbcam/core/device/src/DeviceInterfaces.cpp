// Enumeration and opening of the camera interfaces through SetupAPI and CreateFileW.
#include "device/DeviceInterfaces.h"

#include "pixusb/PixusbIoctl.h"

#include "win32/file.h"
// setupapi.h names PCWSTR and PWSTR, which the kernel layer's base types declare.
#include "wdm/ntdef.h"
#include "win32/setupapi.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace pixlynx::device {
namespace {

// Finds the camera interfaces that are present and opens one by its path. ListCameraInterfaces
// walks the device set and has DescribeInterface collect path, instance id and name for each
// entry. A missing list means that the set could not be obtained, while an empty list means that
// no interface was found.
constexpr DWORD kInstanceIdChars = 512;

// Reads a string property into name, keeping its last two bytes zero so it always ends.
bool ReadNameProperty(HDEVINFO set, SP_DEVINFO_DATA* info, DWORD property,
                      std::array<BYTE, 512>* name)
{
    std::array<BYTE, 512> value{};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set, info, property, &type, value.data(),
                                           static_cast<DWORD>(value.size() - sizeof(WCHAR)),
                                           nullptr)) {
        // name is untouched on failure, so the caller can try another property with the same
        // array.
        return false;
    }
    *name = value;
    return true;
}

std::optional<CameraInterface> DescribeInterface(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data)
{
    DWORD required = 0;
    // This call has no buffer and is expected to fail; it only reports the size needed. If it
    // reports nothing, required stays 0 and the check below ends the attempt.
    SetupDiGetDeviceInterfaceDetailW(set, data, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        return std::nullopt;
    }
    std::vector<std::byte> storage(required);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    // SetupAPI expects the size of the fixed structure here, not of the whole storage, and rejects
    // the call otherwise.
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA info{};
    info.cbSize = sizeof(info);
    if (!SetupDiGetDeviceInterfaceDetailW(set, data, detail, required, nullptr, &info)) {
        return std::nullopt;
    }
    CameraInterface result;
    result.path = detail->DevicePath;
    std::vector<WCHAR> id(kInstanceIdChars + 1, L'\0');
    // An unreadable id does not drop the camera: the entry is still returned, and can still be
    // opened by its path.
    if (SetupDiGetDeviceInstanceIdW(set, &info, id.data(), kInstanceIdChars, nullptr)) {
        result.instanceId = id.data();
    }
    if (!ReadNameProperty(set, &info, SPDRP_FRIENDLYNAME, &result.name)) {
        ReadNameProperty(set, &info, SPDRP_DEVICEDESC, &result.name);
    }
    return result;
}

} // namespace

std::optional<std::vector<CameraInterface>> ListCameraInterfaces()
{
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_PIXUSB, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::vector<CameraInterface> list;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    for (DWORD i = 0;
         SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_PIXUSB, i, &data); ++i) {
        // An interface whose details cannot be read keeps its position, with an empty path.
        list.push_back(DescribeInterface(set, &data).value_or(CameraInterface{}));
    }
    SetupDiDestroyDeviceInfoList(set);
    return list;
}

bool SameInstanceId(const std::wstring& a, const std::wstring& b)
{
    // The sizes are compared first because std::equal takes its length from a alone and would
    // otherwise read past the end of a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](WCHAR x, WCHAR y) {
               return std::towupper(x) == std::towupper(y);
           });
}

HANDLE OpenCameraInterface(const std::wstring& path)
{
    if (path.empty()) {
        return INVALID_HANDLE_VALUE;
    }
    // Share mode 0 makes the open exclusive: while this handle exists, another open of the same
    // interface fails. The overlapped flag lets driver requests stay pending.
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_FLAG_OVERLAPPED, nullptr);
}

} // namespace pixlynx::device
