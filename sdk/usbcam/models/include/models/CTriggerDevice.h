// CTriggerDevice: camera model class of the trigger camera (device type 25).
#pragma once

#include "device/CBaseDevice.h"

class CTriggerDevice : public CBaseDevice {};
