// The simulated USB camera the capture benchmarks stream from: the kernel layer started with no
// cameras from the settings, and one camera of the maker plugged in, paced by the process clock.
#pragma once

#include "protocol/CameraTypes.h"
#include "usb/SimBus.h"
#include "usbsim/CameraConfig.h"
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
    usbsim::CameraConfig config;
    config.device.vendorId = pixlynx::protocol::kMakerVendorId;
    config.device.productId = productId;
    config.device.serial = serial;
    config.device.pacing = platform::usb::FramePacing::Interval;
    config.device.frameInterval = interval;
    config.scene = usbsim::Scene::Pattern;
    return usbsim::Plug(config);
}

} // namespace bench
