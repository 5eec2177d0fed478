// CQMF130MF_New: camera model class of the new F-series 130 monochrome camera (device type 41).
#pragma once

#include "models/CQM130M_FPGA.h"

class CQMF130MF_New : public CQM130M_FPGA {};
