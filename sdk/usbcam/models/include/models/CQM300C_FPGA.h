// CQM300C_FPGA: camera model class of the FPGA camera core (device type 11), and the base of the
// classes of device types 22, 23 and 40.
//
// The core does not write sensor registers one by one: every change goes to the camera as one
// capture-settings block (command 16, protocol/FpgaBlocks.h) carrying the frame geometry, the
// flags byte and a list of up to ten register writes, which the camera applies. Stream start
// and stop, the software trigger and the new-window announcement are control blocks of their own
// codes carrying the frame size. The class keeps the family root's conversion steps and adds the
// window, zoom, skip, blanking and exposure programming, the 40-byte user block with the camera
// index in its last ten bytes, the identity block, the trigger commands and the exposure and
// gain writes that the auto exposure and white balance make from the capture thread.
//
// Locking: the register list, the control block and the capture settings are built and sent
// under the command lock on every thread (API, capture, writer). Capture is never stopped or
// started while that lock is held, so the capture thread, which takes it to store an exposure,
// and the register writer, which takes it for every send, can always end: every capture stop
// joins the writer after the capture thread, so no write it was asked for runs past the stop.
#pragma once

#include "models/CQM500cfDevice.h"
#include "models/FpgaRegisterWriter.h"

#include "protocol/FpgaBlocks.h"

#include <algorithm>
#include <array>
#include <optional>

class CQM300C_FPGA : public CQM500cfDevice {
public:
    static constexpr int kHBlankDefault = 142;
    static constexpr int kVBlankDefault = 25;
    static constexpr int kColumnBase = pixlynx::protocol::kFpgaColumnBase;
    static constexpr int kRowBase = pixlynx::protocol::kFpgaRowBase;
    static constexpr int kRegister30 = 0x8640;
    static constexpr int kRegister30Type40 = 0x8740;
    static constexpr int kMinGainByte = 8;
    static constexpr int kMaxGainByte = 63;
    static constexpr int kMinHBlank = 21;
    static constexpr int kMaxBlank = 1023;
    static constexpr int kMinVBlank = 3;
    static constexpr int kAutoExposureLimit = 10000;
    static constexpr int kMaxPairs = 9;
    // The measured calls of one run of the family's region auto exposure.
    static constexpr int kRegionRunCalls = 31;
    // The clocks of one trigger-delay and one trigger-source-time unit.
    static constexpr uint32_t kDelayClocks = 48000;
    static constexpr uint32_t kSourceTimeClocks = 24000;

    CQM300C_FPGA();
    ~CQM300C_FPGA() override;

    // ---- Command channel and register list -----------------------------------------------
    // Type 4 sends buffer, or the control block with code runState when there is none; type 3
    // sends buffer (code 255) or the control block and reads the reply into buffer. A code other
    // than 255 becomes the control block's command code. The last driver request's result.
    int SendCommand(int type, int runState, int code, BYTE* buffer, int size) override;
    // The register list with the record's geometry and flags as command 16, announced by
    // command 0 when its first entry is register 4; the first gain byte limited to 8..63.
    void ApplyCaptureSettings(CapInfo info) override;
    // count pairs (0..9), the last one repeated after them; applied with flag. 10 and nothing
    // sent for a count outside 0..9 or null arrays with pairs.
    int Write_Register(const WORD* registers, const WORD* values, int count, int flag) override;
    int SetSensorRegister(int reg, int value) override;
    // The four gain registers with the common gain byte, queued for the next send.
    virtual void QueueUniformGains();
    // The hardware colour gains to registers 45, 43, 46 and 44.
    virtual void WriteColorGains();

    // ---- Capture stops ----------------------------------------------------------------------
    // The base's stop, then the register writer joined: no exposure or gain send of the
    // capture thread outlives the stop.
    int StopCapture(HANDLE hDevice) override;
    // The register writer joined before the driver handle goes.
    int Close() override;

