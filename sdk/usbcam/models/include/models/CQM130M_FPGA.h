// CQM130M_FPGA: camera model class of the FPGA 130 monochrome camera (device type 13).
#pragma once

#include "models/CQM130C_FPGA.h"

class CQM130M_FPGA : public CQM130C_FPGA {};
