// CQMF500CF_New: camera model class of the new F-series 500 camera (device type 42).
//
// The FPGA 500 camera as it stands: the 500 sensor's window bases, blanking and row timing, the
// [MT500C] colour section and the core's trigger, custom-IO and trigger-source operations.
#pragma once

#include "models/CQM500C_FPGA.h"

class CQMF500CF_New : public CQM500C_FPGA {};