    // ---- Sensor programming ----------------------------------------------------------------
    int SetCapInfo(HANDLE hDevice, CapInfo* info) override;
    int SetZoomMode(int mode) override;
    int RestoreGains() override;
    int SetHBlank(int value) override;
    int SetVBlank(int value) override;
    int ExposureFromTime(int microseconds) override;
    int ExposureToTime(int lines) override;
    int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle) override;
    int OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path) override;
    int StartView(HANDLE hDevice, HWND window, int x, int y, int width, int height) override;
    int StartViewWithCallback(HANDLE hDevice, FrameCallback callback, void* context) override;
    // Section [MT300C] of the colour file.
    int LoadParamFromIni() override;
    int SaveParamToIni() override;

    // ---- Camera data, identity and triggers -------------------------------------------------
    int EEProm_Set(const BYTE* data) override;
    int EEProm_Get(BYTE* data) override;
    int EEProm_SetByte(int offset, int count, const BYTE* data) override;
    int EEProm_GetByte(int offset, int count, BYTE* data) override;
    int EEProm_Set_Test(const BYTE* data) override;
    int EEProm_Get_Test(BYTE* data) override;
    int SetCameraIndex(int index) override;
    int InitCameraCount(int position) override;
    int GetSerialNumber(BYTE* serial) override;
    int SetSerialNumber(const BYTE* serial) override;
    int GetDeviceVertion(char* version) override;
    int SetTriggerSource(int value) override;
    int SetCustomIO(int value) override;
    int SetTriggerDelayTime(int value) override;
    int SetTriggerSourceTime(int value) override;
    void SwitchGainRange(int newMode, int previousMode) override;
    int GetIO(BYTE* state) override;
    int SetIO(int value) override;
    int SoftTrigger() override;
    int SetSpeedMode(int mode) override;
    int SetExpouseDelayTime(int value) override;
    int SetSensorRdMode(int mode) override;

    // ---- Image steps ------------------------------------------------------------------------
    // The family root's conversion reads the interpolation of flip mode 3 - m for flip mode m,
    // and that of flip mode 3 for the turned modes 4 and 5.
    int InterpolationFlip() const override;
    void RunAutoExposure(int width, int height, BYTE* raw) override;
    // The family's AE step on every second call: the brightness of the mirrored region (or of
    // the whole frame, or of its centre 640 x 480 on large frames) against the AE level's band,
    // one row or 5 % (4 % down) per measured call, a run ending when it settles, reaches a
    // limit or makes its 31st measured call.
    bool AutoExposureRegionStep(int width, int height, BYTE* raw, bool mark, int limit) override;
    // The software white balance over the mirrored region, in the family's site phase.
    void ComputeRegionStatistics(const BYTE* raw, int width, int height) override;
    // The base's hardware balance over the red and blue colour gains, which the gain writer
    // sends after each pass; the settings' gain bytes stay as they are.
    bool DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit) override;
    void RunAutoWhiteBalance(int width, int height, BYTE* rgb) override;
    void SaveSnapshot() override;
    // Frames of height 2 or 4 take the fast 2 x 2 demosaic in the family's phase; the others the
    // family root's conversion.
    int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved) override;
    // The base's calibration actions; when a calibration ends, the restored window, offsets and
    // exposure also go to the camera (by the settings thread).
    void ApplyDefectActions(const pixlynx::pipeline::DefectFrameActions& actions) override;

    // Waits until the writer thread has made every write asked of it.
    void DrainWritesForTesting() { m_Writer.Drain(); }

