// CBaseDevice: the per-camera device object of Pixlynx and the root of its camera model classes.
//
// One object per open camera, from QM_Initialize to QM_Uninitialize. It owns the camera's driver
// channel (a Pixusb handle reached through SetupAPI and DeviceIoControl), its frame buffers, its
// capture settings and the command template through which every setting reaches the camera.
// Model classes derive from it and override the virtual operations their hardware needs.
//
// Conventions, stated once for the whole tree of classes:
// - Return codes are the library's (kOk, kNotSupported, ...): 0 success, 10 not supported, 19 no
// memory,
//   255 crop window refused, -1 a bad argument of a command-channel service.
// - Raw frames are one byte per sensor pixel (two for 16-bit models), top row first. RGB frames
//   are bottom-up device-independent bitmaps without row gaps (24-bit BGR or 8-bit grey).
// - Buffers are sized from the sensor's maximum size W x H: raw size = bits / 8 x W x (H + 2),
//   RGB size = W x (H + 2) x 3; the two spare lines absorb the pipeline's neighbour reads.
//
// Threads and locks: the object is used by the host's thread (exports), its capture thread and
// the library's message thread. The command lock (CommandLock) guards the control template and
// keeps each send-and-read pair whole; it is held only around block exchanges and never across
// a callback. The frame lock (FrameLock) guards the frame buffers shared with the capture thread;
// it is the device's own unless the library hands every device one shared lock
// (SetFrameLock), which serialises the frames of several cameras. Neither is the library's
// camera-table lock.
#pragma once

#include "device/CapInfo.h"
#include "device/DeviceBuffer.h"
#include "device/FocusRing.h"
#include "exposure/CExposureControl.h"
#include "pipeline/BayerCorrections.h"
#include "pipeline/BayerSteps.h"
#include "pipeline/ColorToneState.h"
#include "pipeline/DefectCorrection.h"
#include "pipeline/FramePipeline.h"
#include "pipeline/FrameRotation.h"
#include "pipeline/LightAvgTable.h"
#include "pipeline/SharpnessFilter.h"
#include "pipeline/StripeEraser.h"
#include "protocol/BlockCodec.h"

#include "capture/AviRecorder.h"
#include "capture/CaptureWorker.h"
#include "capture/DisplaySurface.h"
#include "capture/FrameTiming.h"
#include "capture/HostCallback.h"

#include "win32/types.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct HWND__* HWND;
typedef struct HDC__* HDC;

namespace pixlynx::protocol {
struct SettingsImage;
} // namespace pixlynx::protocol

namespace pixlynx::device {

// The library's return codes as the device objects use them.
inline constexpr int kOk = 0;
inline constexpr int kBadHandle = 1;
inline constexpr int kNoCamera = 3;
inline constexpr int kDeviceListUnreadable = 4;
inline constexpr int kNotSupported = 10;
inline constexpr int kNoMemory = 19;
inline constexpr int kCropRefused = 255;
inline constexpr int kBadArgument = -1;

// The protocol's block sizes under the names the device object uses.
inline constexpr size_t COMMAND_BLOCK_SIZE = pixlynx::protocol::BLOCK_SIZE;
inline constexpr size_t EEPROM_USER_SIZE = pixlynx::protocol::EEPROM_USER_SIZE;
inline constexpr size_t EEPROM_BLOCK_DATA_SIZE = pixlynx::protocol::EEPROM_DATA_SIZE;
inline constexpr size_t EEPROM_BLOCK_COUNT = pixlynx::protocol::EEPROM_BLOCK_COUNT;
inline constexpr size_t SERIAL_NUMBER_SIZE = pixlynx::protocol::SERIAL_NUMBER_SIZE;
inline constexpr size_t FRIENDLY_NAME_SIZE = 512; // bytes (256 wide characters)

using CommandBlock = pixlynx::protocol::Block;

// SendCommand: its two block types, and the value that leaves the template's run state or
// control code as it is.
inline constexpr int kSendAndRead = 3;
inline constexpr int kSendOnly = 4;
inline constexpr int kKeepTemplate = 255;

} // namespace pixlynx::device

class CBaseDevice {
public:
    using CommandBlock = pixlynx::device::CommandBlock;

    CBaseDevice();
    virtual ~CBaseDevice();
    CBaseDevice(const CBaseDevice&) = delete;
    CBaseDevice& operator=(const CBaseDevice&) = delete;

    // ---- Identity, set by the factory before Initialize ----------------------------------
    void SetDeviceType(int type) { m_nDeviceType = type; }
    int GetDeviceType() const { return m_nDeviceType; }
    void SetColorType(int mono);
    int GetColorType() const { return m_bMono; }
    void SetVariant(int variant) { m_nVariant = variant; }
    int GetVariant() const { return m_nVariant; }

