// CQM900_Device: camera model class of the 900 camera (device type 7).
#pragma once

#include "device/CBaseDevice.h"

class CQM900_Device : public CBaseDevice {};
