// CQM500cfsmall: camera model class of the small FPGA family root (device type 43).
#pragma once

#include "models/CQM500cfDevice.h"

class CQM500cfsmall : public CQM500cfDevice {};
