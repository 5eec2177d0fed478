// CQM500C_FPGA: camera model class of the FPGA 500 colour camera (device type 45), and the base
// of the classes of device types 37, 42 and 46.
//
// The FPGA core with the 500 sensor's blanking (0..1023 and 25..1023) and row timing: the line
// length counts the horizontal blanking twice and never less than 450, at 48 clocks a
// microsecond. The opening
// sends only the blanking before the capture settings; the colour matrix and black offset come
// from section [MT500C] of the colour file, as for the family root. A lost camera is reopened
// without the core's set-up registers.
#pragma once

#include "models/CQM300C_FPGA.h"

class CQM500C_FPGA : public CQM300C_FPGA {
public:
    static constexpr int kColumnBase500 = 16;
    static constexpr int kRowBase500 = 54;
    static constexpr int kMinVBlank500 = 25;
    static constexpr int kContrast = 10;

    CQM500C_FPGA();
    ~CQM500C_FPGA() override;

    // Stop command, the blanking (registers 5 and 6), trigger mode off, the white-balance
    // preset and the caller's settings with the full set forced; SetCapInfo's result.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    // rows = time x 48 / (width + 2 max(H, 450)) rounded, within 1..65535.
    int ExposureFromTime(int microseconds) override;
    // time = (width + 2 max(H, 450)) x rows / 48, rounded.
    int ExposureToTime(int lines) override;
    // Section [MT500C] of the colour file; returns the black offset.
    int LoadParamFromIni() override;
    int SaveParamToIni() override;

protected:
    // A reopened camera gets its stored state back without the core's set-up registers.
    void ReopenSequence() override;

private:
    double LineClocks() const;
};
