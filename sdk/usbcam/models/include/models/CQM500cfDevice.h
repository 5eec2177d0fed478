// CQM500cfDevice: camera model class of the root of the FPGA camera family (device type 6).
#pragma once

#include "device/CBaseDevice.h"

class CQM500cfDevice : public CBaseDevice {};
