// CQMNewChip: camera model class of the 16-bit sensor camera (device type 9), base of the YUV
// camera.
#pragma once

#include "device/CBaseDevice.h"

class CQMNewChip : public CBaseDevice {};
