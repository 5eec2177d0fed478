// CQMF120CF_NEW: camera model class of the new F-series 120 camera (device type 33): the 120C's
// register map at a 48 MHz pixel clock, its sensor origin at (3, 6), frame length from a
// vertical blanking of 37 (30 right after opening), trigger read-out through 0x301A and the
// F-series firmware download, whatever the sub-type; it has no sensor option.
//
// The window is its first and last column and row (0x3004, 0x3002, 0x3008, 0x3006) with the
// read-out select (0x3032), read-out control (0x30B0) and row increment (0x30A6): normal, or the
// reduced read-out over twice the window for bin mode 1 and for the reduced read-out bit when
// the window fits twice into the sensor. The capture settings send only what changed (offsets,
// exposure rows, the four gains halved) unless the window changes.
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

    // The capture settings: 0 once taken, whatever the camera made of the sends; -1 for no
    // record or a size outside the sensor, 19 when the buffers cannot follow the size.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // The window of the present output size (the reduced read-out without its two extra
    // columns and rows), exposure and gains, line and frame length, then trigger and fast mode
    // again.
    int RestoreGains() override;

    static constexpr uint16_t kRegReadOutControl = 0x30B0;
    static constexpr uint16_t kRegRowIncrement = 0x30A6;

protected:
    // Bin mode's window (the core's SetZoomMode): at the stored offsets limited for the read-out,
    // the exposure rows after it, counted in unit mode 1.
    void BuildZoomList(int x, int y, bool doubled, int mode, int rows, bool unitTime) override;

private:
    struct Changes {
        bool gain = false;
        bool exposure = false;
        bool x = false;
        bool y = false;
        bool window = false;
    };
    // The seven window pairs of the present output size at sensor offsets x, y; the reduced
    // read-out spans twice the window and margin more; incrementFirst puts the row increment
    // before the two read-out selects.
    void AppendWindow(int x, int y, bool reduced, int margin, bool incrementFirst);
    // Whether the present output size is read out reduced under zoom for the reduced read-out
    // bit: zoom 1, or zoom 0 with the bit, and only when the window fits twice into the sensor.
    bool ReducedReadOut(int zoom) const;
    // The stored offsets, even, limited (centred with the centre flag) for the read-out.
    void SensorOffsets(DWORD requestedX, DWORD requestedY, bool reduced, int* x, int* y) const;
    Changes WhatChanged(const CapInfo& caller, int requestedWidth, int requestedHeight);
    void StoreRequest(const CapInfo& caller, int requestedWidth, int requestedHeight,
                      bool exposureChanged);
    int ApplyStopped(const CapInfo& caller, int width, int height, Changes* changed, int* x,
                     int* y);
    int ApplyLiveResize(const CapInfo& caller, int width, int height, Changes* changed, int* x,
                        int* y);
    void TakeOutputSize(const CapInfo& caller);
    void FollowWindow();
    void SendChanges(const CapInfo& caller, const Changes& changed, int x, int y);
    // The four gain registers' values: the hardware gains in colour mode 1, else gain.
    void AppendTypeGains(int gain);
};
