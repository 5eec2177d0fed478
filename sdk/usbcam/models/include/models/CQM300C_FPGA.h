// CQM300C_FPGA: camera model class of the FPGA camera core with 8-bit sensor registers (device type
// 11).
#pragma once

#include "models/CQM500cfDevice.h"

class CQM300C_FPGA : public CQM500cfDevice {};
