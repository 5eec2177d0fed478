// CQMF120CF_NEW: camera model class of the new F-series 120 camera (device type 33): the 120C's
// register map at a 48 MHz pixel clock, its sensor origin at (3, 6), frame length from a
// vertical blanking of 37 (30 right after opening), trigger read-out through 0x301A and the
// F-series firmware download, whatever the sub-type; it has no sensor option.
#pragma once

#include "models/CQM120C_FPGA.h"

class CQMF120CF_NEW : public CQM120C_FPGA {
public:
    static constexpr int kVBlankBase = 37;
    static constexpr int kOpeningVBlank = 30;

    CQMF120CF_NEW();

    // The sensor limits, the device opened and prepared (their errors returned at once), the
    // stream stopped, 0x3046 and 0x301A set up, the caller's record applied as a first apply,
    // 100 ms, line and frame length in one list, the saved white-balance preset.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    int SetTriggerMode(int flag) override;
    int CapFastMode(int flag) override;
    // 0x300A = output height + clamp(b, 0, 1023) + 37.
    int SetVBlank(int value) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int UpdateDeviceProgram() override;
    int SetSensorOption(int option, int reserved) override;
};
