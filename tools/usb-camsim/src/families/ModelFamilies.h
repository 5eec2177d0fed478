// The camera families of the settings-record cameras: their factories for the family table.
#pragma once

#include "usbsim/CameraBehaviour.h"

#include "protocol/FpgaBlocks.h"
#include "protocol/FpgaWideBlocks.h"

#include <memory>
#include <optional>

namespace usbsim {

// 36-series (device type 10): the generic camera's window from the settings record, with the
// colour sensor's GBRG order (the monochrome one sends grey samples).
std::unique_ptr<CameraBehaviour> MakeSeries36Camera();
// RGB565 cameras (device types 14 and 44): the record's width is bytes per row; frames carry
// finished 16-bit RGB565 pixels of the chart.
std::unique_ptr<CameraBehaviour> MakeRgb565Camera();
// The 16-bit sensor camera (device type 9): two bytes a sample whatever the configuration.
std::unique_ptr<CameraBehaviour> MakeSixteenBitCamera();
// The YUV camera (device type 15): two bytes a pixel, a pair as Y0, Cr, Y1, Cb.
std::unique_ptr<CameraBehaviour> MakeYuvCamera();
// The 900 camera (device type 7): the model's own command block (protocol/Qm900Block.h) for its
// size, exposure, gains, flags and IO lines, stream and software trigger.
std::unique_ptr<CameraBehaviour> MakeQm900Camera();
// The FPGA camera core (device types 11, 23 and 40): the command-coded block protocol, its
// window and exposure from the register writes of the capture-settings block.
std::unique_ptr<CameraBehaviour> MakeFpgaCoreCamera(const CameraIdentity& identity);
// The last value written to a register of the state's register file; fallback for none.
uint32_t RegisterOf(const CameraState& state, uint16_t reg, uint32_t fallback);
// The reply of the FPGA cameras' identity request (code 3): the firmware version at bytes 2-5
// and 30-33, the serial number in the older or the newer layout.
protocol::Block FpgaIdentityReply(const CameraState& state, protocol::Block block, bool oldLayout);
// A whole block a family took, kept in the state's family blocks.
void KeepFamilyBlock(CameraState& state, std::span<const uint8_t> data);
// The FPGA core's capture-settings list applied: its header as the frame geometry and flags,
// each counted entry a register write.
void ApplyFpgaRegisterList(CameraState& state, const pixlynx::protocol::FpgaRegisterList& list);
// The CCD 140 camera (device type 22): the core camera's commands with the pair list of its CCD
// front end (exposure, gains, x offset) and the F-series firmware loader.
std::unique_ptr<CameraBehaviour> MakeCcdCamera(const CameraIdentity& identity);
// The FPGA cameras with 16-bit sensor registers (device types 16, 18, 19, 20, 27, 29 and 33 to
// 36, 38, 39): the core's commands with the wide register list and the firmware loader of the
// 0xC3 / 0xC2 packets, its chunks numbered by one byte or, behind the USB3 bridge, a word.
std::unique_ptr<CameraBehaviour> MakeFpgaWideCamera(const CameraIdentity& identity);
// The packets of the FPGA firmware loaders (0xC3 begin and end marks, 0xC2 chunks numbered by
// counter) into the state's upload; false for any other block.
bool TakeFpgaFirmwarePacket(CameraState& state, std::span<const uint8_t> data,
                            pixlynx::protocol::FpgaFirmwareCounter counter);
// The F-series trigger timing (command 11) into the state's trigger fields; false for any other
// block.
bool TakeFpgaTriggerTiming(CameraState& state, std::span<const uint8_t> data);
// The FPGA 130 cameras (device types 12, 13 and 41): the core camera with their sensor origin
// and skip register; type 41 keeps its light, freeze and contrast commands as family blocks.
std::unique_ptr<CameraBehaviour> MakeFpga130Camera(const CameraIdentity& identity);

// The FPGA 500 line (device types 37, 42, 45 and 46) on the FPGA core camera: its sensor's
// column and row bases, whether it takes the IO pass-through command (code 9, type 46), which it
// keeps in the state's family blocks, and whether it has the USB3 firmware loader.
struct Fpga500Line {
    int columnBase;
    int rowBase;
    bool ioPassThrough;
    // The USB3 500 camera (type 37) loads firmware from 0xC3 / 0xC2 packets numbered by a word.
    bool usb3Loader;
};
std::optional<Fpga500Line> Fpga500LineOf(int deviceType);

// The USB3 microscope cameras (device types 24, 26, 28 and 47): the parameter block, stream
// blocks with the geometry, YUV 4:2:2 or Bayer frames with the status words at their end, and
// the type-47 focus state and focus sweep.
std::unique_ptr<CameraBehaviour> MakeMicroVxCamera(const CameraIdentity& identity);

} // namespace usbsim
