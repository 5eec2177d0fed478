// CQM200cfDevice: camera model class of the 8-bit exposure camera with the green-blue Bayer phase
// (device type 4).
#pragma once

#include "device/CBaseDevice.h"

class CQM200cfDevice : public CBaseDevice {};
