// CQM120C_FPGA: camera model class of the FPGA camera with 16-bit sensor registers (device type
// 16).
#pragma once

#include "models/CQM300C_FPGA.h"

class CQM120C_FPGA : public CQM300C_FPGA {};
