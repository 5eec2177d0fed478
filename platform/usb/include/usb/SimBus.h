// The simulated USB bus: which cameras are plugged in, plugging and unplugging them.
//
// When the kernel starts (platform/wdm), the bus plugs in the cameras the settings name:
//   1. the environment variable LUMIVUE_USB_CAMERAS, when set (an empty value: no camera);
//   2. otherwise "UsbCameras.ini" in the program folder, when it exists;
//   3. otherwise one default camera: the default device of the default model module.
// The formats are in platform/usb/OVERVIEW.md. Tests plug and unplug cameras themselves.
//
// A camera plugged by its settings gets its function from the model module the settings name
// (SimCameraConfig::model, entry point kModelEntryName); a test that made the function itself
// hands it over.
#pragma once

#include "usb/SimCamera.h"
#include "usb/SimFunction.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform::usb {

enum class Removal {
    Surprise, // pulled out: surprise removal now, removal when the last handle closes
    Orderly,  // removed through the system: query-remove and remove, waiting for the driver
};

// Thread-safe.
class SimBus {
public:
    static SimBus& Instance();

    // Plugs a camera in and returns once the system has started it (or failed to). Null when
    // the camera's model module is missing or cannot model it.
    std::shared_ptr<SimCamera> Plug(const SimCameraConfig& config);
    std::shared_ptr<SimCamera> Plug(const SimCameraConfig& config,
                                    std::shared_ptr<SimFunction> function);
    // Returns once the surprise removal (Surprise) or the removal (Orderly) has been handled.
    void Unplug(const std::shared_ptr<SimCamera>& camera, Removal removal = Removal::Surprise);
    // The cameras on the bus whose physical device object still exists.
    std::vector<std::shared_ptr<SimCamera>> Cameras() const;

    // The cameras the settings plug in at start (see above).
    static std::vector<SimCameraConfig> ConfiguredCameras(const std::wstring& programFolder);
    // Parses the LUMIVUE_USB_CAMERAS format; entries that do not parse are left out. Keys the
    // bus does not know go to the camera's model as options.
    static std::vector<SimCameraConfig> ParseCameraList(std::wstring_view text);

private:
    SimBus() = default;
};

} // namespace platform::usb
