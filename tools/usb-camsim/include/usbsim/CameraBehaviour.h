// The behaviour of a family of simulated USB cameras. The class itself is the generic camera:
// the base protocol's sensor, settings image, register writes and raw Bayer frames. A family
// that does more derives from it and overrides what its cameras do differently; the model
// (usbsim/CameraModel.h) holds one behaviour object, chosen by the camera's vendor and product
// id when the camera is made (BehaviourFor), the generic camera for every id no family claims.
//
// How a family adds its behaviour:
//   1. derive from CameraBehaviour in a file of its own (src/families/<Family>.cpp);
//   2. override the hooks its cameras need:
//      - Sensor: the sensor's size, colour, Bayer phase, sample size, timing and response;
//      - OnControl and OnBlock: control codes and block kinds the generic camera ignores, with
//        the reply each one queues; OnAnyBlock: every block before the generic camera sees it,
//        for a family whose cameras speak a block protocol of their own;
//      - OnSettings and OnRegisterWrite: what the family keeps of a settings image (its model
//        bytes 60-63, say) and of each register write, in the state's register file or in
//        members of its own;
//      - SensorSettingsOf: where the sensor's window, exposure, blanking and gains come from
//        (the generic camera reads the settings image; a register-driven family reads its
//        registers);
//      - FrameSize, FramePeriod and MakeFrame: its frame format and timing (the generic camera
//        sends the raw frames of usbsim/RawFrames.h);
//   3. add a row to the family table in src/Families.cpp: the device types it models (the
//      device type follows from the ids by the protocol's classification rows) and a factory.
// Every hook runs under the model's lock, with the camera's state to read and change; a hook
// never calls back into the model.
#pragma once

#include "usbsim/CameraState.h"
#include "usbsim/RawFrames.h"
#include "usbsim/SensorModel.h"

#include "protocol/BlockCodec.h"
#include "usb/SimFunction.h"

#include <chrono>
#include <memory>
#include <optional>
#include <span>

namespace usbsim {

// Who the camera is: its ids, what the protocol's rows make of them, and its sample size.
struct CameraIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int deviceType = 0;
    bool monochrome = false;
    int variant = 0;
    uint32_t bytesPerSample = 1;
    // The FPGA cameras: the identity block in its older layout (serial number at bytes 2-17).
    bool oldIdentityLayout = false;
};

struct FrameRequest {
    const SensorTraits& sensor;
    const SensorSettings& settings;
    Scene scene;
    uint32_t sequence;
    RawFrames& raw; // the generic renderer, with the model's picture cache
};

class CameraBehaviour {
public:
    virtual ~CameraBehaviour();

    virtual SensorTraits Sensor(const CameraIdentity& identity) const;
    // A control block of a code the generic camera does not know (1, 2, 3, 4 and 14 it does).
    // True when the family took it; *reply is what it answers, if anything.
    virtual bool OnControl(CameraState& state, const protocol::ControlBlock& control,
                           const protocol::Block& block, std::optional<protocol::Block>* reply);
    // Every block before the generic camera decodes it; true when the family took it (the
    // generic camera then ignores it). No family but those with a protocol of their own takes
    // blocks here.
    virtual bool OnAnyBlock(CameraState& state, std::span<const uint8_t> block,
                            std::optional<protocol::Block>* reply);
    // A block of a kind the generic camera does not know, or of a generic kind in a form it does
    // not decode (an EEPROM-kind block of another operation, say); as OnControl.
    virtual bool OnBlock(CameraState& state, std::span<const uint8_t> block,
                         std::optional<protocol::Block>* reply);
    // After a settings image was applied (it is state.settings by then).
    virtual void OnSettings(CameraState& state, const protocol::SettingsImage& image);
    // One register write of a settings image (never register 0), after the state's register
    // file took it.
    virtual void OnRegisterWrite(CameraState& state, uint16_t address, uint16_t value);
    virtual SensorSettings SensorSettingsOf(const CameraState& state) const;
    virtual size_t FrameSize(const SensorTraits& sensor, const SensorSettings& settings) const;
    virtual std::chrono::nanoseconds FramePeriod(const SensorTraits& sensor,
                                                 const SensorSettings& settings) const;
    virtual std::shared_ptr<const platform::usb::SimFrame> MakeFrame(const FrameRequest& request);
    // The sequence number of a firmware chunk packet of the camera's loader; none for any other
    // block. The generic camera's loader takes EEPROM-kind chunk packets.
    virtual std::optional<uint32_t> FirmwareChunkNumber(std::span<const uint8_t> block) const;
};

// The generic camera's gain of a settings image: gain code 96 and up carries code - 32 for all
// channels; otherwise each gain byte is its channel's gain; 8 is unity.
std::array<double, 3> GainsOf(const protocol::SettingsImage& image);

// The generic camera whose sensor has the given Bayer phase.
std::unique_ptr<CameraBehaviour> MakePhaseBehaviour(BayerPhase phase);

// The behaviour of a camera: the family that claims its device type, else the generic camera.
std::unique_ptr<CameraBehaviour> BehaviourFor(const CameraIdentity& identity);

} // namespace usbsim
