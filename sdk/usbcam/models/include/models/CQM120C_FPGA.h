// CQM120C_FPGA: camera model class of the FPGA camera with 16-bit sensor registers (device type
// 16), and the base of the classes of device types 18, 19, 20 and 33 to 39.
//
// The camera takes the core's commands, but its capture-settings block carries the wide register
// list (16-bit register numbers, protocol/FpgaWideBlocks.h), and the window is described by its
// first and last row and column (registers 0x3002 to 0x3008). Frame length (0x300A) and line
// length (0x300C) carry the blanking; 0x301A switches the sensor between streaming and trigger
// read-out, 0x3082 holds the sensor option. Sub-types other than 0 have their own trigger mode,
// fast capture and firmware download (the 0xC3 / 0xC2 packets with a byte counter).
//
// Locking: as the core's; the list is built and sent under the command lock.
#pragma once

#include "models/CQM300C_FPGA.h"

class CQM120C_FPGA : public CQM300C_FPGA {
public:
    static constexpr int kHBlankBase = 370;
    static constexpr int kVBlankBase = 29;
    static constexpr int kMinGain = 32;
    static constexpr int kMaxGain = 70;
    static constexpr int kClocksPerMicrosecond = 58;
    static constexpr int kBalancePeriod = 10;
    static constexpr int kRedProbe = 5;
    static constexpr int kBlueProbe = 10;

    static constexpr uint16_t kRegFirstRow = 0x3002;
    static constexpr uint16_t kRegFirstColumn = 0x3004;
    static constexpr uint16_t kRegLastRow = 0x3006;
    static constexpr uint16_t kRegLastColumn = 0x3008;
    static constexpr uint16_t kRegFrameLength = 0x300A;
    static constexpr uint16_t kRegLineLength = 0x300C;
    static constexpr uint16_t kRegExposure = 0x3012;
    static constexpr uint16_t kRegControl = 0x301A;
    static constexpr uint16_t kRegSkip = 0x3032;
    static constexpr uint16_t kRegSetup3046 = 0x3046;
    static constexpr uint16_t kRegGreen1 = 0x3056;
    static constexpr uint16_t kRegBlue = 0x3058;
    static constexpr uint16_t kRegRed = 0x305A;
    static constexpr uint16_t kRegGreen2 = 0x305C;
    static constexpr uint16_t kRegSetup306E = 0x306E;
    static constexpr uint16_t kRegOption = 0x3082;
    static constexpr uint16_t kControlNormal = 0x10DC;
    static constexpr uint16_t kControlChanging = 0x10D8;
    static constexpr uint16_t kControlTrigger = 0x19D8;

    CQM120C_FPGA();
    ~CQM120C_FPGA() override;

    // The list with the record's geometry and flags as command 16 in its wide form, announced
    // by command 0 when its first entry is the last column; a first gain byte below 32 raised to
    // 32 (no upper limit), copied to the other two outside output format 1. No pause.
    void ApplyCaptureSettings(CapInfo info) override;
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    int RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                      BYTE* rgb) override;
    int SetTriggerMode(int flag) override;
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int RestoreGains() override;
    int UpdateDeviceProgram() override;
    int CapFastMode(int flag) override;
    // The sensor option (first argument): the sensor stopped around 0x3082 = 0x29 (option 0)
    // or 0x28; 0.
    int SetSensorOption(int option, int reserved) override;
    void WriteColorGains() override;
    void QueueUniformGains() override;
    // The core's balance, measuring every tenth call, from gains of 32, probing red by 5 and
    // blue by 10.
    bool DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit) override;

protected:
    void BuildWindowList(int x, int y, bool doubled, int zoom) override;
    void EffectiveSize(int requestedWidth, int requestedHeight, int zoom, int* width,
                       int* height) const override;
    void OnFrameSizeChange(int height) override;
    int ExposureRegister() const override { return kRegExposure; }
    DWORD RingSettleMs() const override { return 0; }
    void AppendColumnStart(int x, int width) override;
    void AppendRowStart(int y, int height) override;
    void AppendGainEntries(int red, int green, int blue) override;
    int MaxZoomMode() const override { return 1; }
    void BuildZoomList(int x, int y, bool doubled, int mode, int rows, bool unitTime) override;
    void ReopenSequence() override;
    // With the base's steps (type 35 converts the caller's frame as the core does, but with the
    // base's variants): the base's colour border fill of the variant's flip mode fills the rows
    // the variant leaves to it.
    void FillFrameEdges(BYTE* rgb, int width, int height, int flip) override;

    // The four gain registers' values for this device type (halved for types 33 and 36).
    int TypeGain(int gain) const;
    // 0x301A = 0x10D8, 100 ms, 0x3082 for the option, 0x301A = 0x10DC.
    void WriteSensorOption();
    // The rows of the stored time to 0x3012 (unit mode 1 only).
    void RewriteTimedExposure();
    // The Bayer steps of the device type's conversion.
    virtual void ChooseBayerSteps();
    // The sub-types' trigger mode and fast capture: 0x301A = 0x19D8 (trigger read-out) or
    // 0x10DC, the stream stopped around the trigger switch while viewing; fast capture refused
    // with 10 while viewing.
    int ControlTriggerMode(int flag);
    int ControlFastMode(int flag);

    int m_nSensorOption = 0;
};
