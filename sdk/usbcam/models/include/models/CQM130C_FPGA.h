// CQM130C_FPGA: camera model class of the FPGA 130 colour camera (device type 12).
#pragma once

#include "models/CQM300C_FPGA.h"

class CQM130C_FPGA : public CQM300C_FPGA {};
