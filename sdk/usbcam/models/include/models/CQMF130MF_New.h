// CQMF130MF_New: camera model class of the new F-series 130 monochrome camera (device type 41).
//
// Cameras of interface variant 2 take three picture commands of their own: the light, the
// freeze and the contrast, each one 64-byte block. While the camera is frozen the library asks
// the driver for no frames and shows the last picture unprocessed (the external-frame flag).
#pragma once

#include "models/CQM130M_FPGA.h"

class CQMF130MF_New : public CQM130M_FPGA {
public:
    static constexpr int kPictureCommandsVariant = 2;
    static constexpr int kMinContrast = 1;
    static constexpr int kMaxContrast = 31;

    // 10 on another variant; otherwise the block 0xC1 / 0xCF with 0xA1 for a set flag (0
    // otherwise), or 0xCC with the value limited to 1..31; 0.
    int SetHardwareLight(int flag) override;
    int SetHardwareFreeze(int flag) override;
    int SetHardwareContrast(int value) override;

private:
    int SendPictureCommand(BYTE code, BYTE value);
};
