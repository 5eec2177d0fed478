// Camera discovery: the present camera interfaces of the driver's device-interface class, in
// the platform's order (position 1, 2, ...), and their classification into device type, colour
// type and variant by the camera id rows of platform/usb.
#pragma once

#include "usb/CameraTypes.h"

#include "win32/types.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pixlynx::library {

struct CameraInterface {
    std::optional<std::wstring> instanceId; // empty when it could not be read
    std::optional<std::wstring> name;       // friendly name, else device description
};

struct Classification {
    int deviceType = 0; // 0: no camera of this library
    int mono = 0;       // colour type: 1 monochrome
    int variant = 0;
};

// The present interfaces; nullopt when the device list cannot be read. Names are read only
// when asked for, each at most maxNameChars characters with the terminator.
std::optional<std::vector<CameraInterface>> PresentInterfaces(bool withNames, size_t maxNameChars);

// The value of the first row whose text occurs in the instance id (case-sensitive), else 0.
int MatchRows(std::span<const platform::usb::CameraIdRow> rows, const std::wstring& instanceId);
Classification ClassifyInstanceId(const std::wstring& instanceId);
// Classifies the first interface at a 1-based position of at least position whose instance id
// can be read; all zero when there is none or the device list cannot be read.
Classification ClassifyPosition(int position);

} // namespace pixlynx::library
