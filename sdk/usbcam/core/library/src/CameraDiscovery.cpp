// Camera discovery over the device objects' interface list.
#include "CameraDiscovery.h"

#include <cwchar>

namespace pixlynx::library {

// Turns a camera's instance id into type, monochrome and variant values by searching the id for
// the text of table rows. The first row found wins, so row order matters, and 0 means no match.
// ClassifyPosition first takes the id from the interface list; an unreadable list or no usable
// entry gives a default Classification.
int MatchRows(std::span<const pixlynx::protocol::CameraIdRow> rows, const std::wstring& instanceId)
{
    for (const pixlynx::protocol::CameraIdRow& row : rows) {
        wchar_t text[pixlynx::protocol::kRowTextLength];
        pixlynx::protocol::RowText(row, text);
        if (instanceId.find(text) != std::wstring::npos) {
            return row.value;
        }
    }
    return 0;
}

Classification ClassifyInstanceId(const std::wstring& instanceId)
{
    return {MatchRows(pixlynx::protocol::kDeviceTypeRows, instanceId),
            MatchRows(pixlynx::protocol::kMonochromeRows, instanceId),
            MatchRows(pixlynx::protocol::kVariantRows, instanceId)};
}

Classification ClassifyPosition(int position)
{
    auto interfaces = pixlynx::device::ListCameraInterfaces();
    if (!interfaces) {
        return {};
    }
    for (size_t i = 0; i < interfaces->size(); ++i) {
        const pixlynx::device::CameraInterface& entry = (*interfaces)[i];
        // Positions count from 1. An entry with an empty id is passed over for the next one, so
        // position 2 may be answered by the third entry.
        if (static_cast<int>(i + 1) >= position && !entry.instanceId.empty()) {
            return ClassifyInstanceId(entry.instanceId);
        }
    }
    return {};
}

// The name field holds the platform's wide string, zero-terminated within its bytes.
std::wstring InterfaceName(const pixlynx::device::CameraInterface& entry)
{
    constexpr size_t kChars = sizeof(entry.name) / sizeof(WCHAR);
    const auto* text = reinterpret_cast<const WCHAR*>(entry.name.data());
    // The length is capped at the field size, so a name that fills the field without a terminator
    // is not read past its end.
    return std::wstring(text, wcsnlen(text, kChars));
}

} // namespace pixlynx::library
