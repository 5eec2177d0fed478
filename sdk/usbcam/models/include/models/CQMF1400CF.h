// CQMF1400CF: camera model class of the F-series 1400 camera (device type 19), and the base of
// the F-series and USB3 classes of types 20, 27, 29, 34, 35, 38 and 39.
//
// The sensor has 16-bit register numbers: every change goes out as the wide register list
// (protocol/FpgaWideBlocks.h). A window is the seven pairs of output size, first and last
// column and row and read mode, sent with the stream stopped (command 0) and, except on types 34
// and 35, the sensor in standby (0x0100 = 0) until the window, blanking and streaming on
// (0x0100 = 0x0100) follow. The capture settings send only what changed otherwise: the exposure
// as one pair (0x0202), the gains as four (0x0208, 0x0206, 0x020C, 0x020A). Trigger and fast
// mode ride on flag bit 1; the trigger timing block (command 11) carries the delay, the debounce
// time and the exposure, and goes out again whenever one of them changes while trigger or fast
// mode is on. The view starts as the FPGA core's (the stored record, its gain byte split into 7
// bits and 1 bit for the types that take it so, applied as on a first apply, then the capture).
//
// Locking: as the FPGA core's; the lists are built and sent under the command lock.
#pragma once

#include "models/CQM120C_FPGA.h"

#include <initializer_list>
#include <utility>

class CQMF1400CF : public CQM120C_FPGA {
public:
    static constexpr uint16_t kRegModeSelect = 0x0100;
    static constexpr uint16_t kRegCoarseExposure = 0x0202;
    static constexpr uint16_t kRegGreen1 = 0x0206;
    static constexpr uint16_t kRegRed = 0x0208;
    static constexpr uint16_t kRegBlue = 0x020A;
    static constexpr uint16_t kRegGreen2 = 0x020C;
    static constexpr uint16_t kRegFrameLength = 0x0340;
    static constexpr uint16_t kRegLineLength = 0x0342;
    static constexpr uint16_t kRegOutputWidth = 0x034C;
    static constexpr uint16_t kRegOutputHeight = 0x034E;
    static constexpr uint16_t kRegYStart = 0x3002;
    static constexpr uint16_t kRegXStart = 0x3004;
    static constexpr uint16_t kRegYEnd = 0x3006;
    static constexpr uint16_t kRegXEnd = 0x3008;
    static constexpr uint16_t kRegReadMode = 0x3040;
    static constexpr uint16_t kReadModeNormal = 0x41;
    static constexpr uint16_t kReadModeSkip = 0xC3;
    static constexpr uint16_t kStreamingOn = 0x0100;
    static constexpr int kMinGain = 16;
    static constexpr int kMaxGain = 32;
    static constexpr int kMaxHBlank = 5023;
    static constexpr int kMaxVBlank = 1023;
    // Camera clocks of one millisecond of trigger delay and debounce time.
    static constexpr long long kTimingClocks = 48000;
    // The trigger timing's exposure unit: 1/48 microsecond.
    static constexpr long long kExposureClocks = 48;
    // The narrowest window of the types whose sensor takes no standby.
    static constexpr int kMinWidthNoStandby = 912;
    // The pauses of a reopening: before the sensor is programmed again, and inside RestoreGains.
    static constexpr DWORD kReopenSettleMs = 1500;
    static constexpr DWORD kRestoreSettleMs = 3000;

    CQMF1400CF();

    // The sensor limits, the device opened and prepared (their errors returned at once), the
    // stream stopped, the saved white-balance preset and the caller's record applied as on a
    // first apply.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;

    // The list with the record's geometry and flags as the wide command 16, the record the
    // current settings; a window list (first pair 0x034C) goes after command 0 and, except on
    // types 34 and 35, the standby write.
    void ApplyCaptureSettings(CapInfo info) override;
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;

