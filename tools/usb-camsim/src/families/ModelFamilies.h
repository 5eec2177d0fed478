// The camera families of the settings-record cameras: their factories for the family table.
#pragma once

#include "usbsim/CameraBehaviour.h"

#include <memory>

namespace usbsim {

// 36-series (device type 10): the generic camera's window from the settings record, with the
// colour sensor's GBRG order (the monochrome one sends grey samples).
std::unique_ptr<CameraBehaviour> MakeSeries36Camera();
// RGB565 cameras (device types 14 and 44): the record's width is bytes per row; frames carry
// finished 16-bit RGB565 pixels of the chart.
std::unique_ptr<CameraBehaviour> MakeRgb565Camera();
// The 16-bit sensor camera (device type 9): two bytes a sample whatever the configuration.
std::unique_ptr<CameraBehaviour> MakeSixteenBitCamera();
// The FPGA camera core (device types 11, 22, 23 and 40): the command-coded block protocol, its
// window and exposure from the register writes of the capture-settings block.
std::unique_ptr<CameraBehaviour> MakeFpgaCoreCamera(const CameraIdentity& identity);

} // namespace usbsim
