// Camera discovery: the classification of the present camera interfaces (the device objects'
// list, device/DeviceInterfaces.h, in the platform's order: position 1, 2, ...) into device
// type, colour type and variant by the camera id rows of the protocol (protocol/CameraTypes.h).
#pragma once

#include "device/DeviceInterfaces.h"

#include "protocol/CameraTypes.h"

#include "win32/types.h"

#include <span>
#include <string>

namespace pixlynx::library {

struct Classification {
    int deviceType = 0; // 0: no camera of this library
    int mono = 0;       // colour type: 1 monochrome
    int variant = 0;
};

// The value of the first row whose text occurs in the instance id (case-sensitive), else 0.
int MatchRows(std::span<const pixlynx::protocol::CameraIdRow> rows, const std::wstring& instanceId);
Classification ClassifyInstanceId(const std::wstring& instanceId);
// Classifies the first interface at a 1-based position of at least position whose instance id
// can be read; all zero when there is none or the device list cannot be read.
Classification ClassifyPosition(int position);
// An interface's name (friendly name, else description) as a string.
std::wstring InterfaceName(const pixlynx::device::CameraInterface& entry);

} // namespace pixlynx::library
