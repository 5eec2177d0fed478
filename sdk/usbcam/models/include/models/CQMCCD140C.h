// CQMCCD140C: camera model class of the CCD-type 140 camera (device type 22).
#pragma once

#include "models/CQM300C_FPGA.h"

class CQMCCD140C : public CQM300C_FPGA {};
