// CQM500C_FPGA: camera model class of the FPGA 500 colour camera (device type 45).
#pragma once

#include "models/CQM300C_FPGA.h"

class CQM500C_FPGA : public CQM300C_FPGA {};
