// CQMF500CF_New: camera model class of the new F-series 500 camera (device type 42), and the base
// of the class of device type 37.
//
// The FPGA 500 camera (window bases, row timing, [MT500C] colour section, capture settings) with
// the read-mode triggering of the F-series 8-bit cameras (models/FSeriesReadMode.h): read-mode
// value 0x4006, trigger bits 0x0110 cleared with 0xF00F, written with the restart register and
// the stream stopped around it while the view runs. Border repair: one column left, two right.
#pragma once

#include "models/FSeriesReadMode.h"

class CQMF500CF_New : public pixlynx::models::WithReadModeTrigger<CQM500C_FPGA> {
public:
    static constexpr int kReadModeValue = 0x4006;
    static constexpr WORD kTriggerBits = 0x0110;
    static constexpr WORD kTriggerOffMask = 0xF00F;

    CQMF500CF_New();

    // b limited to 25..1023 and stored, then (b, 6) and (1, 0x0B) in one list, the stream stopped
    // around it while the view runs; 0.
    int SetVBlank(int value) override;

protected:
    pixlynx::models::ReadModeTrigger TriggerBits() const override;
};
