// CQMF120CF_NEW: camera model class of the new F-series 120 camera (device type 33).
#pragma once

#include "models/CQM120C_FPGA.h"

class CQMF120CF_NEW : public CQM120C_FPGA {};
