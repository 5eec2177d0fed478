// CQM130C_FPGA: camera model class of the FPGA 130 colour camera (device type 12), and the base
// of the 130 monochrome classes (types 13 and 41).
//
// The core's 8-bit register list with the 130 sensor's window: skipping through register 32
// (0x1104 full window and 4x, 0x111C skip 2x) and register 30 (its low four bits cleared, or
// 0xC for 4x), its sensor origin at column 20 and row 12, and its own row time.
#pragma once

#include "models/CQM300C_FPGA.h"

class CQM130C_FPGA : public CQM300C_FPGA {
public:
    static constexpr int kHBlank = 9;
    static constexpr int kVBlank = 25;
    static constexpr int kRegister30Value = 0x8000;
    static constexpr int kMaxRows = 16383;
    static constexpr WORD kSetup32Full = 0x1104;
    static constexpr WORD kSetup32Skip = 0x111C;

    CQM130C_FPGA();

    // The stream stopped and the blanking written; the caller's record is applied by the next
    // StartView.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    // The window of the present skip and zoom state and the rows and gains; no blanking and no
    // trigger mode.
    int RestoreGains() override;

protected:
    void BuildWindowList(int x, int y, bool doubled, int zoom) override;
    void EffectiveSize(int requestedWidth, int requestedHeight, int zoom, int* width,
                       int* height) const override;
    bool SkipToggleRebuilds(int /*zoom*/) const override { return true; }
    // Output format 1: a new first gain byte g sets every gain byte and the hardware gains to
    // g - 24 (8 for g up to 32). Type 41 at sub-type 2 reads the whole sensor.
    void AdjustRequest(CapInfo* record, CapInfo* taken) override;
    int CommonGain(int gain) const override;
    bool ZoomKeepsOffsets() const override { return false; }
    void ReopenSequence() override;

    // Type 41 at sub-type 2: its own gain curve and the whole sensor.
    bool WholeSensor() const;

    int m_nLastGainByte = -1;
};
