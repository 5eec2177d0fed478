// CFormerDevice: camera model class of the former camera generation (device types 1 and 2).
#pragma once

#include "device/CBaseDevice.h"

class CFormerDevice : public CBaseDevice {};
