// The register-level model of a simulated USB camera: what it does with each command block,
// what it answers, and which frames it streams. Plugged into the simulated bus as the device's
// function (platform/usb's SimFunction); its family behaviour (usbsim/CameraBehaviour.h) adds
// what a camera family does beyond the generic camera.
//
// The generic camera (layouts in protocol/CommandBlock.h and protocol/SettingsImage.h):
//   - control code 1 answers the IO lines, 2 writes them and answers them, 3 answers the
//     serial number and firmware version, 4 writes the serial number, 14 applies the settings
//     image and the run state; other codes go to the family;
//   - data blocks (7, 8), the raw IO word (9), the hard points (13) and the white-balance range
//     (0x29) are kept; a data read answers the data block;
//   - EEPROM blocks (0x2C) read and write the four 60-byte user blocks (a read answers 60 valid
//     bytes); firmware start and chunk packets go to the loader (usbsim/FirmwareLoader.h);
//   - blocks of other kinds, and blocks of the generic kinds that do not decode (short, long,
//     inconsistent), go to the family; a block that no one takes is counted and ignored, as the
//     camera's firmware does;
//   - it streams while the run state is 14, frames of the settings' window, one per frame
//     period of the sensor; with the trigger flag (flags bit 1) set, one frame per trigger: a
//     rising soft-trigger flag (bit 7) in a settings image or a falling IO line 0, while it
//     streams.
// Thread-safe: the bus calls it from the device's thread, tests read it from theirs.
#pragma once

#include "usbsim/CameraBehaviour.h"
#include "usbsim/CameraConfig.h"
#include "usbsim/CameraState.h"
#include "usbsim/FirmwareLoader.h"
#include "usbsim/RawFrames.h"

#include "usb/SimFunction.h"

#include <memory>
#include <mutex>

namespace usbsim {

class CameraModel : public platform::usb::SimFunction {
public:
    // The behaviour of the camera's family (BehaviourFor), or the one given.
    explicit CameraModel(const CameraConfig& config);
    CameraModel(const CameraConfig& config, std::unique_ptr<CameraBehaviour> behaviour);

    // SimFunction.
    std::optional<std::pair<Reply, size_t>> Command(std::span<const uint8_t> data) override;
    platform::usb::StreamState Stream() const override;
    std::shared_ptr<const platform::usb::SimFrame> StartFrame(uint32_t sequence) override;
    bool RefusesCommand(std::span<const uint8_t> data) override;

    CameraState State() const;
    const CameraIdentity& Identity() const { return m_identity; }
    SensorTraits Sensor() const { return m_sensor; }
    // The sensor settings the next frame is made with.
    SensorSettings CurrentSensorSettings() const;
    // The whole bytes of a frame the camera would send now, without taking a trigger.
    std::vector<uint8_t> RenderFrame(uint32_t sequence);
    Scene CurrentScene() const;
    // The scene of the frames from the next one on; the device's FunctionChanged need not be
    // told (the stream does not change).
    void SetScene(Scene scene);
    // The loader refuses the next transfers transfers of firmware chunk sequence.
    void FailFirmwareChunk(uint32_t sequence, uint32_t transfers);

private:
    using Block = protocol::Block;

    std::optional<Block> Dispatch(std::span<const uint8_t> data);
    bool TakeData(std::span<const uint8_t> data, std::optional<Block>* reply);
    bool TakeRecord(std::span<const uint8_t> data);
    std::optional<Block> HandleControl(const protocol::ControlBlock& control, const Block& block);
    std::optional<Block> HandleEeprom(const protocol::EepromBlock& eeprom, const Block& block);
    void ApplySettings(const protocol::ControlBlock& control);
    void WriteIo(uint8_t value);
    void Trigger();
    bool Triggered() const;

    const CameraIdentity m_identity;
    const std::unique_ptr<CameraBehaviour> m_behaviour;
    const SensorTraits m_sensor;

    mutable std::mutex m_lock;
    CameraState m_state;
    FirmwareLoader m_loader;
    Scene m_scene;
    RawFrames m_frames;
};

} // namespace usbsim
