// CQMF1400CF: camera model class of the F-series 1400 camera (device type 19).
#pragma once

#include "models/CQM120C_FPGA.h"

class CQMF1400CF : public CQM120C_FPGA {};
