// CQM500P_Device: camera model class of the 500P camera (device type 8).
//
// The base sensor programming with its own capture settings (a 2x binning mode that streams
// 640-pixel windows unbinned), its own raw-to-RGB dispatch by colour and flip mode, and an
// exposure conversion at 48 MHz over a line of width + 888.
#pragma once

#include "device/CBaseDevice.h"

class CQM500P_Device : public CBaseDevice {
public:
    CQM500P_Device();
    ~CQM500P_Device() override;

    int GetIO(BYTE* state) override;
    // Bits 6-7 of the flags byte, then the stored settings again; 0.
    int SetIO(int value) override;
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
    // 0: the requested window; 1: binned 2x (640-pixel windows unbinned); other modes 10.
    int SetZoomMode(int mode) override;

private:
    // The output size and flags of a requested window under binning (zoom mode 1).
    void BinnedWindow(int width, int height, int* outWidth, int* outHeight, BYTE* flags) const;
    void ApplyWindow(const CapInfo& record, CapInfo next, int width, int height);
    void InterpolateForMode(int mode, int width, int height, BYTE* rgb, const BYTE* raw) const;

    int m_nLastModeOneGain = -1;
    int m_nSnapshotNumber = 1;
};
