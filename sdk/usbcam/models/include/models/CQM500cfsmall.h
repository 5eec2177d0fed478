// CQM500cfsmall: camera model class of the small FPGA family root (device type 43): the family
// root without an EEPROM (the four EEPROM operations answer 10).
#pragma once

#include "models/CQM500cfDevice.h"
#include "models/UnsupportedOperations.h"

class CQM500cfsmall : public pixlynx::models::WithoutEeprom<CQM500cfDevice> {
public:
    CQM500cfsmall();
};