    // The lost camera of the same instance (any case) reopened: the stream stopped, the ring
    // allocated, 1500 ms, the whole sensor programmed again, the capture restarted if it ran. -1
    // for a camera not lost or another instance, 3 when it cannot be opened.
    int OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path) override;
    // 3000 ms, then the window of the present size, exposure and gains, blanking and the timing.
    int RestoreGains() override;
    // The F-series download of the checked image, whatever the sub-type.
    int UpdateDeviceProgram() override;
    int SetTriggerMode(int flag) override;
    int CapFastMode(int flag) override;
    // ms x 48000 clocks as the delay (debounce time), the timing block sent with the capture
    // stopped around it; -1 and nothing sent for a negative time. A product above the block's
    // u32 is limited to it.
    int SetTriggerDelayTime(int milliseconds) override;
    int SetEliminationBuffetingTime(int milliseconds) override;
    void SwitchGainRange(int newMode, int previousMode) override;
    // The hardware colour gains as the four gain pairs (also the gain writer's job).
    void WriteColorGains() override;
    // The secant balance of the red and blue gains from 16, every tenth frame, over the frame or
    // its centre 1024 x 768; the gain writer sends the gains after each pass.
    bool DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit) override;

protected:
    using Pair = std::pair<int, uint16_t>; // value, register

    // The clocks of one millisecond of trigger delay for this model.
    virtual long long DelayClocks() const { return kTimingClocks; }
    // The pause before a reopened camera is programmed again.
    virtual DWORD ReopenSettleMs() const { return kReopenSettleMs; }
    // The clocks of one unit of debounce time.
    virtual long long DebounceClocks() const { return kTimingClocks; }
    // The step the effective width is rounded down to.
    virtual int WidthStep() const { return 8; }
    // Whether switching trigger or fast mode re-sends the timing (not on the second 1400 camera).
    virtual bool ModeSwitchSendsTiming() const { return true; }
    // The line length register's value for blanking b at the present window.
    virtual int LineLength(int blank) const;
    // The blanking limits and the frame length's rows past the window and the blanking.
    virtual int MaxHBlank() const { return kMaxHBlank; }
    virtual int MinVBlank() const { return 1; }
    virtual int FrameOverhead() const { return 160; }
    // The effective line width of the window (its width less the skipped column).
    int EffectiveLineWidth() const;
    bool SkipReadOut() const { return m_nSkipX == 3; }
    bool NoStandby() const;

    // The pairs (at most 9), the last one repeated after them, applied with the current
    // settings when send is set.
    void WritePairs(std::initializer_list<Pair> pairs, bool send = true);
    // The seven window pairs for the present output size at sensor offsets x, y.
    void WriteWindow(int x, int y);
    // The read-out for the present output size (2x skip when bit 0 or zoom 1 ask for it and the
    // window fits twice) and the offsets clamped (centred with the centre flag) for it.
    void ChooseReadOut(bool skipRequested, int* x, int* y);
    // The window, blanking and streaming on at offsets x, y; then the ring and flat field.
    virtual void ProgramWindow(int x, int y);
    // The timing block from the stored delay and debounce and the present exposure, the capture
    // stopped around it when it runs.
    virtual void SendTriggerTiming();
    // The exposure in lines that the timing block carries: the stored exposure, at most 65535
    // (the sensor's exposure register).
    virtual int TimingExposureLines() const;
    void ResendTimingIfArmed();
    // The four gain pairs (red, green, green, blue) into the list being built.
    virtual void AppendGainPairs(int red, int green, int blue);
    // The exposure pairs of a changed exposure into the list being built.
    virtual void AppendExposurePairs(const CapInfo& caller);
    // The gain code of the record: bytes 24 and 25 (7 + 1 bits) for the types that split it.
    int GainCode(const CapInfo& info) const;

    // The types whose record carries the gain as 7 bits in byte 24 and bit 7 in byte 25 (as the
    // view's start sends it): 19, 34, 35 and 39.
    bool SplitsGainByte() const;

    // The trigger delay and debounce time in camera clocks, and the exposure-limit flag.
    long long m_nTriggerDelay = 0;
    long long m_nDebounceTime = 0;
    BOOL m_bExposureClamp = FALSE;
    int m_nSkipX = 1;
    int m_nSkipY = 1;

private:
    struct Changes {
        bool gain = false;
        bool exposure = false;
        bool window = false;
    };
    Changes WhatChanged(const CapInfo& caller, int requestedWidth, int requestedHeight);
    void StoreRequest(const CapInfo& caller, int requestedWidth, int requestedHeight);
    int ApplyStopped(const CapInfo& caller, int width, int height, Changes* changed);
    int ApplyLiveResize(const CapInfo& caller, int width, int height, Changes* changed);
    void SendChanges(const CapInfo& caller, const Changes& changed);
    void CentreOffsets(int* x, int* y) const;
};
