// CQM36MDevice: camera model class of the monochrome 36-series camera (device type 10, colour type
// 1).
#pragma once

#include "device/CBaseDevice.h"

class CQM36MDevice : public CBaseDevice {};
