// CQMF500CF_New: camera model class of the new F-series 500 camera (device type 42).
#pragma once

#include "models/CQM500C_FPGA.h"

class CQMF500CF_New : public CQM500C_FPGA {};
