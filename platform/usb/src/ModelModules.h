// The device model modules: the shared libraries that make the functions of the cameras the
// bus plugs in by their settings.
#pragma once

#include "usb/SimFunction.h"

#include <memory>

namespace platform::usb {

// The function of a camera from the model module its settings name (loaded once, kept for the
// life of the process); null, with a message on standard error, when the module or its entry
// point is missing or the model refuses the camera. The model fills in what config left open.
std::shared_ptr<SimFunction> MakeModelFunction(SimCameraConfig* config);

} // namespace platform::usb
