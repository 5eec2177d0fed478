// What a simulated USB camera is when it is plugged in: its place on the bus (ids, serial,
// pipes, pacing) and what the camera itself holds (serial number, firmware version, EEPROM,
// sample size, scene), and the two ways it gets onto the bus: a test plugs it with Plug; the
// bus plugs the cameras of its settings through this module's entry point.
//
// Model options of the settings (the keys the bus passes on, "key=value"):
//   bpp=1|2              bytes per sample (default 1)
//   scene=chart|pattern  the test chart through the sensor, or the transport test pattern
// The camera's serial number is the instance serial's first 16 characters unless given.
#pragma once

#include "usbsim/CameraState.h"
#include "usbsim/RawFrames.h"

#include "protocol/BlockCodec.h"
#include "usb/SimBus.h"

#include <array>
#include <memory>
#include <optional>

namespace usbsim {

namespace protocol = pixlynx::protocol;

class CameraModel;

// The names a camera of the maker shows the system.
inline constexpr wchar_t kFriendlyName[] = L"Scopyra USB Camera";
inline constexpr wchar_t kDescription[] = L"USB Camera";
inline constexpr wchar_t kManufacturer[] = L"Scopyra";

struct CameraConfig {
    // The base colour camera of the library, with names, paced by its own frame period.
    CameraConfig();

    platform::usb::SimCameraConfig device;
    std::optional<protocol::SerialNumber> serialNumber; // default: from device.serial
    protocol::FirmwareVersion firmwareVersion{0x01, 0x02, 0x03, 0x04};
    std::array<uint8_t, protocol::EEPROM_USER_SIZE> eeprom{}; // the four user blocks
    std::array<uint16_t, 2> blackLevels{};                    // the VX cameras' status block
    uint32_t bytesPerSample = 1;
    Scene scene = Scene::Chart;
    // The pattern scene sends its frames from its four variants stored as whole frames, as from
    // memory a camera's transfers filled, instead of from one line that stays in the processor's
    // cache; for the benchmarks of the stream. Costs four frames of memory.
    bool wholeFrames = false;
    // The FPGA cameras answer their identity block in the older layout (no "QMID" mark).
    bool oldIdentityLayout = false;
    // The device type the camera models when its ids give none (type 21, the camera that reads
    // a window twice its picture, has no ids of its own); 0: the type of the ids.
    int deviceType = 0;
};

// The camera a bus entry describes: ids of 0 become the default camera's, unset names the
// maker's; the model options are read. Null for an option it does not know or a bad value.
std::optional<CameraConfig> ConfigOfSettings(const platform::usb::SimCameraConfig& device);
// The serial number the camera holds.
protocol::SerialNumber SerialNumberOf(const CameraConfig& config);

// Plugs a camera onto the simulated bus and returns once the system has started it.
std::shared_ptr<platform::usb::SimCamera> Plug(const CameraConfig& config);
// The model behind a plugged camera; null for a camera this module did not make.
std::shared_ptr<CameraModel> ModelOf(const platform::usb::SimCamera& camera);
// The state of a camera this module made (CameraModel::State); empty for another.
CameraState StateOf(const platform::usb::SimCamera& camera);

} // namespace usbsim

// The entry point through which the bus makes the cameras of its settings
// (platform::usb::kModelEntryName).
extern "C" platform::usb::SimFunction* UsbSimCreateFunction(platform::usb::SimCameraConfig* config);
