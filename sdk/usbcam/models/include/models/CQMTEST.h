// CQMTEST: camera model class of the test camera (device type 18).
#pragma once

#include "models/CQM120C_FPGA.h"

class CQMTEST : public CQM120C_FPGA {};
