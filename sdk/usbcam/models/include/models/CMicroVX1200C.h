// CMicroVX1200C: camera model class of the USB3 microscope camera 1200 (device type 24), and the
// base of the 300 and 600 microscope cameras.
//
// The camera carries its own image processor: gains, contrast, saturation, sharpness, gamma /
// HDR, auto exposure and one-push white balance run in the camera. The library keeps those
// settings in a 14-entry parameter block (protocol/MicroVxBlocks.h) and sends the whole block
// (command 0x27) after every change; the camera reports its results in status words at the end
// of every frame. The frame work of the library is reduced to reading those words, an optional
// luma flat field, the focus-scan store, an optional halving and the conversion of the 8-bit
// Bayer (RGGB) or 16-bit YUV 4:2:2 stream into the output format. The base device's software
// pipeline is not run for these cameras.
//
// Where the operations live:
// - CMicroVX1200C.cpp: construction, the parameter block and the single-value setters.
// - MicroVxControl.cpp: the auto exposure and white balance switches and the reported status,
//   the command and stream channel, trigger, exposure conversions, version text, restore and
//   reopen, the hardware white balance members.
// - MicroVxCaptureSettings.cpp: SetCapInfo, ApplyCaptureSettings, SetParamColor's and
//   SetParamFlip's control steps.
// - CMicroVX1200CFrames.cpp: the frame side (ConvertRawToRgb, InterpolateBayer8/9/10,
//   InterpolateBayerRot4/5, InterpolateBayerRotate180, ReadFrameStatus, HalveFrame16,
//   ApplyLightAvg16, CalibrateLightAvg, LoadLightAvgTable, DisplayFrame, GetFrame and the focus
//   state), over the free functions of models/MicroVxFrames.h.
//
// Kept as the camera gives them:
// - a raw frame request copies width x height bytes of the stream frame into the caller's
//   buffer, also when the stream carries two bytes a pixel (YUV) or the 4000 x 3000 Bayer frame
//   of an output width of 2000;
// - SetDoAWB sends a one-push request (entry 12 = 1) whatever its flag, then keeps entry 12 at 0;
// - setters that share an entry overwrite each other (gamma and HDR in entry 4, trigger mode and
//   output format in entry 10).
//
// Threads: the setters send the block on the caller's thread; the status of a frame is applied
// on the capture thread. The parameter lock keeps the block whole between the two; it is never
// held across a send or a callback.
#pragma once

#include "models/CQMU31400CII.h"

#include "models/MicroVxFrames.h"
#include "protocol/MicroVxBlocks.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

class CMicroVX1200C : public CQMU31400CII {
public:
    using CameraParamBlock = pixlynx::protocol::MicroVxParams;

    // Parameter block entries and stream mode words (protocol/MicroVxBlocks.h).
    static constexpr int kEntryRed = pixlynx::protocol::kMvxRed;
    static constexpr int kEntryBlue = pixlynx::protocol::kMvxBlue;
    static constexpr int kEntryContrast = pixlynx::protocol::kMvxContrast;
    static constexpr int kEntrySaturation = pixlynx::protocol::kMvxSaturation;
    static constexpr int kEntryGamma = pixlynx::protocol::kMvxGamma;
    static constexpr int kEntrySharpness = pixlynx::protocol::kMvxSharpness;
    static constexpr int kEntryExposureLow = pixlynx::protocol::kMvxExposureLow;
    static constexpr int kEntryExposureHigh = pixlynx::protocol::kMvxExposureHigh;
    static constexpr int kEntryGlobalGain = pixlynx::protocol::kMvxGlobalGain;
    static constexpr int kEntryStreamMode = pixlynx::protocol::kMvxStreamMode;
    static constexpr int kEntryAutoExposure = pixlynx::protocol::kMvxAutoExposure;
    static constexpr int kEntryOnePushBalance = pixlynx::protocol::kMvxOnePushBalance;
    static constexpr int kEntryExposureLimit = pixlynx::protocol::kMvxExposureLimit;
    // The output formats of this family (the colour mode; models/MicroVxFrames.h).
    static constexpr int kFormatRgb = pixlynx::models::mvx::kFormatBayerRgb;
    static constexpr int kFormatYuv = pixlynx::models::mvx::kFormatYuv;
    static constexpr int kFormatGrey = pixlynx::models::mvx::kFormatGrey;
    static constexpr int kFormatRaw8 = pixlynx::models::mvx::kFormatRaw8;
    static constexpr int kTargetLight = 180;
    static constexpr int kExposureLimit = 2140;
    // Length of the version text (no terminator).
    static constexpr int kVersionChars = 14;
    // Frames that report a finished balance before the white-balance result is taken.
    static constexpr int kBalanceFrames = 5;

