// CQM50C: camera model class of the camera that halves a double-size sensor window (device type
// 21).
#pragma once

#include "models/CQM500cfDevice.h"

class CQM50C : public CQM500cfDevice {};
