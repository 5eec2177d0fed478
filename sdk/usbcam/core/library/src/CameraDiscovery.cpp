// Camera discovery through SetupAPI.
#include "CameraDiscovery.h"

#include "pixusb/PixusbIoctl.h"

// setupapi.h uses the kernel layer's string types without including them.
#include "wdm/ntdef.h"
#include "win32/setupapi.h"

#include <vector>

namespace pixlynx::library {
namespace {

constexpr DWORD kInstanceIdChars = 512;

std::optional<std::wstring> InstanceIdOf(HDEVINFO set, SP_DEVINFO_DATA* info)
{
    std::vector<WCHAR> id(kInstanceIdChars, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(set, info, id.data(), kInstanceIdChars, nullptr)) {
        return std::nullopt;
    }
    return std::wstring(id.data());
}

std::optional<std::wstring> PropertyText(HDEVINFO set, SP_DEVINFO_DATA* info, DWORD property,
                                         size_t maxChars)
{
    std::vector<WCHAR> text(maxChars, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(set, info, property, nullptr,
                                           reinterpret_cast<PBYTE>(text.data()),
                                           static_cast<DWORD>(maxChars * sizeof(WCHAR)), nullptr)) {
        return std::nullopt;
    }
    text.back() = L'\0';
    return std::wstring(text.data());
}

// The device element of an interface; false when its detail cannot be read.
bool DeviceOfInterface(HDEVINFO set, SP_DEVICE_INTERFACE_DATA* data, SP_DEVINFO_DATA* info)
{
    DWORD required = 0;
    SetupDiGetDeviceInterfaceDetailW(set, data, nullptr, 0, &required, nullptr);
    if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) {
        return false;
    }
    std::vector<std::byte> storage(required);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    info->cbSize = sizeof(SP_DEVINFO_DATA);
    return SetupDiGetDeviceInterfaceDetailW(set, data, detail, required, nullptr, info) != FALSE;
}

} // namespace

std::optional<std::vector<CameraInterface>> PresentInterfaces(bool withNames, size_t maxNameChars)
{
    HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVINTERFACE_PIXUSB, nullptr, nullptr,
                                        DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::vector<CameraInterface> found;
    SP_DEVICE_INTERFACE_DATA data{};
    data.cbSize = sizeof(data);
    for (DWORD i = 0;
         SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_PIXUSB, i, &data); ++i) {
        CameraInterface entry;
        SP_DEVINFO_DATA info{};
        if (DeviceOfInterface(set, &data, &info)) {
            entry.instanceId = InstanceIdOf(set, &info);
            if (withNames) {
                entry.name = PropertyText(set, &info, SPDRP_FRIENDLYNAME, maxNameChars);
                if (!entry.name) {
                    entry.name = PropertyText(set, &info, SPDRP_DEVICEDESC, maxNameChars);
                }
            }
        }
        found.push_back(std::move(entry));
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
}

int MatchRows(std::span<const platform::usb::CameraIdRow> rows, const std::wstring& instanceId)
{
    for (const platform::usb::CameraIdRow& row : rows) {
        wchar_t text[platform::usb::kRowTextLength];
        platform::usb::RowText(row, text);
        if (instanceId.find(text) != std::wstring::npos) {
            return row.value;
        }
    }
    return 0;
}

Classification ClassifyInstanceId(const std::wstring& instanceId)
{
    return {MatchRows(platform::usb::kDeviceTypeRows, instanceId),
            MatchRows(platform::usb::kMonochromeRows, instanceId),
            MatchRows(platform::usb::kVariantRows, instanceId)};
}

Classification ClassifyPosition(int position)
{
    auto interfaces = PresentInterfaces(false, 0);
    if (!interfaces) {
        return {};
    }
    for (size_t i = 0; i < interfaces->size(); ++i) {
        const CameraInterface& entry = (*interfaces)[i];
        if (static_cast<int>(i + 1) >= position && entry.instanceId) {
            return ClassifyInstanceId(*entry.instanceId);
        }
    }
    return {};
}

} // namespace pixlynx::library
