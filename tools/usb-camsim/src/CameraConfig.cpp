// The configuration of the simulated cameras, plugging them in, and the module's entry point.
#include "usbsim/CameraConfig.h"

#include "usbsim/CameraModel.h"

#include "protocol/CameraTypes.h"

#include "core/StringConv.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <type_traits>

namespace usbsim {
namespace {

// The default ids go in only when both are 0, so a configuration with just one of them set keeps
// its pair as given. Each name is filled in on its own, and only when it is unset.
void CompleteIdentity(platform::usb::SimCameraConfig* device)
{
    if (device->vendorId == 0 && device->productId == 0) {
        device->vendorId = protocol::kBaseColourVendorId;
        device->productId = protocol::kBaseColourProductId;
    }
    if (!device->friendlyName) {
        device->friendlyName = kFriendlyName;
    }
    if (!device->description) {
        device->description = kDescription;
    }
    if (!device->manufacturer) {
        device->manufacturer = kManufacturer;
    }
}

// A known key with a value outside its list fails just like an unknown key: "bpp" takes "1" or
// "2", so "bpp=3" returns false and leaves the configuration as it was.
bool ApplyOption(const std::wstring& key, const std::wstring& value, CameraConfig* config)
{
    if (key == L"bpp" && (value == L"1" || value == L"2")) {
        config->bytesPerSample = value == L"1" ? 1 : 2;
        return true;
    }
    if (key == L"scene" && (value == L"chart" || value == L"pattern")) {
        config->scene = value == L"chart" ? Scene::Chart : Scene::Pattern;
        return true;
    }
    return false;
}

} // namespace

// Completing the identity here lets a default configuration be plugged in as it stands.
CameraConfig::CameraConfig()
{
    CompleteIdentity(&device);
}

std::optional<CameraConfig> ConfigOfSettings(const platform::usb::SimCameraConfig& device)
{
    CameraConfig config;
    config.device = device;
    // The assignment above replaced the identity that the constructor had completed, so the gaps
    // of the given device must be filled again.
    CompleteIdentity(&config.device);
    for (const auto& [key, value] : device.options) {
        if (!ApplyOption(key, value, &config)) {
            std::fprintf(stderr, "usb_camsim: option %ls=%ls not understood\n", key.c_str(),
                         value.c_str());
            // One option that is not understood rejects the whole configuration rather than
            // running a camera set up differently from what was asked.
            return std::nullopt;
        }
    }
    return config;
}

// An explicit serial number wins over the device's text. Text is taken as UTF-8, cut to the size
// of the array, and a shorter one leaves the rest zero.
protocol::SerialNumber SerialNumberOf(const CameraConfig& config)
{
    if (config.serialNumber) {
        return *config.serialNumber;
    }
    protocol::SerialNumber serial{};
    const std::string bytes = platform::core::WideToUtf8(config.device.serial);
    std::copy_n(bytes.begin(), std::min(bytes.size(), serial.size()), serial.begin());
    return serial;
}

std::shared_ptr<platform::usb::SimCamera> Plug(const CameraConfig& config)
{
    return platform::usb::SimBus::Instance().Plug(config.device,
                                                  std::make_shared<CameraModel>(config));
}

// Null when the camera is run by a function other than a CameraModel.
std::shared_ptr<CameraModel> ModelOf(const platform::usb::SimCamera& camera)
{
    return std::dynamic_pointer_cast<CameraModel>(camera.Function());
}

// A copy of the state, or a default state when there is no CameraModel behind the camera.
CameraState StateOf(const platform::usb::SimCamera& camera)
{
    auto model = ModelOf(camera);
    return model ? model->State() : CameraState{};
}

} // namespace usbsim

// Breaks the build if the signature of the entry point and the type the bus expects drift apart.
static_assert(std::is_same_v<decltype(&UsbSimCreateFunction), platform::usb::ModelEntry>);

// On success the completed identity is written back to config, so the caller sees the ids and
// names filled in here; rejected options leave config untouched. The model is created with new and
// no pointer to it is kept here.
extern "C" platform::usb::SimFunction* UsbSimCreateFunction(platform::usb::SimCameraConfig* config)
{
    try {
        std::optional<usbsim::CameraConfig> camera = usbsim::ConfigOfSettings(*config);
        if (!camera) {
            return nullptr;
        }
        *config = camera->device;
        return new usbsim::CameraModel(*camera);
    } catch (const std::exception&) {
        return nullptr; // nothing crosses the module's C boundary
    }
}
