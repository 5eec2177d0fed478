// CSuperVX500: camera model class of the VX-series 500 camera (device type 27), and the base of
// the VX-series 130 camera (type 29).
//
// Its colour matrix is section [ON500C] of the colour file, kept also as the integer tables of
// the direct RGB correction; frames are drawn at most every 33 ms. The frame length (register
// 200) is at least what the output window needs: (width / K + A) x (height + B) / 72 with the
// model's column unit K and overheads A and B.
//
// Its sensor is programmed through the wide register list only (no new-window command, no
// standby write, no uncounted copy of the last pair): a window is the seven pairs of
// ProgramWindow, with the sequencer bit (0) of the control word 192 clear until its last pair;
// exposure (200, 199, 201) and gain (205) follow in a list of their own.
//
// Its frame path goes back to the base camera's: the base Bayer steps (with the monochrome
// conversions of VxFrameSteps.h in the grey slots for sub-type 1, the monochrome sensor), the
// base rotation and white-balance statistics; its own conversion dispatch repairs the borders of
// every converted frame; a frame request during the view copies the last displayed picture even
// when the capture brings no new one within 200 x 5 ms, and one read from the driver takes no
// per-channel plane offsets.
#pragma once

#include "models/CQMU31400C.h"

#include "pipeline/ColorMatrixTables.h"

#include <array>
#include <memory>

class CSuperVX500 : public CQMU31400C {
public:
    static constexpr int kDisplayIntervalMs = 33;
    static constexpr int kRegFrameLength = 200;

    static constexpr int kRegControl = 192;
    static constexpr int kRegReadOut = 194;
    static constexpr int kRegExposureMultiplier = 199;
    static constexpr int kRegExposure = 201;
    static constexpr int kRegGain = 205;
    static constexpr int kRegXWindow = 256;
    static constexpr int kRegYStart = 257;
    static constexpr int kRegYEnd = 258;
    static constexpr int kMaxRegisterPairs = 10;
    static constexpr uint16_t kControlSequencer = 0x0001;
    static constexpr uint16_t kControlTrigger = 0x0010;
    static constexpr uint16_t kControlSkip = 0x0080;
    static constexpr int kReadOutNormal = 676;
    static constexpr int kReadOutSkip = 3748;
    // Microseconds of exposure one multiplier step covers.
    static constexpr int kExposureStep = 60000;
    // Camera clocks of one millisecond of trigger delay, and of one unit of debounce time.
    static constexpr long long kDelayClocks = 100000;
    static constexpr long long kDebounceClocks = 100;
    static constexpr long long kDefaultDebounce = 300000;
    static constexpr DWORD kVxReopenSettleMs = 1000;
    static constexpr size_t kParameterBlockBytes = 28;
    static constexpr uint32_t kEepromBlocks = 20;
    static constexpr size_t kEepromBlockBytes = 52;

    CSuperVX500();

    // The list with the record's size and flags byte as the wide command 16; the record becomes
    // the current settings.
    void ApplyCaptureSettings(CapInfo info) override;
    // Register 0xFFFF: the control block with code value; any other: one pair sent.
    int SetSensorRegister(int reg, int value) override;
    // n pairs (0..10) in one list, one pair through SetSensorRegister; 10 and nothing sent for a
    // count outside 0..10 or null arrays with pairs.
    int Write_Register(const WORD* registers, const WORD* values, int count, int flag) override;
    // lines x ((W / K + A) / 72) and t / ((W / K + A) / 72), the quotient at least 1 (narrow
    // windows of the 130 make it 0).
    int ExposureToTime(int lines) override;
    int ExposureFromTime(int microseconds) override;
    // Bit 4 of the control word, register 192 written twice, then the trigger timing.
    int SetTriggerMode(int flag) override;
    int CapFastMode(int flag) override;
    // The window of the present size, then one list of frame length, exposure (from the kept
    // time in microseconds mode, else from the current lines) and gain (record byte 24), then
    // the trigger mode again. No pause of its own: the reopening waits 1000 ms before it.
    int RestoreGains() override;
    // The F-series opening, then the contrast (and with it the parameter block) sent.
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    // The contrast stored, the parameter block (bytes 4-5 = 32) sent as command 0x27, and the
    // luma curve (42, 8 v - 1 as a byte) rebuilt.
    int SetContrastValue(int value) override;
    // Not taken by this sensor: 10.
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;

