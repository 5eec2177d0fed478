// CTriggerDevice: camera model class of the trigger camera (device type 25).
//
// The device takes its capture settings as a whole in the control block rather than as sensor
// registers: height, width, offsets, the exposure's low 16 bits, the exposure delay, the gain
// and flag bytes and the rest of the settings image fill bytes 16-63 (the run state at 40 and
// the kept bytes 44-47 stay), sent with command code 14. Every later control block (start and
// stop codes) carries the same settings. The geometry goes out exactly as the caller gave it: no
// window arithmetic, clamping or rounding; the caller's exposure is not taken.
//
// Opening only opens the device: it is never prepared, so it has no frame buffers, display or
// bad-point table. Its capture, view, frame and recording calls are answered with 19, as for
// any camera without buffers, and touch nothing; its settings calls work.
#pragma once

#include "device/CBaseDevice.h"

class CTriggerDevice : public CBaseDevice {
public:
    CTriggerDevice();

    // The sensor limits and the device opened; OpenDevice's result. The caller's record is not
    // applied.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    // The record (the device's present exposure in place of its own) as the current settings,
    // sent; -1 for a null record, else 0.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // The nine words as the current settings, copied as they are into the control block, which
    // goes out with command code 14 and the run state kept.
    void ApplyCaptureSettings(CapInfo info) override;
    bool TakesSettingsWithoutBuffers() const override { return true; }
};
