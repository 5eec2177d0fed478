// The simulated cameras of the FPGA family root, the 200cf camera, the former cameras and the
// LED camera: the generic camera with their Bayer phase, settings block and light command.
#pragma once

#include "usbsim/CameraBehaviour.h"

#include <memory>

namespace usbsim {

// Types 6 and 43: cells of green, red / blue, green.
std::unique_ptr<CameraBehaviour> MakeFpgaRootFamily();
// Type 4: cells of green, blue / red, green.
std::unique_ptr<CameraBehaviour> MakeGreenBlueFamily();
// Types 1 and 2: the settings block is the capture record (a 32-bit exposure at bytes 32-35,
// the gain bytes whatever byte 41 holds).
std::unique_ptr<CameraBehaviour> MakeFormerFamily();
// Type 17: takes the light command (kind 0x2C, operation 6) and keeps it in the state's
// family blocks.
std::unique_ptr<CameraBehaviour> MakeLedFamily();

} // namespace usbsim
