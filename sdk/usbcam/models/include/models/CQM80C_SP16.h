// CQM80C_SP16: camera model class of the RGB565 camera with 16-bit lines (device type 14).
#pragma once

#include "device/CBaseDevice.h"

class CQM80C_SP16 : public CBaseDevice {};
