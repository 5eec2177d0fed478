// CQM50016Device: camera model class of the 16-bit RGB565 camera (device type 44).
#pragma once

#include "device/CBaseDevice.h"

class CQM50016Device : public CBaseDevice {};
