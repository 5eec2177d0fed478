// The model factory: builds the device object of the camera model class that a device type
// names.
#pragma once

#include "device/CBaseDevice.h"

#include <memory>

namespace pixlynx::models {

// The device object of the model class for a device type; device type 10 picks its class by
// the colour type (1 monochrome). Types 3, 5, 30, 31, 32 and every code without a class of its
// own get CBaseDevice. The caller stores device type, colour type and variant and initialises
// the object.
std::unique_ptr<CBaseDevice> CreateDevice(int deviceType, int mono);

} // namespace pixlynx::models
