// CQMUL200MFG: camera model class of the UL200 camera (device type 23).
#pragma once

#include "models/CQMF300CF_New.h"

// Its own: its defaults; it keeps the F-series firmware download.
class CQMUL200MFG : public CQMF300CF_New {
public:
    // Blanking 142 / 25, the sensor array from (32, 20), no mirrored border.
    CQMUL200MFG();
};
