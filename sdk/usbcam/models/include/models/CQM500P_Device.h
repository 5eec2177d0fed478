// CQM500P_Device: camera model class of the 500P camera (device type 8).
#pragma once

#include "device/CBaseDevice.h"

class CQM500P_Device : public CBaseDevice {};