protected:
    using Entry = pixlynx::protocol::FpgaRegisterEntry;

    // A view start's step between the stored settings applied again and the capture started;
    // nothing here.
    virtual void OnViewSettingsApplied() {}

    // The registers the exposure writer writes for this device type.
    void WriteExposure();
    // The six window entries of the present skip and zoom state and the uncounted seventh.
    virtual void BuildWindowList(int x, int y, bool doubled, int zoom);

    // ---- What the models of the family program differently ---------------------------------
    // The effective size of a requested one under the zoom mode: the width rounded down to a
    // multiple of 8, the height to one of 2.
    virtual void EffectiveSize(int requestedWidth, int requestedHeight, int zoom, int* width,
                               int* height) const;
    // Whether a toggled skip bit rebuilds the window under this zoom mode (zoom 0 only).
    virtual bool SkipToggleRebuilds(int zoom) const { return zoom == 0; }
    // The caller's record as the model takes it (taken), before the capture settings read it;
    // a rule that also changes the caller's record changes record.
    virtual void AdjustRequest(CapInfo* /*record*/, CapInfo* /*taken*/) {}
    // Before the window of a new frame size of this height goes out.
    virtual void OnFrameSizeChange(int /*height*/) {}
    // The sensor register of the exposure rows.
    virtual int ExposureRegister() const { return pixlynx::protocol::kFpgaRegExposure; }
    // The pause before the frame ring follows a live size change.
    virtual DWORD RingSettleMs() const;
    // The entries of a changed x or y offset (sensor start at base + offset) and of the gains.
    virtual void AppendColumnStart(int x, int width);
    virtual void AppendRowStart(int y, int height);
    virtual void AppendGainEntries(int red, int green, int blue);
    // The common gain byte as its gain registers take it.
    virtual int CommonGain(int gain) const { return gain; }
    // The highest zoom mode; whether zoom mode 0 keeps the offsets in the window.
    virtual int MaxZoomMode() const { return 2; }
    virtual bool ZoomKeepsOffsets() const { return true; }
    // The window list of a zoom change with the exposure rows after it (counted in unit mode 1).
    virtual void BuildZoomList(int x, int y, bool doubled, int mode, int rows, bool unitTime);
    // After the reopened camera's stream was stopped and its ring allocated: the set-up
    // registers, then RestoreGains.
    virtual void ReopenSequence();
    // The window and the exposure and gain entries that RestoreGains sends first.
    void RestoreWindowAndGains(int gain);
    // The F-series download: the 0xC3 start and end packets, 0xC2 chunks numbered by a byte, at
    // most 255 of them.
    static FirmwareForm ByteCounterFirmware();
    // The list's header from the record, which becomes the capture settings.
    void StoreListHeader(const CapInfo& info);
    // The sensor limits, then the device opened and prepared; the first error.
    int OpenAndPrepare(HANDLE* handle, int* cameraIndex, CapInfo* info);
    // A record's offset as the sensor takes it (even, at most 0x7FFFFFFE), and a record's size
    // word as an int (at most 0x7FFFFFFF).
    static int EvenOffset(DWORD value)
    {
        return static_cast<int>(std::min<DWORD>(value, 0x7FFFFFFE)) & ~1;
    }
    static int RecordDimension(DWORD value)
    {
        return static_cast<int>(std::min<DWORD>(value, 0x7FFFFFFF));
    }
    // The flags the settings keep: the caller's bits 0 and 2-5 over the device's bits 1
    // (trigger), 6 and 7.
    static BYTE MergedFlags(BYTE caller, BYTE device)
    {
        return static_cast<BYTE>((caller & 0x3D) | (device & 0xC2));
    }
    // The checks a capture-settings record passes first: 0 with its size (the width at least
    // minWidth), -1 for no record or a size outside the sensor, 19 without buffers.
    int RequestedSize(const CapInfo* info, int minWidth, int* width, int* height) const;
    // A taken record's caller bytes, flags (bit 0 also as the reduced read-out request) and
    // requested size into the settings.
    void StoreRequestedWindow(const CapInfo& caller, int width, int height);
    // The offsets limited to the sensor (step 8 of the capture settings).
    virtual void ClampOffsets(int* x, int* y, int width, int height, bool factorTwo) const;
    void ClearList();
    void AppendEntry(int value, int reg);
    // Count = the appended entries, the last one repeated after them.
    void CloseList();
    // The effective size of a requested one under the zoom mode, before rounding.
    int ZoomedDimension(int requested, int maximum, int zoom) const;
    bool DoubleFits(int width, int height) const;
    // Reads the camera data block into block; false when no whole block came back (zeroed).
    bool ReadDataBlock(pixlynx::protocol::Block* block);
    void WriteDataBlock(pixlynx::protocol::Block block);
    bool ReadIdentity(pixlynx::protocol::Block* block);
    // Flag bit bit set or cleared by value's low byte, sent with a header-only list.
    int SetFlagBit(BYTE bit, int value);
    int SendWord(uint8_t code, long long units, uint32_t clocks);
    int IdentityVersion(const pixlynx::protocol::Block& reply, char* version) const;
    void StoreUserCopy(const BYTE* bytes);
    // The end of a region AE run at exposure rows: the run's calls counted from 0 again (the
    // every-second rhythm goes on), the time stored with the time unit, the region none and the
    // AE callback told.
    void EndRegionRun(int rows);
    // A model's defaults: its blanking (current and default) and its sensor array origin.
    void SetFrameDefaults(int hBlank, int vBlank, int originX, int originY);

    int m_nWidthAdjust = 1;
    int m_nHeightAdjust = 1;
    int m_nRegister30 = kRegister30;
    int m_nColumnBase = kColumnBase;
    int m_nRowBase = kRowBase;
    int m_nRequestedGain = 0;
    int m_nMinHBlank = kMinHBlank;
    int m_nMinVBlank = kMinVBlank;
    // The register numbers the list keeps: 8 bits here, 16 for the models with 16-bit sensor
    // registers.
    int m_nRegisterMask = 0xFF;
    pixlynx::protocol::FpgaRegisterList m_RegisterList{};
    uint8_t m_ControlCode = 0;
    // The user block as the camera keeps it, while not stale.
    std::array<BYTE, pixlynx::protocol::FPGA_USER_SIZE> m_UserCopy{};
    bool m_bUserStale = true;
    // The region AE's state (capture thread): the every-second-call countdown and the measured
    // calls of the present run.
    int m_nRegionCountdown = 0;
    int m_nRegionCalls = 0;
    pixlynx::models::FpgaRegisterWriter m_Writer;

private:
    // StartView's answer without starting: 10 in fast capture, 0 while viewing, 1 for no handle.
    std::optional<int> ViewRefusal(HANDLE hDevice) const;
    void ApplyAndStartView(HANDLE hDevice);
    int ApplyWindow(CapInfo next, int x, int y, int width, int height, bool running, bool live);
};
