// CQM500P_Device: camera model class of the 500P camera (device type 8).
//
// The base sensor programming with its own capture settings (a 2x binning mode that streams
// 640-pixel windows unbinned, models/BinningModel.h), its own raw-to-RGB dispatch by colour and
// flip mode, and an exposure conversion at 48 MHz over a line of width + 888.
#pragma once

#include "models/BinningModel.h"

class CQM500P_Device : public pixlynx::models::BinningModel<CBaseDevice> {
public:
    CQM500P_Device();
    ~CQM500P_Device() override;

    int GetIO(BYTE* state) override;
    // The triggered snapshot, numbered by this camera's own counter.
    void SaveSnapshot() override;
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    int SoftTrigger() override;
    int EEProm_Set(const BYTE* data) override;
    int EEProm_Get(BYTE* data) override;
    int EEProm_SetByte(int offset, int count, const BYTE* data) override;
    int EEProm_GetByte(int offset, int count, BYTE* data) override;
    int Write_Register(const WORD* registers, const WORD* values, int count, int flag) override;
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int SetSpeedMode(int mode) override;
    // A caller's raw frame through the Bayer filter and the grey interpolation; -1 for a null
    // buffer.
    int RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                      BYTE* rgb) override;
    int SetExpouseDelayTime(int value) override;
    int SetSensorRdMode(int mode) override;

private:
    void ApplyWindow(const CapInfo& record, CapInfo next, int width, int height);
    void InterpolateForMode(int mode, int width, int height, BYTE* rgb, const BYTE* raw) const;

    int m_nSnapshotNumber = 1;
};