    // ---- Opening and closing (the opening sequence of QM_Initialize) ---------------------
    // The whole opening sequence. appName is accepted and not used. 0, 3, 4 or 19; a camera
    // whose open succeeded keeps its handle even when a later step fails.
    virtual int Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle);
    // Finds the camera at the 1-based *cameraIndex and opens it; 0, 3 or 4.
    virtual int OpenDevice(HANDLE* handle, int* cameraIndex);
    // Buffers, running state and the bad-point file; 0 or 19.
    virtual int PrepareDevice(CapInfo* info);
    // Releases what the open and prepare steps acquired; 0. Safe to call more than once. A model
    // with workers of its own ends them before the driver handle goes.
    virtual int Close();
    virtual int SetCameraIndex(int index);
    // Opens the camera at a 1-based position just long enough to read its stored index: the
    // majority of the ten stored copies; 0 when nothing could be read, 4 when the device list
    // cannot be read.
    virtual int InitCameraCount(int position);

    // The camera's handle as the host knows it (its table key), and the current driver handle.
    HANDLE GetHandleKey() const { return m_hKey; }
    void SetHandleKey(HANDLE key) { m_hKey = key; }
    HANDLE GetDriverHandle() const { return m_hDevice; }
    // The number of camera interfaces the most recent OpenDevice saw.
    int GetInterfaceCount() const { return m_nInterfaceCount; }
    // The 512-byte friendly name read at open (UTF-16, zero-terminated).
    const BYTE* GetFriendlyName() const { return m_FriendlyName.data(); }
    const std::wstring& GetInstanceId() const { return m_strInstanceId; }
    BOOL IsLost() const { return m_bLost; }
    void SetLost(BOOL lost) { m_bLost = lost; }
    BOOL IsSmallBuffer() const { return m_bSmallBuffer; }

    // Whether the frame buffers are present. A camera whose buffers could not be allocated
    // stays open, but its frame, view and settings calls are answered with 19.
    bool HasBuffers() const;
    // Whether the capture-settings setters reach this camera without frame buffers: a model that
    // never prepares any still takes its settings.
    virtual bool TakesSettingsWithoutBuffers() const { return false; }

    // ---- Buffers -------------------------------------------------------------------------
    virtual int AllocFrameBuffers();
    virtual int ResizeFrameBuffers(int width, int height);
    virtual int AllocRgbBuffers();
    virtual int AllocWorkBuffers();
    virtual int FreeWorkBuffers();

    // ---- Locks ---------------------------------------------------------------------------
    std::recursive_mutex& FrameLock() { return *m_frameLock; }
    void SetFrameLock(std::shared_ptr<std::recursive_mutex> lock);
    std::recursive_mutex& CommandLock() { return m_commandLock; }

    // ---- Capture (the capture thread comes with the capture work; see the .cpp) ----------
    virtual HANDLE StartCapture(HANDLE hDevice);
    virtual int StopCapture(HANDLE hDevice);
    BOOL IsCapturing() const { return m_bCapturing; }
    BOOL IsFastCaptureMode() const { return m_bFastCapture; }
    BOOL IsRecording() const { return m_bRecording; }
    virtual int GetImageSize(int* width, int* height);
    // Sizes the display for a frame of width x height at bitCount bits into window.
    virtual int SetDisplayWindow(int width, int height, int bitCount, HWND window);

    // ---- Capture settings ----------------------------------------------------------------
    virtual int SetCapInfo(HANDLE hDevice, CapInfo* info);
    virtual int GetCapInfo(HANDLE hDevice, CapInfo* info);
    // The nine words of a CapInfo (word 0 pointer-sized), by value.
    virtual void ApplyCaptureSettings(CapInfo info);
    virtual void InitSensorLimits();
    virtual int ExposureFromTime(int microseconds);
    virtual int ExposureToTime(int lines);
    int SetExpouseUnit(int unit);
    int GetExpouseUnit() const { return m_nExposureUnit; }
    virtual int SetZoomMode(int mode);
    virtual int SetHBlank(int value);
    virtual int SetVBlank(int value);
    virtual int SetExpouseDelayTime(int value);
    virtual int SetSensorRdMode(int mode);
    virtual int SetSpeedMode(int mode);
    virtual int SetHDR(int flag);
    virtual int SetTriggerMode(int flag);
    virtual int SoftTrigger();
    virtual int CapFastMode(int flag);
    virtual int SetGainR(int gain);
    virtual int SetGainG(int gain);
    virtual int SetGainB(int gain);
    virtual int GetGainR(int* gain);
    virtual int GetGainG(int* gain);
    virtual int GetGainB(int* gain);
    virtual int RestoreGains();
    virtual void SwitchGainRange(int newMode, int previousMode);
    virtual int GetMaxGain();
    virtual int GetMinGain();
    virtual int MCResolutionShow(int on);
    virtual int IsMCResolutionShow(int* on);
    virtual int SetMCResolution(int x, int y, int width, int height);
    virtual int GetMCResolution(int* x, int* y, int* width, int* height);
    int SetOffCenter(int flag);
    int GetOffCenter(int* flag);
    // The three 256-entry colour gain tables (0 red, 1 green, 2 blue).
    const BYTE* GainTable(int channel) const { return m_GainTables[channel].data(); }
    int GetOutputWidth() const { return m_nOutWidth; }
    int GetOutputHeight() const { return m_nOutHeight; }
    int GetMaxWidth() const { return m_nMaxWidth; }
    int GetMaxHeight() const { return m_nMaxHeight; }
    int GetExposureLimit() const { return m_nExposureLimit; }
    int GetFrameTimeout() const { return m_nFrameTimeout; }

    // Not supported by the base camera; model classes implement them (10 here).
    virtual int SetTriggerDelayTime(int value);
    virtual int SetTriggerSource(int value);
    virtual int SetTriggerSourceTime(int value);
    virtual int SetTriggerCheckSignalTime(int value);
    virtual int SetEliminationBuffetingTime(int value);
    virtual int SetGolbalGain(int value);
    virtual int GetGolbalGain(int* value);
    virtual int SetGainAll(int value);
    virtual int GetGainAll(int* value);
    virtual int SetHDRValue(int value);
    virtual int SetSourceFormat(void* format);
    virtual int SetHardwareLight(int flag);
    virtual int SetHardwareFreeze(int flag);
    virtual int SetHardwareContrast(int value);
    virtual int SetFps(int value);
    virtual int SetSensorRegister(int reg, int value);
    virtual int SetCustomIO(int value);
    virtual int SetCameraLED(int a, int b);
    virtual int SetSensorOption(int a, int b);
    virtual int SetLightAVGTopButton(int a, int b);
    virtual int SetMaxAE_Exposure(int value);
    virtual int SetAELight(int value);
    virtual int GetAELight(int* value);
    virtual int GetBlackGray(int* out1, int* out2);

    // ---- Command channel -----------------------------------------------------------------
    // Type 3: send (the template, or buffer when code is 255) and read the reply into buffer;
    // type 4: send buffer (the template when buffer is null or size < 1). Nonzero on success;
    // other types send nothing and return type - 4. A reply shorter than size leaves the rest
    // of buffer zeroed and counts as a failure.
    virtual int SendCommand(int type, int runState, int code, BYTE* buffer, int size);
    // Kind 1: the stream (value 1 start, 0 stop, a = wait mode); kind 2: the ring (value 1
    // allocate, 2 free, 3 reset; a x b the frame size). Returns the thread's last error.
    virtual DWORD ControlStream(int kind, int value, int a, int b);
    virtual int ReadDataFromDevice(BYTE* buffer, int offset, int count);
    virtual int WriteDataToDevice(const BYTE* data, int offset, int count);
    virtual int Write_Register(const WORD* registers, const WORD* values, int count, int flag);
    virtual int DeviceIoControl(const DWORD* value);
    int SendRawBlock(const BYTE* block);
    virtual int GetIO(BYTE* state);
    virtual int SetIO(int value);
    virtual int GetSerialNumber(BYTE* serial);
    virtual int SetSerialNumber(const BYTE* serial);
    virtual int GetDeviceVertion(char* version);
    int GetDriverVertion(char* version);
    int SetClearPic();
    virtual int EEProm_Set(const BYTE* data);
    virtual int EEProm_Get(BYTE* data);
    virtual int EEProm_SetByte(int offset, int count, const BYTE* data);
    virtual int EEProm_GetByte(int offset, int count, BYTE* data);
    virtual int EEProm_Set_Test(const BYTE* data);
    virtual int EEProm_Get_Test(BYTE* data);
    // A copy of the control template.
    CommandBlock Template() const;
    // The serial-number write guard that QM_SetSerialNumber compares with.
    static constexpr DWORD kSerialWriteGuard = 0x5E71A1C5;

    // ---- Per-device pipeline state (colour and tone, flat field, bad points) ------------
    pixlynx::pipeline::ColorToneState& ColorTone() { return m_ColorTone; }
    pixlynx::pipeline::LightAvgTable& LightAvg() { return m_LightAvg; }
    pixlynx::pipeline::DefectCorrection& Defects() { return m_Defects; }
    // Loads the bad-point file of this device type ("%d_QMCMOS.bpt" in the host program's
    // folder), or the file at path; a missing, oversized or truncated file leaves the list empty.
    void LoadBadPointFile();
    void LoadBadPointFile(const std::wstring& path);

    // ---- Pixel pipeline entry points -----------------------------------------------------
    virtual int RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved);
    virtual int ConvertRawToRgb(int& width, int& height, BYTE* rgb, BYTE* raw);
    virtual int RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                              BYTE* rgb);
    virtual int GetNewCalibrationRawFrame(int width, int height, int r1, int r2, int r3, int r4,
                                          BYTE* source, int level, int contrast, BYTE* destination);
    virtual int SetParamColor(int mode);
    virtual int SetParamFlip(int mode);
    // The size of each of the two rotation work buffers SetParamFlip allocates for flip modes 4
    // and 5: (maximum height + 2) x maximum width bytes here.
    virtual size_t RotationWorkBytes() const;
    // Flip modes 4 and 5: the raw frame turned by 90 degrees (pipeline/FrameRotation.h, the base
    // form) through rotation, one of the device's rotation buffers; width and height swap.
    // Nothing for other flip modes or another buffer.
    virtual void RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw);
    // The Bayer steps this camera runs (interpolation variants, fast demosaic row, colour gains,
    // Bayer filters, tone and correction steps; pipeline/BayerSteps.h): the base table unless the
    // model's constructor sets its own. Every conversion record carries it to the pipeline.
    const pixlynx::pipeline::BayerSteps& BayerStepTable() const { return *m_pBayerSteps; }
    // The crosstalk fix and tone curve, and the diagonal damping, of this camera's steps.
    void ToneCurveStep(BYTE* raw, int width, int height);
    void BayerCorrectionStep(BYTE* raw, int width, int height);
    int CropToMCResolution(BYTE* rgb);
    static int CopyWindow(BYTE* destination, const BYTE* source, int x0, int y0, int width,
                          int height, int sourceWidth, int sourceHeight, int bits);
    static int HalveFrame(const BYTE* source, BYTE* destination, int width, int height, int bits);
    static void AddSaturate8(const BYTE* source, BYTE* destination, size_t count);
    // The light level on count samples: nothing at 32; below it v x (L + 31) / 64, above it
    // v x L / 32, at most 255.
    static void ScaleBrightness(BYTE* raw, size_t count, int level);
    // Section [MT300C] of ".//DllCfgFile.ini" into the colour state; returns the black offset.
    virtual int LoadParamFromIni();
    virtual int SaveParamToIni();
    virtual int SetLight(int level);
    virtual int GetLight(int* level);
    int GetColorMode() const { return m_nColorMode; }
    int GetBitCount() const { return m_nBitCount; }
    int GetFlipMode() const { return m_nFlipMode; }
    // The output RGB buffer of the frame requests and its size in bytes.
    BYTE* OutputRgb() { return m_OutputRgb.Data(); }
    size_t OutputRgbSize() const { return m_OutputRgb.Size(); }

    // ==== Colour, tone and calibration settings (host's thread) ==============================
    // Each device has its own tables (ColorTone, LightAvg, Defects, the sharpness planes):
    // setters publish rebuilt tables atomically or change them under the table's own lock, so
    // a setter never changes the frames of another camera or a frame half-way.
    // Contrast ((value - 1) rem 32 + 1, +2 in colour mode 1) and its luma curve; 0.
    virtual int SetContrastValue(int value);
    virtual int GetContrastValue(int* value);
    // Gamma index 0..32 (the table for that gamma value); -1 for an index out of range.
    virtual int SetGamma(int index);
    virtual int GetGamma(int* index);
    // Saturation limited to 1..16, with its chroma curve; 0.
    virtual int SetSaturation(int value);
    virtual int GetSaturation(int* value);
    // Sharpness limited to 1..8; 19 when the planes cannot be allocated. Device type 15 passes
    // both calls to its global gain instead.
    virtual int SetSharpness(int value);
    virtual int GetSharpness(int* value);
    // The Bayer-domain filter kind of the colour-adjust setting; 0.
    int SetColorAdjust(int value);
    int GetColorAdjust(int* value);
    // The clear-view flag: stored and reported, nothing else reads it; 0.
    int SetClearView(int flag);
    int GetClearViewState(int* flag);
    // One colour-matrix coefficient (its low 16 bits) with rebuilt matrix tables; 0, or 19 when
    // the tables cannot be allocated (the old ones stay).
    int SetMatrixCoefficient(pixlynx::pipeline::MatrixCoefficient which, int value);
    // The flat field: load once then calibrate from the next frame / switch the correction;
    // 0, or 19 when the table cannot be allocated.
    int ResetLightAvgTable();
    int EnableLightAvg(int flag);
    // The flat-field layout to and from a file of the caller's; 0.
    int SaveLightAVGTable(LPCWSTR fileName);
    int LoadLightAVGTable(LPCWSTR fileName);
    // Starts a bad-pixel calibration over the next frames (hard: the five points go to the
    // camera); 10 while one runs or unless the frame has the full sensor size.
    int PixelCalibration();
    int PixelCalibrationHard();
    // Five defect positions (x, y pairs of signed 16-bit values) to the camera / as last sent.
    int SetBadPnt(const SHORT* points);
    int GetBadPnt(SHORT* points);
    virtual int LoadBadPointsToCamera(const SHORT* points);
    // What a frame of a bad-pixel calibration asks of the device (the pipeline's result). Models
    // that must also send the restored settings add that.
    virtual void ApplyDefectActions(const pixlynx::pipeline::DefectFrameActions& actions);
    // The frame pipeline of the capture thread, allocated with the buffers (null until then or
    // when its allocation failed). Bound to the thread that runs the display step.
    pixlynx::pipeline::FramePipeline* Pipeline() { return m_DisplayPipeline.get(); }
    pixlynx::pipeline::SharpnessFilter& Sharpness() { return m_Sharpness; }
    // The next frame measures the stripe offsets / the offsets are added to every frame; 0.
    int ErasureStripe();
    int ApplyErasure(int flag);
    pixlynx::pipeline::StripeEraser& Stripes() { return m_Stripes; }
    // ==== end of the colour, tone and calibration block =====================================

    // ==== Capture thread, frame fetch, live display, recording and snapshot files ==========
    // Host callbacks; the library never uses their return values.
    using FrameCallback = int (*)(BYTE* frame, int zero, void* context);
    using UserDrawCallback = int (*)(HDC dc, int zero, void* context);
    // One frame, raw (convert 0) or converted into the output RGB buffer: 0, 1, 6, 10, 13, 32
    // or -1 (the codes of the frame requests). *rawFrame receives a copy of the raw frame on
    // the direct path and must hold width x height bytes.
    virtual int GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert);
    // The frame last processed by the capture thread into the output RGB buffer; 1 for a null
    // handle, else 0.
    virtual int CopyCurrentFrame(HANDLE hDevice);
    // The live view into window at the display rectangle; SetDisplayWindow's result.
    virtual int StartView(HANDLE hDevice, HWND window, int x, int y, int width, int height);
    virtual int StartViewWithCallback(HANDLE hDevice, FrameCallback callback, void* context);
    virtual int StopView(HANDLE hDevice);
    // The display step of one captured frame (capture thread, library-wide lock held).
    virtual void DisplayFrame(BYTE* frame, int width, int height, int reserved);
    // The display snapshot of an armed trigger-mode view.
    virtual void SaveSnapshot();
    int GetRawFrame(HANDLE hDevice, BYTE** rawFrame);
    // QM_GetRgbFrame (now false) and QM_GetRgbFrameNow (now true).
    int GetRgbFrame(HANDLE hDevice, BYTE** rawFrame, BYTE* rgb, int bottomUp, bool now);
    int GetRawFrameToBmp(HANDLE hDevice, BYTE** rawFrame, LPCWSTR fileName);
    int GetRgbFrameToBmp(HANDLE hDevice, BYTE** rawFrame, BYTE* buffer, LPCWSTR fileName, int copy,
                         bool half);
    int GetRgbFrameToJpeg(HANDLE hDevice, BYTE** rawFrame, BYTE* buffer, LPCWSTR fileName,
                          int quality, bool half);
    int GetTrigger(HANDLE hDevice, int enable, int jpeg, LPCWSTR prefix, int quality);
    int CaptureToAvi(int start, LPCWSTR fileName);
    int SelectAviCompressor(int* codec);
    int SetAviCompressor(DWORD codec);
    // The recording's status (pixlynx::capture::RecordingStatus) and the writer's last text.
    int GetAviStatus(int* status, std::wstring* text);
    int SetFrameCallBack(FrameCallback callback, void* context);
    int SetUserDrawCallBack(UserDrawCallback callback, void* context);
    int VideoPause(int flag);
    int SetBinZoom(int zoom);
    int SetCapNumPerFrame(int count);
    float GetFrameRate() const { return m_FrameRate.Rate(); }
    int SetVideoSize(int width, int height);
    int SetScrollOffset(int x, int y);
    int SetShowVideo(int flag);
    int SetShowAutoMark(int flag);
    int SetHighLightMode(int flag);
    BOOL IsViewing() const { return m_bViewing; }
    pixlynx::capture::DisplaySurface& Display() { return m_Display; }
    pixlynx::capture::AviRecorder& Recorder() { return m_Recorder; }
    // ==== end of the capture block ===========================================================

    // ==== Auto exposure and white balance =====================================================
    // The switches, steps and presets live in Exposure() (pixlynx_exposure); these are the
    // device's operations over them. The frame pipeline runs three of them on the capture
    // thread: RunAutoExposure on the raw frame while IsAutoExposureActive, ComputeRegionStatistics
    // on the raw frame as the white-balance measuring, and DoHardwareWhiteBalance on the RGB
    // picture in colour mode 1 while m_bAWBRunning (it returns the done flag, which
    // IsHardwareWBDone keeps until ClearHardwareWBDone).
    using AutoAdjustDone = pixlynx::exposure::AdjustDoneCallback;
    virtual int SetDoAE(int on, AutoAdjustDone done, void* context);
    // 10 for a monochrome camera.
    virtual int SetDoAWB(int on, AutoAdjustDone done, void* context);
    virtual int SetDoAEInRegion(int on, AutoAdjustDone done, void* context, int x1, int y1, int x2,
                                int y2);
    virtual int SetDoAWBInRegion(int on, AutoAdjustDone done, void* context, int x1, int y1, int x2,
                                 int y2);
    // 19 when the AE buffer cannot be allocated.
    virtual int AEParam(int flag, int level, AutoAdjustDone done, void* context);
    virtual int SetAeTargetLight(int value);
    int SetAELevel(int level);
    // -1 when upper is below lower.
    int SetAELightParam(int upper, int lower, int frequency);
    // Sends the four words as a white-balance range block (kind 0x29); -1 for a null range.
    int SetAWB_Range(const DWORD* range);
    virtual void RunAutoExposure(int width, int height, BYTE* raw);
    virtual void RunAutoWhiteBalance(int width, int height, BYTE* rgb);
    virtual void ComputeRegionStatistics(const BYTE* raw, int width, int height);
    // The region AE step (limit: the exposure limit); whether it changed the exposure. Models
    // with a step of their own replace it.
    virtual bool AutoExposureRegionStep(int width, int height, BYTE* raw, bool mark, int limit);
    virtual bool DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit);
    // The model's 16-bit tag handed to the AE callback; 0 for the base camera.
    virtual int GetAETag() { return 0; }
    bool IsAutoExposureActive() const { return m_Exposure.IsAutoExposureActive(); }
    bool IsHardwareWBDone() const { return m_Exposure.IsHardwareWBDone(); }
    void ClearHardwareWBDone() { m_Exposure.ClearHardwareWBDone(); }
    int IsAWBRunning() const { return m_bAWBRunning; }
    void ClearAWBRunning() { m_bAWBRunning = 0; }
    // The channel gains to and from "AWB.ini" (section "AWB<device type>").
    int SaveAWBPreset() { return m_Exposure.SaveAWBPreset(); }
    int LoadAWBPreset() { return m_Exposure.LoadAWBPreset(); }
    pixlynx::exposure::CExposureControl& Exposure() { return m_Exposure; }
    // The bad-point threshold m_nHardThreshold of the defect correction; 0.
    int SetBadPntValue(int threshold);
    // ==== end of the exposure block ==========================================================

    // ==== Hot-plug and power events (the library's message thread) ===========================
    using DeviceEventCallback = int(CALLBACK*)(int event, HANDLE camera, void* context);
    // Stores the device-event callback (null: none) and its context; 0. Thread-safe.
    int SetDeviceEvent(DeviceEventCallback callback, void* context);
    // Calls the device-event callback, if set, with (event, the handle key, context): 0 camera
    // unplugged, 1 camera back. Thread-safe; no lock is held during the call.
    void ReportDeviceEvent(int event);
    // The camera's interface is gone: the camera becomes lost (capture stopped, frame ring
    // freed, driver handle closed; no command goes to the camera). 0 when it became lost, 1
    // when it already was; the caller then reports event 0.
    virtual int OnDeviceRemoved();
    // The interface instanceId is present at path: a lost camera with that instance id (any
    // case) is reopened there, gets its ring and settings back and resumes its live view. 0
    // when reopened (the caller reports event 1), -1 when the camera is not lost or the id
    // differs, 3 when the open failed (the camera stays lost).
    virtual int OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path);
    // OnDeviceArrived's first step: the driver handle of a lost camera with that instance id
    // opened at path; 0, or -1 and 3 as OnDeviceArrived answers.
    int ReopenInterface(const std::wstring& instanceId, const std::wstring& path);
    // OnDeviceArrived's whole return: the interface reopened, the frame ring allocated again,
    // the opening registers written, a pause of settleMs (none for 0), the settings applied and
    // the capture restarted when it ran; OnDeviceArrived's result.
    int ReturnAt(const std::wstring& instanceId, const std::wstring& path, DWORD settleMs);
    // After a resume from suspend: restarts the capture with the stored gains re-sent.
    virtual void OnResume();
    // ==== end of the hot-plug block ==========================================================

    // ==== Focus scan (host's thread; the storing on the capture thread) =====================
    // The camera sweeps its focus while streaming and tags every frame of the sweep
    // (protocol/FocusTag.h); the storing keeps the tagged raw frames in the focus ring, the
    // saving thread writes them as BMP or JPEG files named after their focus position, and the
    // host may fetch any of them as RGB. The AF callback gets (1, frames stored) on the thread
    // that ended the collecting and (2, files saved) on the saving thread when it is done.
    using AFCallback = int(CALLBACK*)(int state, int count, void* context);
    using AFStateCallback = int(CALLBACK*)(int state, int value, void* context);
    // record: the host's 12-byte scan parameter record (protocol::FocusScanRecord); in mode 1
    // with a count, the step is written back into it. prefix: at most kFocusPrefixChars
    // characters (null: none). 0; -1 maximum below minimum, a null record, a count outside
    // 0..65535, mode 1 with count and step 0 or a computed count past 65535, or a prefix too
    // long; -2 a saving thread still runs (also when called from its own callback); -3 frames
    // are still being collected; 19 the ring cannot be allocated (nothing armed, nothing sent).
    // Every refusal sends nothing.
    int SetAF_Param(BYTE* record, LPCWSTR prefix, int count, int format, int start);
    // Sends the three words of range as the focus-range block; -1 for a null range.
    int SetAF_Range(const DWORD* range);
    int SetAFCallBack(AFCallback callback, void* context);
    // Kept for device type 47 only, for that model's own use; 0 either way.
    int SetAFStateCallBack(AFStateCallback callback, void* context);
    std::pair<AFStateCallback, void*> GetAFStateCallBack() const { return m_AFStateCallback.Get(); }
    // Stored frame number (allocation order) converted into rgb as QM_GetRgbFrame hands its
    // frames: 0, -1 number outside the ring size, -2 not stored, -3 null rgb, -4 no ring.
    int GetFrameFromAF(int number, BYTE* rgb, int bottomUp);
    // The frame storing of the model's frame worker, for every raw frame of width x height
    // samples (capture thread).
    void StoreFocusFrame(const BYTE* raw, int width, int height);
    static constexpr size_t kFocusPrefixChars = 2048;
    // ==== end of the focus-scan block ========================================================

    // ==== Firmware download ===================================================================
    // QM_UpdateDeviceProgram: the start routine. -1 while the capture runs or fast capture is
    // on. start 0 clears the download flag (a running download stops before its next chunk);
    // 0. start set with no download running: the file (fileName, or "qm300cut.iic" in the
    // current folder) is read and checked first (ReadFirmwareImage, at most
    // protocol::FIRMWARE_MAX_BYTES): 3, nothing sent, when it is refused; otherwise the flag is
    // set and the firmware thread runs UpdateDeviceProgram; 0. start set while the flag is set
    // (also after a finished download, or from the download's own progress callback): 0.
    int StartDeviceProgram(int start, LPCWSTR fileName);
    // The download of the checked image on the firmware thread: the start packet, then chunks
    // of 60 bytes in the loader's group order, each tried up to 4 times while the flag is set,
    // with progress (bytes so far, 0 or -1 for the chunk, context) through the frame callback.
    // 0 at the end of the image or after 255 chunks or a stop; -1 after a chunk failed 4 times.
    virtual int UpdateDeviceProgram();
    // The longest image the download takes whole; a longer file is refused before anything is
    // sent.
    virtual size_t FirmwareMaxBytes() const;
    // Waits for the firmware thread to end and returns UpdateDeviceProgram's result (1 when no
    // download ran). The host never learns it; tests do.
    int WaitDeviceProgramForTesting();
    // ==== end of the firmware block ==========================================================

