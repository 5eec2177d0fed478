// CQMU31400CII: camera model class of the second USB3 1400 camera (device type 34), base of the
// microscope family.
#pragma once

#include "models/CQMU31400C.h"

class CQMU31400CII : public CQMU31400C {
public:
    static constexpr int kBalanceGain = 16;

    // Hardware balance gains and the lowest gain 16, the frame ring at the capture window, no
    // trigger delay, debounce or exposure limit, the auto exposure's dark floor 600 / 150.
    CQMU31400CII();
};
