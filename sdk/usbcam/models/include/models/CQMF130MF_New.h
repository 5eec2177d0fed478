// CQMF130MF_New: camera model class of the new F-series 130 monochrome camera (device type 41).
//
// The 130 monochrome camera's programming with the read-mode triggering of the F-series 8-bit
// cameras (models/FSeriesReadMode.h): read-mode value 0x8000, trigger bits 0x0300 cleared with
// 0xF0FF, written with the restart register and the stream stopped around it while the view
// runs. Border repair: one column left, three right, one row at the bottom and the top.
//
// Cameras of interface variant 2 take three picture commands of their own: the light, the
// freeze and the contrast, each one 64-byte block. While the camera is frozen the library asks
// the driver for no frames and shows the last picture unprocessed (the external-frame flag).
#pragma once

#include "models/FSeriesReadMode.h"

class CQMF130MF_New : public pixlynx::models::WithReadModeTrigger<CQM130M_FPGA> {
public:
    static constexpr int kPictureCommandsVariant = 2;
    static constexpr int kMinContrast = 1;
    static constexpr int kMaxContrast = 31;
    static constexpr int kReadModeValue = 0x8000;
    static constexpr WORD kTriggerBits = 0x0300;
    static constexpr WORD kTriggerOffMask = 0xF0FF;

    CQMF130MF_New();

    // 10 on another variant; otherwise the block 0xC1 / 0xCF with 0xA1 for a set flag (0
    // otherwise), or 0xCC with the value limited to 1..31; 0.
    int SetHardwareLight(int flag) override;
    int SetHardwareFreeze(int flag) override;
    int SetHardwareContrast(int value) override;

protected:
    pixlynx::models::ReadModeTrigger TriggerBits() const override;

private:
    int SendPictureCommand(BYTE code, BYTE value);
};
