// CQMCCD140C: camera model class of the CCD-type 140 camera (device type 22): 1360 x 1024, exposure
// up to 10000.
//
// The FPGA core's transport (command-coded blocks, the capture-settings command 16, the F-series
// firmware download) with the CCD front end's register list: 8-bit registers with 8-bit values in
// two-byte pairs (protocol::EncodeFpgaPairSettings). Only the exposure (0x3F low byte, 0x3E high
// byte), the four channel gains (8 red, 7 and 10 green, 9 blue, each sent XOR 0x20) and the x
// offset (2: its low four bits shifted left by 2, 3: the rest) are programmed. There is no
// windowing in y, no binning, no blanking and no triggering: the trigger, custom-IO and zoom
// operations answer 10, the blanking setters do nothing. The output size is the requested one
// (within the sensor) rounded down to multiples of 8; the frame buffers keep their sensor-size
// allocation. Its exposure line lasts 1790 / 32 microseconds whatever the window.
//
// Locking: as the FPGA core's; the lists are built and sent under the command lock.
#pragma once

#include "models/CQM300C_FPGA.h"

class CQMCCD140C : public CQM300C_FPGA {
public:
    static constexpr int kMinGain = 32;
    static constexpr int kMaxGain = 70;
    static constexpr BYTE kGainXor = 0x20;
    static constexpr int kMaxXOffset = 255;
    static constexpr uint8_t kRegRed = 8;
    static constexpr uint8_t kRegGreen1 = 7;
    static constexpr uint8_t kRegGreen2 = 10;
    static constexpr uint8_t kRegBlue = 9;
    static constexpr uint8_t kRegOffsetLow = 2;
    static constexpr uint8_t kRegOffsetHigh = 3;

    CQMCCD140C();
    ~CQMCCD140C() override;

    // The list's head from the record, the record the current settings, the pair list sent as
    // command 16 (no pause, no announcement).
    void ApplyCaptureSettings(CapInfo info) override;
    // Sends what changed (exposure, gains, x offset; everything on the first apply). -1 for a
    // null record or a size that rounds to nothing, 19 without buffers; nothing sent then.
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // The sensor limits, the device opened and prepared (their errors returned), the stream
    // stopped, the caller's record as a first apply, the new-window command, the white-balance
    // preset; SetCapInfo's result.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    // Exposure and gains in one list, then the x offset; the y offset becomes 0.
    int RestoreGains() override;
    int UpdateDeviceProgram() override;
    void WriteColorGains() override;
    bool DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    // The base's conversion in the base's Bayer order.
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // -1 for a null buffer; otherwise the base's conversion and 0.
    int RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                      BYTE* rgb) override;

    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int SetTriggerMode(int flag) override;
    int SetTriggerDelayTime(int value) override;
    int SetCustomIO(int value) override;
    int SetTriggerSource(int value) override;
    int SetTriggerSourceTime(int value) override;
    int SetZoomMode(int mode) override;
    int CapFastMode(int flag) override;

protected:
    // The four gain pairs, each gain limited to 32..70 and sent XOR 0x20.
    void AppendGainEntries(int red, int green, int blue) override;
    // The reopened camera: the new-window command, then RestoreGains.
    void ReopenSequence() override;

private:
    void AppendExposure(int lines);
    void AppendXOffset(int x);
};