    // The focus state of the type-47 frame header: a 24-bit value, its copy, a u16 and a byte.
    struct FocusState {
        uint32_t value = 0;
        uint32_t copy = 0;
        uint16_t position = 0;
        uint8_t state = 0;
    };

    using YuvTables = pixlynx::models::mvx::YuvTables;

    // The parent chain, then the block defaults (target light 180), the YUV tables, the stream
    // sample width 16, the frame ring at the capture window.
    CMicroVX1200C();
    ~CMicroVX1200C() override;

    // The parent's preparation, then the output format that converts the stream the block asks
    // for: format 1 (YUV) on a colour camera; on a monochrome one format 2 stays and the block
    // asks for the 8-bit Bayer stream.
    int PrepareDevice(CapInfo* info) override;

    // ---- Parameter block and registers ----------------------------------------------------
    // Entry index := value, block sent; 10 (nothing sent) for an index outside 0..13.
    int SetSensorRegister(int reg, int value) override;
    // Entries registers[i] := values[i] for i below count, then the block sent unless flag is 0;
    // 10 (nothing set, nothing sent) when a register number is outside 0..13, -1 for null lists.
    int Write_Register(const WORD* registers, const WORD* values, int count, int flag) override;
    // A copy of the block, for tests and diagnostics.
    CameraParamBlock ParamBlock() const;

    // ---- Gains and picture settings (entries 0-5, 8, 13) ----------------------------------
    int GetGainR(int* gain) override;
    int GetGainG(int* gain) override; // 10
    int GetGainB(int* gain) override;
    int SetGainR(int gain) override;
    int SetGainG(int gain) override; // 10
    int SetGainB(int gain) override;
    int SetContrastValue(int value) override;
    int SetGamma(int index) override;
    int SetHDR(int flag) override;
    int SetSaturation(int value) override;
    int SetSharpness(int value) override;
    // Stored as the sharpness value (what GetSharpness reports) and entry 4.
    int SetHDRValue(int value) override;
    int SetGainAll(int value) override;
    int GetGainAll(int* value) override;
    int SetMaxAE_Exposure(int value) override;
    int SetHBlank(int value) override;                   // 10
    int SetVBlank(int value) override;                   // 10
    int SetEliminationBuffetingTime(int value) override; // 10

    // ---- Camera auto exposure and one-push white balance ----------------------------------
    int SetDoAE(int on, AutoAdjustDone done, void* context) override;
    // 10 on a monochrome camera.
    int SetDoAWB(int on, AutoAdjustDone done, void* context) override;
    int SetAELight(int value) override;
    int GetAELight(int* value) override;

    // ---- Capture settings, output format and orientation (MicroVxCaptureSettings.cpp) ----
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    // Stores the record, the pixel count height x width and sends the parameter block.
    void ApplyCaptureSettings(CapInfo info) override;
    // The capture stopped; format 1 (YUV): entry 10 = 2 and 16-bit samples, 0, 2 and 3 / 4
    // (8-bit): entry 10 = 4 and 8-bit samples; the ring reallocated, the buffers resized, the
    // display resized (its result), the capture restarted. 10 for format 5 or one outside 0..5,
    // and for formats 0 and 1 on a monochrome camera (which then runs format 4).
    int SetParamColor(int mode) override;
    // SetParamFlip is the base's, with rotation work buffers of 3 bytes a pixel.
    size_t RotationWorkBytes() const override;

    // ---- Command and stream channel ---------------------------------------------------------
    // runState: the command byte (255 keeps it); code 255 with type 3: the caller's block.
    int SendCommand(int type, int runState, int code, BYTE* buffer, int size) override;
    DWORD ControlStream(int kind, int value, int a, int b) override;

