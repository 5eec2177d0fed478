// CSuperVX130: camera model class of the VX-series 130 camera (device type 29): the VX-series
// 500's control with its own sensor constants.
#pragma once

#include "models/CSuperVX500.h"

class CSuperVX130 : public CSuperVX500 {
public:
    static constexpr uint16_t kControlFlags130 = 0x200D;

    CSuperVX130();

    // Loads the sensor (once after opening, before the first view): the register upload, one
    // capture-settings command per register, the variant part when variant's low byte is 1.
    int SetCustomIO(int variant) override;
};
