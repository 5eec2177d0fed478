// CQMF300CF_New: camera model class of the new F-series 300 camera (device type 40), and the base
// of the class of device type 23.
//
// The FPGA core's 8-bit register list with the read-mode triggering of the F-series 8-bit
// cameras (models/FSeriesReadMode.h): trigger bits 0x0300, written alone with the capture
// stopped around it while the view runs; both trigger off and fast mode off clear bits 8 to 11,
// so on then off gives back the value before. An exposure change outside the live view resets
// the sensor (register 0x0D pulsed) and programs it again whole. In zoom mode 2 the window spans
// four times the picture, so the offsets keep that span inside the sensor. No border repair.
#pragma once

#include "models/FSeriesReadMode.h"

class CQMF300CF_New : public pixlynx::models::WithReadModeTrigger<CQM300C_FPGA> {
public:
    static constexpr WORD kTriggerBits = 0x0300;
    static constexpr WORD kTriggerOffMask = 0xF0FF;
    static constexpr DWORD kResetPulseMs = 100;

    CQMF300CF_New();

    // The core's capture settings; then, when the exposure changed outside the live view, the
    // reset pulse (0x0D = 1, 100 ms, 0x0D = 0, 100 ms), the window, exposure and gains, the
    // blanking and the read-mode value.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // In fast mode register 7 = 2 and 0x0B = 1 go first.
    HANDLE StartCapture(HANDLE hDevice) override;

protected:
    pixlynx::models::ReadModeTrigger TriggerBits() const override;
    bool FastShortFrames() const override { return true; }
    // Zoom mode 2 limits each offset to the sensor less four times the picture.
    void ClampOffsets(int* x, int* y, int width, int height, bool factorTwo) const override;

private:
    // The sensor after its reset: the window, exposure and gains, blanking and read mode.
    void ReprogramAfterReset();
};