    // The requested frame length, raised to the window's minimum (65535 from 65536 on), to
    // register 200, the stream stopped around it while the view runs; 0.
    int SetFps(int value) override;
    // The status block (block 0) readers, the capture stopped around the read when it runs; -1
    // for a null pointer or when no whole reply came back, the outputs untouched. Black levels:
    // out1 bytes 60-61, out2 bytes 62-63, each little-endian. Version: eight characters, each
    // nibble of bytes 4-7 OR 0x30, no terminator. Serial number: bytes 8-23.
    int GetBlackGray(int* out1, int* out2) override;
    int GetDeviceVertion(char* version) override;
    int GetSerialNumber(BYTE* serial) override;
    // The 16 bytes as block 0 (bytes 5-20).
    int SetSerialNumber(const BYTE* serial) override;
    // Status byte 1, the stream codes around the read while capturing.
    int GetIO(BYTE* state) override;
    // Opcode 2 with the line bits.
    int SetIO(int value) override;
    // Blocks 1 to 20, 52 bytes each of the caller's 1040: written with 100 ms after each, read
    // with 5 ms after each (-1 at the first block that does not come back).
    int EEProm_Set(const BYTE* data) override;
    int EEProm_Get(BYTE* data) override;
    int EEProm_Set_Test(const BYTE* data) override;
    int EEProm_Get_Test(BYTE* data) override;
    // count bytes (0..52) of one block, clamped to 1..20; 10 and nothing sent for another count.
    int EEProm_SetByte(int block, int count, const BYTE* data) override;
    int EEProm_GetByte(int block, int count, BYTE* data) override;
    // Colour types 0, 1 and 5: the Bayer filter, then the set-C variant of the flip mode; 2 and
    // 3: the grey variant of the flip mode (no filter); 4: the raw bytes; above 5 nothing. Then
    // the border repair of the colour type and flip mode. -1 for a null buffer or an empty frame.
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // The base camera's turn and white-balance statistics.
    void RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw) override;
    void ComputeRegionStatistics(const BYTE* raw, int width, int height) override;

    // Section [ON500C]; the black offset read.
    int LoadParamFromIni() override;
    int SaveParamToIni() override;

    // The integer tables of the direct colour correction, built from the matrix.
    std::shared_ptr<const pixlynx::pipeline::ColorMatrixTablesInt> ColorMatrixInt() const
    {
        return m_pColorMatrixInt;
    }

protected:
    // Polls of the live frame request, and the milliseconds between them.
    static constexpr int kLiveFramePolls = 200;
    static constexpr DWORD kLiveFramePollMs = 5;

    // The base steps, with the monochrome conversions for sub-type 1.
    void ChooseBayerSteps() override;
    // The contrast (and with it the parameter block) sent before the capture starts.
    void OnViewSettingsApplied() override;
    // Up to 200 polls 5 ms apart for a new displayed frame, then the displayed picture copied
    // whether one came or not; its chroma is not smoothed while a display snapshot is armed. 0,
    // or 19 when the frame pipeline cannot be made.
    int GetFrameLive() override;
    // A frame read from the driver for a frame request is sharpened and cropped without the
    // per-channel plane offsets.
    bool FetchedFramesTakePlaneOffsets() const override { return false; }
    // The parameter block cleared, with bytes 4-5 = 32.
    void ResetParameterBlock();
    long long DelayClocks() const override { return kDelayClocks; }
    long long DebounceClocks() const override { return kDebounceClocks; }
    int WidthStep() const override { return 16; }
    DWORD ReopenSettleMs() const override { return kVxReopenSettleMs; }
    // The seven window pairs of the present output size at offsets x, y.
    void ProgramWindow(int x, int y) override;
    // (2 g + 112, 205), g the green gain clamped to 8..63.
    void AppendGainPairs(int red, int green, int blue) override;
    // (F, 200), ((t / 60000 + 1) x 72, 199), (t / (t / 60000 + 1), 201) with t the exposure
    // time, which the device keeps.
    void AppendExposurePairs(const CapInfo& caller) override;
    // Command 11: delay, debounce and the trigger-or-fast byte, the capture paused around it.
    void SendTriggerTiming() override;
    // The window's (W / K + A) / 72, at least 1.
    long long LineUnit() const;
    // The frame length, multiplier and exposure pairs of exposure time t, which becomes the kept
    // time.
    void AppendExposureTime(long long t);
    void AppendPair(int value, int reg);
    void SetControlFlags(uint16_t flags);
    // Block number read into block (reply in place); false when no whole reply came back.
    bool ReadCameraBlock(uint32_t number, pixlynx::protocol::Block* block);
    // count bytes (at most 52) of data at bytes 5 on of a write of block number.
    void WriteCameraBlock(uint32_t number, const BYTE* data, size_t count);
    bool ReadStatus(pixlynx::protocol::Block* block);
    static uint32_t EepromBlock(int block);

    uint16_t m_nControlFlags = 0x2049;
    // The parameter block of command 0x27, which the camera interprets.
    std::array<BYTE, kParameterBlockBytes> m_ParameterBlock{};
    // The frame length register 200 receives for the present window.
    int FrameLength() const;
    void SetSensorConstants(int columnUnit, int lineOverhead, int frameOverhead);

    int m_nColumnUnit = 8;
    int m_nLineOverhead = 162;
    int m_nFrameOverhead = 30;
    int m_nRequestedFrameLength = 10;
    std::shared_ptr<const pixlynx::pipeline::ColorMatrixTablesInt> m_pColorMatrixInt;
};
