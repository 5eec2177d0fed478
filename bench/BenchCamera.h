// The simulated USB camera the capture benchmarks stream from: the kernel layer started with no
// cameras from the settings, and one camera of the maker plugged in, paced by the process clock.
#pragma once

#include "usb/CameraTypes.h"
#include "usb/SimBus.h"
#include "wdm/KernelHost.h"

#include <chrono>
#include <cstdlib>
#include <memory>

namespace bench {

// Plugs the camera of productId (the device type follows from it) sending one frame per
// interval; unplug it with platform::usb::SimBus::Instance().Unplug.
inline std::shared_ptr<platform::usb::SimCamera>
PlugPacedCamera(uint16_t productId, const wchar_t* serial, std::chrono::microseconds interval)
{
    setenv("LUMIVUE_USB_CAMERAS", "", 1);
    platform::wdm::EnsureKernelStarted();
    platform::usb::SimCameraConfig config;
    config.vendorId = platform::usb::kMakerVendorId;
    config.productId = productId;
    config.serial = serial;
    config.pacing = platform::usb::FramePacing::Interval;
    config.frameInterval = interval;
    return platform::usb::SimBus::Instance().Plug(config);
}

} // namespace bench