    // ---- Trigger, exposure, version, restore ------------------------------------------------
    int SetTriggerMode(int flag) override;
    int CapFastMode(int flag) override;
    // SetTriggerDelayTime is the F-series body (delay ms x 48000 clocks, the debounce value and
    // the exposure time x 48 in the 0x0B block, the capture stopped around it), DelayClocks
    // giving this family's 48000.
    // round(time x 72 / 768) lines within 4..268435455 (products in 64 bits).
    int ExposureFromTime(int microseconds) override;
    // round(lines x 768 / 72) microseconds, at most INT_MAX.
    int ExposureToTime(int lines) override;
    // 14 characters, no terminator: the eight nibbles of reply bytes 2-5 of the version
    // request, then the six of status-word bytes 2, 1, 0, each as 0x30 + n; -1 (nothing
    // written) for a null pointer or an unanswered request.
    int GetDeviceVertion(char* version) override;
    // The stored record applied again (the parameter block sent); the trigger timing re-sent in
    // trigger or fast-capture mode. 0.
    int RestoreGains() override;
    // The FPGA core's reopening (stream stop, ring, RestoreGains, capture restarted).
    int OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path) override;

    // ---- Hardware white balance (no path of this family calls them) ------------------------
    // Entries 0 and 1 := 8 x the red and blue balance gains, sent.
    void WriteColorGains() override;
    // Into format 1: contrast + 2 and the balance gains written; out of it: contrast - 2 and the
    // record's first gain byte in entries 0 and 1, sent.
    void SwitchGainRange(int newMode, int previousMode) override;
    // DoHardwareWhiteBalance is the F-series body (every 10th frame, the centre 1024 x 768,
    // red and blue from 16 with a probe of 4, steps within the gain limits, the preset saved),
    // whose gain writer thread sends the gains through WriteColorGains.

    // ---- Frame side (CMicroVX1200CFrames.cpp) ------------------------------------------------
    int ConvertRawToRgb(int& width, int& height, BYTE* rgb, BYTE* raw) override;
    // The conversion of a delivered frame into output in the given flip and format; width and
    // height as the output has them.
    virtual int ConvertRawToRgb(int& width, int& height, BYTE* output, BYTE* frame, int flip,
                                int format);
    void InterpolateBayer8(int width, int height, BYTE* output, const BYTE* raw);
    void InterpolateBayer9(int width, int height, BYTE* output, const BYTE* raw);
    void InterpolateBayer10(int width, int height, BYTE* output, const BYTE* raw);
    void InterpolateBayerRot4(int width, int height, BYTE* output, const BYTE* raw) override;
    void InterpolateBayerRot5(int width, int height, BYTE* output, const BYTE* raw) override;
    virtual void InterpolateBayerRotate180(int width, int height, BYTE* output, const BYTE* raw);
    // Reads and hides the status words at the end of a frame of bytes bytes, then applies them
    // (ApplyReportedStatus); a frame too short to hold them is left alone.
    virtual void ReadFrameStatus(BYTE* frame, size_t bytes, int width, int height);
    // Keeps the 16-bit samples at even columns of even rows; -1 for an odd width.
    virtual int HalveFrame16(int& width, int& height, BYTE* frame);
    virtual void ApplyLightAvg16(int width, int height, BYTE* frame);
    void CalibrateLightAvg(int width, int height, const BYTE* frame);
    int LoadLightAvgTable();
    void DisplayFrame(BYTE* frame, int width, int height, int reserved) override;

    // The values a frame's status words report: exposure in lines, the white-balance word (bit
    // 31 while the balance runs, red in bits 16-30, blue in bits 0-15), the status word, and,
    // where the model reports it, the global gain. Capture thread.
    void ApplyReportedStatus(uint32_t exposure, uint32_t balance, uint32_t status,
                             const uint32_t* globalGain);
    // With auto exposure on: a reported exposure (or, where reported, global gain) that differs
    // from the block goes into it and the stored exposure (nothing sent), and the AE callback
    // gets (exposure in the caller's unit, entry 8, context).
    void ApplyReportedExposure(uint32_t exposure, const uint32_t* globalGain);
    // With the balance on: after 5 frames that report it finished, the reported red and blue
    // (when new) go into entries 0 and 1 and the stored gains, the AWB callback gets (red, blue,
    // context), and the balance stays on only while the camera still reports bit 31.
    void ApplyReportedBalance(uint32_t balance);

    int TargetLight() const { return m_nTargetLight; }
    int HalvingFlag() const { return m_bHalving; }
    uint32_t StatusWord() const { return m_nStatusWord; }
    const YuvTables& Yuv() const { return m_Yuv; }