protected:
    // Sends a copy of the template with code (run state unchanged) and reads the reply into
    // reply; true when a whole block came back.
    bool ExchangeTemplate(int code, CommandBlock* reply);
    // Sends block and reads the reply into it; true when a whole block came back.
    bool Exchange(CommandBlock* block);
    // Writes dataSize bytes of data as one block, then reads a reply of size bytes into reply:
    // nonzero when both went whole. A failed write or a short reply leaves reply zeroed past what
    // arrived.
    int WriteAndRead(const BYTE* data, DWORD dataSize, BYTE* reply, int size);
    // The camera information (code 3) of a whole reply.
    std::optional<pixlynx::protocol::CameraInformation> ReadInformation();
    bool SendBlock(const BYTE* data, DWORD size);
    // The register write the opening sequence of some types makes (Quirk::OpeningRegisterWrite).
    void WriteOpeningRegisters();
    // Fast capture on once the camera is set for it: the settle pause, the flags, the stop event
    // reset, the stream and the run state; and off once the stream has stopped: the flag
    // cleared and the stop event set.
    void StartFastStream(int flag);
    void EndFastCapture();
    // Stops the capture when it runs or fast capture is on; Resume restarts it.
    bool Pause();
    void Resume(bool paused);
    // The output size of a requested size under a zoom mode; false for a size that is zero,
    // past the sensor, or too small to give an output frame.
    bool ComputeOutputSize(int requestedWidth, int requestedHeight, int zoomMode, int* width,
                           int* height) const;
    int ResizeForOutput(int width, int height);
    // A zoom mode's window of width x height with the flags and offsets of next: the capture
    // paused around it, buffers and ring resized, the settings sent with the exposure of the
    // stored time, the flat field reset, the display resized and the mode stored. The display
    // resize's result, or a failed resize's (nothing changed then).
    int ZoomTo(CapInfo next, int width, int height, int mode);
    void StoreOutputSize(int width, int height);
    // The record's first gain byte as the requested gain; the gain bytes of next from the
    // hardware colour gains in colour mode 1, else the record's.
    void TakeCallerGains(const CapInfo& record, CapInfo* next);
    void SetExposureFor(DWORD exposure, CapInfo* next);
    int RestartWithOutputSize(const CapInfo& record, CapInfo next, int width, int height);
    // RestartWithOutputSize's step after the capture stopped and the buffers were resized, while
    // the previous output size still holds: nothing here; a model that must program something
    // before the new size does it here.
    virtual void BeforeNewOutputSize(const CapInfo& record, const CapInfo& next);
    // The stored record as GetCapInfo reports it.
    CapInfo StoredCapInfo() const;
    void ApplyFirstDefaults();
    // The settings image of info without its gains, for the camera's window (CaptureSettings.cpp).
    void FillSettingsImage(const CapInfo& info, pixlynx::protocol::SettingsImage* image);
    void BuildGainTable(int channel, int gain);
    int GainFromTable(int channel, int* gain) const;
    int SetChannelGain(int channel, int gain);
    int GetChannelGain(int channel, int* gain);
    void LoadGainBytes(bool channelGains);
    // One EEPROM block (1 to 4) read into out; false when the camera's answer was unusable.
    bool ReadEepromBlock(int number, pixlynx::protocol::EepromReply* reply);
    int EepromSetBlocks(const BYTE* data);
    int EepromGetBlocks(BYTE* data);
    // The bytes of a valid range through the per-block cache; command lock taken inside.
    int EepromReadRange(int offset, int count, BYTE* data);
    int DisplayResize();
    // RotateFrame in the given form.
    void RotateFrameWith(pixlynx::pipeline::RotationForm form, int& width, int& height,
                         BYTE* rotation, BYTE* raw);
    // For a model's constructor: the Bayer steps of its sensor (a table in static storage).
    void SetBayerSteps(const pixlynx::pipeline::BayerSteps& steps) { m_pBayerSteps = &steps; }
    // The pipeline's conversion record and crop window from the device's fields.
    pixlynx::pipeline::ConversionSettings ConversionRecord() const;
    pixlynx::pipeline::CropWindow CropWindowRecord() const;
    // The display size of a flip mode: the crop rectangle of that mode when the crop window is
    // shown and fits, else the (turned) output frame.
    void DisplaySizeForFlip(int flipMode, int* width, int* height) const;

    // ==== Capture thread, frame fetch, live display (protected part) =======================
    // The capture thread's body; started: the tick count at StartCapture. A model with a frame
    // worker of its own replaces it.
    virtual void CaptureLoop(int generation, DWORD started);
    // One get-frame request: 0 with the reply when the request completed, 1 when the driver
    // refused it at once, 2 when its completion failed.
    int RequestFrame(struct PixusbFrameAddress* reply, DWORD* bytes);
    void ReleaseFrame(const struct PixusbFrameAddress& reply);
    bool IsBadReply(const struct PixusbFrameAddress& reply, DWORD bytes, long long limit) const;
    void RestartAfterSilence();
    // Before a stream start: with ring-at-current-size, the driver's frame ring is allocated
    // again for the output size when it was allocated for another one.
    void FitRingToOutput();
    void SensorStart();
    void SensorStop();
    void ApplyDigitalGain(BYTE* raw, size_t count) const;
    // The display order of the frame pipeline on raw into the display RGB buffer.
    void RunDisplayPipeline(BYTE* raw, int width, int height);
    // The display step after the picture of a frame of width x height is in the display buffer:
    // crop for display, frame callback, drawing, user-draw callback, recording or snapshot, as
    // m_DisplaySteps keeps them. external: the frame came from outside the driver (the crop-less
    // wait applies). callbackArgument: the frame callback's second argument (0 unless a model
    // reports something there).
    void PresentFrame(int width, int height, bool external, int callbackArgument = 0);
    // The source rectangle (column, memory row, width, height) of the display step's crop in
    // its picture of width x height (turned): the crop window over the output frame. A model
    // whose display step holds a picture of another size replaces it.
    virtual RECT DisplaySource(int width, int height) const;
    // The crop of window over a frame of frameWidth x frameHeight (before any turn) in a picture
    // of width x height; the whole picture when the window is not shown or does not fit.
    RECT CropSource(int frameWidth, int frameHeight, const pixlynx::pipeline::CropWindow& window,
                    int width, int height) const;
    // GetFrame's path on a frame of the driver, and on the frame of the running view.
    virtual int GetFrameDirect(BYTE** rawFrame, int convert);
    virtual int GetFrameLive();
    // Waits up to 200 x 5 ms for the display step's new-frame mark; false when none came.
    bool WaitForDisplayedFrame();
    // Whether the display step has marked a new frame since the last copy.
    bool DisplayedFrameReady();
    // The display picture into the output RGB buffer (24-bit: through luma and chroma and back,
    // the chroma smoothed unless smoothChroma is false), the new-frame mark cleared; 0, or 19
    // when the frame pipeline cannot be made.
    int CopyDisplayedFrame(bool smoothChroma);
    void ClearDisplayedFrame();
    // The display step of one frame under the frame lock, then the new-frame mark set.
    void DisplayUnderLock(BYTE* frame, int width, int height);
    // One frame of the driver for a frame request: the stream started for it when no view runs
    // (and stopped again when none came), the soft trigger in fast capture. 0 with the frame in
    // *reply, 32 fast capture not armed or 200 refusals, 13 no valid frame in time.
    int WaitDriverFrame(struct PixusbFrameAddress* reply);
    void FillFrameHooks(pixlynx::pipeline::FrameHooks& hooks);
    // The frame's settings and tables from the device's fields (gains receives the tables).
    void FillFrameState(pixlynx::pipeline::FrameSettings& settings,
                        pixlynx::pipeline::FrameTables& tables,
                        pixlynx::pipeline::BayerGainTables& gains);
    // The frame pipeline object of a thread, created for the sensor size on first use.
    bool EnsurePipeline(std::unique_ptr<pixlynx::pipeline::FramePipeline>& pipeline);
    // step(pipeline, settings, tables, hooks) on a thread's pipeline with the frame's state from
    // the device's fields; nothing when the pipeline cannot be made.
    template <class Step>
    void RunFramePipeline(std::unique_ptr<pixlynx::pipeline::FramePipeline>& pipeline, Step step);
    // GetFrame's steps before and after the frame goes back to the driver.
    void ConvertFetchedFrame(BYTE* raw, int width, int height, bool wantRgb);
    void FinishFetchedFrame(int width, int height);
    // Whether a frame read from the driver for a frame request takes the stripe eraser's
    // per-channel plane offsets after its sharpness step; true here.
    virtual bool FetchedFramesTakePlaneOffsets() const { return true; }
    // The auto-exposure and white-balance steps of the display pipeline (their own file).
    void AddAdjustmentHooks(pixlynx::pipeline::FrameHooks& hooks);
    // For a model's own frame order: the bad-pixel step on the raw frame with what a calibration
    // frame asks carried out (gains receives the frame's colour gain tables), and the
    // white-balance statistics of a display step: in colour mode 1 once the hardware balance is
    // done, in the others at once; the request (and the done mark) are cleared.
    void CorrectBadPixelsStep(BYTE* raw, int width, int height,
                              pixlynx::pipeline::BayerGainTables& gains);
    void MeasureWhiteBalanceStep(const BYTE* raw, int width, int height);
    void RecordFrame(int width, int height);
    // The converted next frame of a snapshot export: 4 for a lost camera, else GetFrame's code
    // (a null raw-frame pointer takes buffer).
    int FetchSnapshotFrame(HANDLE hDevice, BYTE** rawFrame, BYTE* buffer);
    // The output RGB buffer to the caller, rows reversed with bottomUp.
    int CopyOutput(BYTE* rgb, int bottomUp);
    // The display picture saved under name, as JPEG or bitmap as the trigger request asked.
    void SaveDisplaySnapshot(const std::wstring& name);
    // The triggered snapshot of the model classes with a file counter of their own: saved only
    // in trigger mode with the trigger request armed, numbered by *counter (then counted on).
    void SaveArmedSnapshot(int* counter);
    // The same with a counter that the cameras of a model share.
    void SaveArmedSnapshot(std::atomic<int>& counter);

    pixlynx::capture::CaptureWorker m_CaptureWorker;
    pixlynx::capture::FrameRateMeter m_FrameRate;
    pixlynx::capture::DisplayThrottle m_DisplayThrottle;
    pixlynx::capture::DisplaySurface m_Display;
    pixlynx::capture::AviRecorder m_Recorder;
    pixlynx::capture::HostCallback<FrameCallback> m_FrameCallback;
    pixlynx::capture::HostCallback<UserDrawCallback> m_UserDrawCallback;
    std::unique_ptr<pixlynx::pipeline::FramePipeline> m_DisplayPipeline; // capture thread
    std::unique_ptr<pixlynx::pipeline::FramePipeline> m_FetchPipeline;   // frame requests
    std::atomic<int> m_nLiveGeneration{0};
    std::atomic<int> m_bRunFlag{0}; // the capture thread loops while set
    std::atomic<int> m_bDisplayThisFrame{1};
    std::atomic<int> m_bPause{0};
    // The steps of the live display that a model's own display worker may leave out; set by its
    // constructor, read on the capture thread.
    struct DisplaySteps {
        bool pause = true;        // a paused view passes no frame to DisplayFrame
        bool interval = true;     // drawing waits for the display interval
        bool userDrawCall = true; // the user-draw callback runs after each frame
    };
    DisplaySteps m_DisplaySteps;
    std::atomic<int> m_nDigitalGain{0};
    std::atomic<int> m_nFramesPerTransfer{1};
    std::atomic<int> m_bExternalFrame{0};
    std::atomic<int> m_bDirectRequest{0};
    std::atomic<int> m_bShowVideo{1};
    std::atomic<int> m_bAutoMark{1};
    std::atomic<int> m_bSnapshotArmed{0};
    int m_bSnapshotJpeg = 0;
    int m_nSnapshotQuality = 0;
    std::wstring m_strSnapshotPrefix;
    int m_nLastExposureTime = 0;
    std::mutex m_FrameReadyLock;
    std::condition_variable m_FrameReadyChanged;
    // The size the driver's frame ring was last allocated for (0 x 0 while there is none);
    // ControlStream keeps it.
    int m_nRingWidth = 0;
    int m_nRingHeight = 0;
    // ==== end of the capture block ===========================================================

    // Identity.
    int m_nDeviceType = 0;
    int m_bMono = 0;
    int m_nVariant = 0;

    // Sensor and limits.
    int m_nMaxWidth = 2592;
    int m_nMaxHeight = 1944;
    int m_nExposureLimit = 4000;
    int m_nFrameTimeout = 1000;
    int m_nBitsPerSample = 8;

    // Driver channel.
    HANDLE m_hDevice = nullptr; // the open driver device (overlapped I/O)
    HANDLE m_hKey = nullptr;    // the camera's handle as the host knows it
    HANDLE m_hEvent = nullptr;  // auto-reset event of the frame requests
    int m_nInterfaceCount = 0;
    std::atomic<BOOL> m_bLost{FALSE}; // written by the library's message thread
    BOOL m_bSmallBuffer = FALSE;
    BOOL m_bRingAtCurrentSize = TRUE;
    std::array<BYTE, pixlynx::device::FRIENDLY_NAME_SIZE> m_FriendlyName{};
    std::wstring m_strInstanceId;

    // Running state.
    BOOL m_bCapturing = FALSE;
    BOOL m_bViewing = FALSE;
    BOOL m_bFastCapture = FALSE;
    BOOL m_bFastCaptureArmed = FALSE;
    BOOL m_bRecording = FALSE;
    std::atomic<BOOL> m_bSkipNextFrame{FALSE}; // set by the host, cleared by the capture thread
    BOOL m_bFrameReady = FALSE;
    BOOL m_bAutoExposure = FALSE;
    int m_nCaptureGeneration = 0;
    int m_nDisplayInterval = 10;
    HWND m_hWnd = nullptr;

    // Capture settings.
    CapInfo m_CapInfo{};
    int m_nReqWidth = 0;
    int m_nReqHeight = 0;
    BYTE m_nCallerBit0 = 0;
    int m_nOutWidth = 0;
    int m_nOutHeight = 0;
    int m_nPixelCount = 0;
    int m_nZoomMode = 0;
    int m_nExposureUnit = 0;
    int m_nExposureTime = 0;
    int m_nGlobalGain = 32;
    int m_nGainR = 8;
    int m_nGainG = 8;
    int m_nGainB = 8;
    int m_nGainValueR = 500;
    int m_nGainValueG = 500;
    int m_nGainValueB = 500;
    int m_nMinGain = 8;
    int m_nMaxGain = 20;
    int m_nGainCode = 0;
    BOOL m_bOffCenter = FALSE;
    BOOL m_bFirstApply = FALSE;
    int m_nPixelClock = 1;
    int m_nHBlank = 0;
    int m_nVBlank = 0;
    int m_nHBlankDefault = 0;
    int m_nVBlankDefault = 0;
    int m_nExposureDelay = 0;
    int m_nReadMode = 0;
    int m_nReadModeDefault = 0;
    std::array<WORD, 4> m_RegisterPairs{};
    std::atomic<int> m_bTriggerMode{0}; // set by the host, read by the capture thread
    std::atomic<int> m_bHDR{0};         // set by the host, read by the capture thread
    BOOL m_bMCShow = FALSE;
    int m_nMCX = 0;
    int m_nMCY = 0;
    int m_nMCWidth = 0;
    int m_nMCHeight = 0;
    std::array<std::array<BYTE, 256>, 3> m_GainTables{};

    // Pipeline state.
    int m_nColorMode = 0;
    int m_nPrevColorMode = 0;
    int m_nBitCount = 24;
    int m_nFlipMode = 0;
    // The colour-adjust setting: set by the host, read by the capture thread.
    std::atomic<int> m_nBayerFilter{0};
    std::atomic<int> m_bAWBRunning{0}; // set by the host, cleared by the capture thread
    int m_bCrosstalkFix = 0;
    BYTE m_nLightLevel = 32;
    int m_bHighLight = 0;
    int m_nMirrorLeft = 0;
    int m_nMirrorRight = 0;
    int m_nMirrorBottom = 0;
    int m_nMirrorTop = 0;
    int m_bStripeErasure = 0;

    // Colour matrix, contrast, saturation and gamma; flat field; bad points (each guards
    // itself, so setters may run while frames are converted).
    pixlynx::pipeline::ColorToneState m_ColorTone;
    pixlynx::pipeline::LightAvgTable m_LightAvg;
    pixlynx::pipeline::DefectCorrection m_Defects;
    // The Bayer-domain filter state the interpolating colour modes run with.
    pixlynx::pipeline::BayerSettings m_BayerSettings;
    // The camera's Bayer steps; set only by constructors.
    const pixlynx::pipeline::BayerSteps* m_pBayerSteps = &pixlynx::pipeline::BaseBayerSteps();
    std::shared_ptr<pixlynx::pipeline::StripPool> m_stripPool =
        pixlynx::pipeline::SharedStripPool();
    // The sharpness level with its three planes (plane lock inside) and the clear-view flag.
    pixlynx::pipeline::SharpnessFilter m_Sharpness;
    std::atomic<int> m_bClearView{0};
    // Stripe erasure: the measure, remeasure and apply requests with the offset planes.
    pixlynx::pipeline::StripeEraser m_Stripes;
    // Added to the defect positions sent to the camera (0 here; some models set them).
    int m_nDefectOffsetX = 0;
    int m_nDefectOffsetY = 0;
    // The capture settings a bad-pixel calibration saved (guarded by the command lock).
    CapInfo m_CalibrationSaved{};

    // Buffers.
    std::array<pixlynx::device::DeviceBuffer, 3> m_RotationBuffers;
    pixlynx::device::DeviceBuffer m_OutputRgb;
    pixlynx::device::DeviceBuffer m_SpareRaw;
    pixlynx::device::DeviceBuffer m_CropBuffer;
    pixlynx::device::DeviceBuffer m_DisplayRgb;
    pixlynx::device::DeviceBuffer m_WorkRgb;
    std::array<pixlynx::device::DeviceBuffer, 4> m_RowWork;
    std::array<pixlynx::device::DeviceBuffer, 8> m_PlaneWork;
    pixlynx::device::DeviceBuffer m_MCBuffer;
    pixlynx::device::DeviceBuffer m_BitmapInfo;

    // Command channel.
    CommandBlock m_Template = pixlynx::protocol::ControlTemplate();
    std::array<BYTE, pixlynx::device::EEPROM_USER_SIZE> m_EepromCache{};
    bool m_bEepromCached = false;
    std::array<bool, pixlynx::device::EEPROM_BLOCK_COUNT> m_EepromBlockCached{};

    // ==== Auto exposure, white balance and hot-plug state =====================================
    // The port through which Exposure() reads and changes this object's settings; the
    // settings thread of Exposure() is joined by Close.
    class ExposurePort;
    struct ExposurePortDeleter {
        void operator()(ExposurePort* port) const;
    };
    ExposurePort* NewExposurePort();
    pixlynx::exposure::IExposureCamera& ExposureCamera();
    std::unique_ptr<ExposurePort, ExposurePortDeleter> m_pExposurePort{NewExposurePort()};
    pixlynx::exposure::CExposureControl m_Exposure{ExposureCamera()};
    std::mutex m_DeviceEventLock;
    DeviceEventCallback m_pDeviceEvent = nullptr;
    void* m_pDeviceEventContext = nullptr;
    // ==== end of the exposure and hot-plug state =============================================

    // ==== Focus scan and firmware download state ==============================================
    // The saving thread's loop: files saved behind the collecting until every stored frame is
    // written.
    void FocusSaveLoop();
    // One stored frame converted and written as the scan's file format; true when written.
    bool SaveFocusFrame(BYTE* raw, const pixlynx::device::FocusRing::Frame& frame, BYTE* rgb);
    // One chunk packet sent, tried again while the flag is set until it has failed 4 times.
    // Stopped: the download was stopped between two failed attempts (the loop then ends at its
    // flag check).
    enum class ChunkSend { Sent, Failed, Stopped };
    ChunkSend SendFirmwareChunk(CommandBlock* packet);
    // How a download's packets look and end: the start packet, the end packet sent at the end
    // and after a failed chunk (none: no end packet), the chunk packet of a number (1 on) and
    // the packet bytes of the chunk, the most chunks sent, and whether the progress reports
    // each chunk's own bytes rather than the bytes so far.
    struct FirmwareForm {
        CommandBlock start{};
        std::optional<CommandBlock> end;
        std::function<CommandBlock(uint32_t number, const pixlynx::protocol::EepromData& data)>
            chunk;
        size_t maxChunks = 0;
        bool chunkProgress = false;
    };
    // The download of the checked image in that form; 0 at the end of the image, after the
    // most chunks or a stop, -1 after a chunk failed 4 times.
    int DownloadFirmware(const FirmwareForm& form);
    void ReportFirmwareProgress(size_t bytes, int result);
    // Close: the collecting and the saving thread end (joined), the ring is freed and the AF
    // callbacks are forgotten; the download flag is cleared and the firmware thread joined.
    void StopFocusScan();
    void StopDeviceProgram();

    pixlynx::device::FocusRing m_FocusRing;
    // Set by SetAF_Param before the saving thread starts, read by it.
    std::wstring m_strFocusPrefix;
    int m_nFocusFormat = 1; // 0 BMP, 1 JPEG, other values save nothing
    pixlynx::capture::HostCallback<AFCallback> m_AFCallback;
    pixlynx::capture::HostCallback<AFStateCallback> m_AFStateCallback;
    pixlynx::capture::CaptureWorker m_FocusSaver;
    // The firmware path, the image read from it (set before the thread starts), the download
    // flag and the thread's last result.
    std::wstring m_strFirmwarePath = L"qm300cut.iic";
    std::vector<BYTE> m_FirmwareImage;
    std::atomic<int> m_bFirmwareRunning{0};
    std::atomic<int> m_nFirmwareResult{1};
    pixlynx::capture::CaptureWorker m_FirmwareWorker;
    // ==== end of the focus-scan and firmware state ============================================

private:
    std::recursive_mutex m_commandLock;
    std::shared_ptr<std::recursive_mutex> m_frameLock;
};
