// CQM36CDevice: camera model class of the colour 36-series camera (device type 10, colour type 0).
#pragma once

#include "models/CQM36MDevice.h"

class CQM36CDevice : public CQM36MDevice {};