protected:
    // The frame requests after the base's refusals (1, 10, 6): the running view's frame (the raw
    // copy converted when halving, else the display picture), and a frame of the driver.
    int GetFrameLive() override;
    int GetFrameDirect(BYTE** rawFrame, int convert) override;
    // The display worker's steps: the type-47 focus state read from the frame and reported; the
    // steps of an unpaused frame (status words, flat field, focus store, halving, conversion).
    void ReportFocusState(const BYTE* frame, size_t bytes);
    void PrepareDisplay(BYTE* frame, size_t bytes, int width, int height);
    // Whether frames of this width are halved: the halving flag on a 16-bit stream of an even
    // width (an 8-bit frame holds no 16-bit samples to halve).
    bool HalvesFrames(int width) const;
    // The bytes of every frame the driver delivers: the stream's width x height samples (the
    // driver hands over complete frames of the stream's size only).
    size_t StreamFrameBytes() const;
    long long DelayClocks() const override { return kTimingClocks; }
    // The stored exposure whole: the camera's exposure runs to 268435455 lines.
    int TimingExposureLines() const override;
    // The reopening's step after the stream stop and the ring: RestoreGains.
    void ReopenSequence() override;
    // The block with entry index := value under the parameter lock; false for an index
    // outside the block.
    bool SetEntry(int index, int value);
    // The block sent as the 0x27 block (SendCommand type 4).
    void SendParamBlock();
    // Sets entry index and sends the block (SetSensorRegister without the virtual call).
    int SetAndSend(int index, int value);
    // The exposure lines written to entries 6 and 7 and sent.
    void SendExposure(DWORD lines);
    // The stream's width and height: 4000 x 3000 for formats 0 and 4 at width 2000, else the
    // output size.
    bool StreamsFullFrame() const;
    bool StreamsFullFrameAt(int width) const;
    int StreamWidth() const;
    int StreamHeight() const;
    // The command block with the command byte and the stream size sent.
    void SendStreamCommand(uint8_t command);
    // Whether the model reports the global gain (600C on device type 47).
    virtual bool ReportsGlobalGain() const { return false; }
    // Whether a record with bit 0 makes the stream twice the picture (device types 26, 47).
    bool HalvesStream() const;
    // The stored exposure in lines (the stored time converted with the time unit).
    DWORD StoredLines();
    // The capture steps of a new effective size: with the stream stopped or the size unchanged
    // (restart: the stream restarts for it whatever the size), and while capturing.
    int ApplySize(const CapInfo& caller, int width, int height, bool restart);
    int ApplyLiveSize(const CapInfo& caller, int width, int height);
    void StoreSize(const CapInfo& caller, int width, int height);
    // The ring freed and allocated again at the output size.
    void ReallocateRing();

    // Parameter block (CameraParamBlock) and its lock, shared with ReadFrameStatus.
    CameraParamBlock m_Params{};
    mutable std::mutex m_ParamLock;
    int m_nTargetLight = kTargetLight;
    int m_nGainAll = 0;
    int m_nMaxAEExposure = kExposureLimit;
    std::atomic<int> m_nAwbFrames{0}; // completed-balance frames since the last report
    std::atomic<uint32_t> m_nStatusWord{0};
    int m_bHalving = 0;
    // The stream sample width is the base's m_nBitsPerSample (16 YUV, 8 Bayer); the command
    // block is the FPGA core's control code with the stream size; the trigger delay and the
    // debounce value are the F-series' m_nTriggerDelay and m_nDebounceTime (48000 clocks a
    // millisecond); the luma flat-field table is the device's LightAvg().
    FocusState m_FocusState;
    YuvTables m_Yuv;
    // The AE and AWB callbacks of SetDoAE / SetDoAWB and their shared context (under the
    // parameter lock: set on the host's thread, called on the capture thread). The AE and AWB
    // flags are the base's m_bAutoExposure and m_bAWBRunning.
    AutoAdjustDone m_pAeDone = nullptr;
    AutoAdjustDone m_pAwbDone = nullptr;
    void* m_pAdjustContext = nullptr;
};
