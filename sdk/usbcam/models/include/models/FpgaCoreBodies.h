// FpgaCoreBodies: operation bodies of the FPGA camera core that other model classes share.
#pragma once

#include "device/CBaseDevice.h"

namespace pixlynx::models {

// The core has no readable I/O lines: -1, state untouched.
int FpgaCoreGetIO(BYTE* state);
// A software trigger: the control template with run state 5 and code 0 through the base
// channel; 0.
int FpgaCoreSoftTrigger(CBaseDevice& device);

} // namespace pixlynx::models
