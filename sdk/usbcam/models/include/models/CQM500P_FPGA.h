// CQM500P_FPGA: camera model class of the FPGA 500P camera (device type 46).
#pragma once

#include "models/CQM500C_FPGA.h"

class CQM500P_FPGA : public CQM500C_FPGA {};
