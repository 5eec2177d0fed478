// CQM300_LED: camera model class of the LED camera (device type 17).
#pragma once

#include "device/CBaseDevice.h"

class CQM300_LED : public CBaseDevice {};
