// CQMF300CF_New: camera model class of the new F-series 300 camera (device type 40).
#pragma once

#include "models/CQM300C_FPGA.h"

class CQMF300CF_New : public CQM300C_FPGA {};
