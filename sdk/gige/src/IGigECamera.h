// IGigECamera, the base of every camera model class: one object per camera found by
// discovery, created by its adapter, registered in the camera manager and deleted by
// QMGE_UnInitialize. It holds everything that does not depend on the sensor: the camera's
// addressing data, its frame buffers and trigger ring, the display, the callbacks, recording,
// the crop region, the software image settings with their CImageAlgorithm, and the camera
// registers common to the family. Sensor set-up and the sensor settings belong to the model
// classes (each family root implements every one, answering kNotSupported (17) where its model
// has no such setting); the base gives the operations that every model shares one body
// (InitModel, OpenControl, CloseControl, StartStream, StopStream, SetCameraIP, IPConfig) and,
// for the models that send 16-bit pixels, the wide frame path (IGigECameraWide.cpp).
//
// The virtual operations keep the order of the camera family's interface; a model appends its
// own after the last one. The bodies are split by concern: IGigECamera.cpp (life cycle,
// buffers, software settings), IGigECameraStream.cpp (the shared model bodies),
// IGigECameraFrames.cpp (live, trigger and fast paths, taking frames), IGigECameraDisplay.cpp,
// IGigECameraRegisters.cpp, IGigECameraFiles.cpp (pictures and movies),
// IGigECameraMaintenance.cpp (firmware, EEPROM, serial number) and IGigECameraBadPixels.cpp.
//
// Threads. The host's threads call the operations. The adapter's read thread calls the Push*
// entry points: the live path converts, hands over, displays and records each frame there
// under the processing lock (recursive, so a frame callback may take a frame copy); the frame
// and user-draw callbacks run on that thread. Trigger workers (at most 51 at a time) convert
// under the trigger lock and call the trigger callback with no lock held. Every conversion
// also holds the conversion lock, so the image algorithm works on one frame at a time. The
// AVI lock serialises movie appends and the closing of the movie. Flags, counters and the
// settings the frame threads read are atomics; the callbacks and the crop region are read as
// one snapshot under their own lock; the trigger ring's positions are under the trigger lock.
// Geometry and buffers change only while the camera does not stream.
#pragma once

#include "CImageAlgorithm.h"
#include "CropRegion.h"
#include "FrameBuffer.h"
#include "GigERecords.h"
#include "NetlynxCodes.h"

#include "netlynx/Netlynx.h"
#include "win32/gdi.h"
#include "win32/vfw.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

class CAviWriter;

namespace netlynx {

class CNIC;

// A bad-pixel list entry, in memory and in the file (little-endian there): sensor coordinates.
struct BadPixel {
    WORD x;
    WORD y;
};
static_assert(sizeof(BadPixel) == 4);

class IGigECamera : public IImageAlgorithmCamera {
public:
    static constexpr int kMaxTriggerWorkers = 51;
    static constexpr int kMaxBadPixels = 1000000;
    static constexpr DWORD kSplitBytes = 0xF9999999u;

    IGigECamera(CNIC* adapter, std::span<const BYTE, kDiscoveryRecordSize> record);
    // Stops a running stream and frees every buffer (FreeBuffers), then the locks.
    ~IGigECamera() override;
    IGigECamera(const IGigECamera&) = delete;
    IGigECamera& operator=(const IGigECamera&) = delete;

    // The interface, in slot order.
    virtual int FreeBuffers();
    virtual int InitModel();
    virtual int AllocBuffers();
    virtual int ReleaseBuffers();
    virtual int SetupDisplay(HWND window);
    virtual int ApplyStartupRegisters() = 0;
    virtual int ConvertFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch);
    virtual int DeliverFrame(BYTE* image, int width, int height);
    virtual int TriggerFrameThread();
    virtual int SetPacketSize(int size);
    virtual int StartStream();
    virtual int StopStream();
    virtual int OpenControl();
    virtual int CloseControl();
    virtual int InitCamera(HWND window);
    virtual int UnInitCamera();
    virtual int LiveStart();
    virtual int LiveStop();
    virtual int ResetCameraPort(WORD port);
    int SetExposure(int value) override = 0;
    virtual int SetGainR(int gain) = 0;
    virtual int SetGainG(int gain) = 0;
    virtual int SetGainB(int gain) = 0;
    virtual int SetGain_A(int gain) = 0;
    virtual int SetResolution(int width, int height) = 0;
    virtual int SetOffsetH(int offset) = 0;
    virtual int SetOffsetV(int offset) = 0;
    virtual int GetCameraFrameRate(float* fps);
    virtual int GetNICFrameRate(float* fps);
    virtual int SetVideoWindowPos(int x, int y, int width, int height);
    virtual int EnableAE(int flag) = 0;
    virtual int EnableAG(int flag) = 0;
    virtual int SetColorMode(int mode);
    virtual int SetFlipMode(int mode) = 0;
    virtual int SetZoomMode(int mode) = 0;
    virtual int SetExpMode(int mode) = 0;
    virtual int SetCapMode(int mode) = 0;
    virtual int SetSpeedMode(int mode) = 0;
    virtual int SetFrameCallBack(GigEFrameCallBackProc callback, void* user);
    virtual int GetFrame(BYTE* buffer);
    virtual int GetFrameNow(BYTE* buffer);
    virtual int GetFrameToImage(LPCWSTR fileName, int type, int unused1, int unused2);
    virtual int SetCameraIP(DWORD ip, DWORD mask, DWORD gateway);
    virtual int IPConfig(int value);
    virtual int GetCameraInfo(BYTE* record);
    virtual int SetContrast(int value);
    virtual int GetCameraPort(WORD* port);
    virtual int SetFlashState(int on, int level) = 0;
    virtual int SetTriggerState(int state, GigEFrameCallBackProc callback, void* user);
    virtual int SetDoAE(int on, int marker, GigEAutoAdjustDoneProc callback, void* context);
    virtual int SetDoAWB(int apply, int measure, GigEAutoAdjustDoneProc callback, void* context);
    virtual int ExposureToRegister(int exposure);
    int RegisterToExposure(int registerValue) override;
    virtual int SetMacAddr(DWORD value);
    virtual int SetDhcpEnable(int flag);
    virtual int GetCameraType(int* type);
    virtual int EnableAcquisitionFrameRate(int flag);
    virtual int SetAcquisitionFrameRate(float fps);
    virtual int SetTriggerDitherTime(int value);
    virtual int FrameRateToTicks(float fps);
    virtual float TicksToFrameRate(int ticks);
    virtual int IsNewVersionDevice();
    virtual int LoadValue();
    virtual int GetCurWidth(int* value);
    virtual int GetCurHeight(int* value);
    virtual int GetZoomMode(int* value);
    virtual int GetHOffset(int* value);
    virtual int GetVOffset(int* value);
    virtual int GetRGain(int* value);
    virtual int GetGGain(int* value);
    virtual int GetBGain(int* value);
    virtual int GetAllGain(int* value);
    virtual int GetAnalogGain(int* value);
    virtual int GetAWB(int* value);
    virtual int GetHDR(int* value);
    virtual int GetAE(int* value);
    virtual int GetContrast(int* value);
    virtual int GetFlipMode(int* value);
    virtual int GetColorMode(int* value);
    virtual int GetSensorTriggerState(int* value);
    virtual int GetSensorTriggerDitherTime(int* value);
    virtual int GetSensorTriggerTime(int* value);
    virtual int GetSensorSpeedMode(int* value);
    virtual int GetSaveTriggerTime(float* value);
    virtual int GetTriggerAuto(int* value);
    virtual int GetTriggerDelayTime(int* value);
    virtual int SaveAllArgs();
    virtual int GetNicPackageSize(int* size);
    virtual int RecordFrame(int width, int height, BYTE* image, int bits);
    virtual int Capture(int start, LPCWSTR fileName, int rememberName);
    virtual int SelectAviCompressor(int unused);
    virtual int SetAviCompressor(DWORD fourcc);
    virtual int GetExposure(int* value);
    virtual int SetTriggerMode(int mode);
    virtual int GetTriggerMode(int* mode);
    virtual int SetPackageDelayTime(int delay);
    virtual int GetPackageDelayTime(int* delay);
    virtual int SetWatchdogState(int flag);
    virtual int GetWatchdogState(int* flag);
    virtual int SetIO(int line, int level);
    virtual int GetIO(int line, int* level);
    virtual int SetTriggerDelayTime(float delay);
    virtual int SoftTrigger();
    virtual int HDR_Enable(int flag);
    virtual int MCResolutionShow(int flag);
    virtual int IsMCResolutionShow(int* flag);
    virtual int SetMCResolution(int x, int y, int width, int height);
    virtual int GetMCResolution(int* x, int* y, int* width, int* height);
    virtual int SetValidBitsOff(int value) = 0;
    virtual int AEParam(int continuous, int target);
    virtual int SetColorModeFlag(int flag);
    virtual int UpdateProgramThread();
    virtual int CapFastMode(int flag);
    virtual int SetDoAutoCorrection() = 0;
    virtual int SetDoCorrecting(int value) = 0;
    virtual int SetSharpness(int value);
    virtual int GetSharpness(int* value);
    virtual int SetHBlank(int value) = 0;
    virtual int SetAutoTrigger(int flag) = 0;
    virtual int SetAutoTriggerTime(int value) = 0;
    virtual int SetAnalogGain(int value) = 0;
    virtual int SetHDR(int value) = 0;
    virtual int SetHardContrast(int value) = 0;
    virtual int SetSerialNumber(const BYTE* serial);
    virtual int GetSerialNumber(BYTE* serial);
    virtual int GetVideoMode(int* mode);
    virtual int SetVideoMode(int mode);

    // Operations of the base that the interface reaches.
    int WriterRegister(DWORD address, DWORD value);
    int ReadRegister(DWORD address, DWORD* value);
    int SetNewHwnd(HWND window);
    int SetPackageSize(int size);
    int UpdateDeviceProgram(int flag, LPCWSTR fileName, DWORD deviceId);
    int GetAWBVal(int* r, int* g, int* b);
    int ReSetAWBVal(int r, int g, int b);
    int SetSaturation(int value);
    int GetSaturation(int* value);
    int SetGamma(int value);
    int GetGamma(int* value);
    int PixelCalibration();
    int PixelCalibrationHard();
    int SetFlashMode(int mode);
    int SetBULBMode(int flag);
    int SetDither(int flag);
    int SetBadFrameABS(int value);
    int SetDoAWBInRegion(int apply, int measure, GigEAutoAdjustDoneProc callback, void* context,
                         int x1, int y1, int x2, int y2);
    int SetDoAEInRegion(int on, int marker, GigEAutoAdjustDoneProc callback, void* context, int x1,
                        int y1, int x2, int y2);
    int SetLostFrameCount(int unused, int* count);
    int EEProm_Set(const BYTE* block);
    int EEProm_Get(BYTE* block);
    int EEProm_SetByte(int offset, int count, const BYTE* bytes);
    int EEProm_GetByte(int offset, int count, BYTE* bytes);
    int UserDrawCallBack(GigEUserDrawProc callback, void* user);
    int GetHBlank(int* value);
    int SetCopyMemoryAdd(BYTE* buffer);
    int SetFreezeMode(int flag);
    int LoadBadPixelFile();

    // Entry points of the adapter's frame dispatch, on its read thread (PushSnapFrame: on the
    // fast-capture caller's thread): frame is one whole driver frame of size bytes, its header
    // area first; the camera works on the image in place. A frame shorter than the camera's
    // raw frame is dropped.
    virtual int PushLiveFrame(BYTE* frame, DWORD size);
    virtual int PushTriggerFrame(const BYTE* frame, DWORD size);
    virtual int PushSnapFrame(const BYTE* frame, DWORD size);

    // For the camera manager, the adapter and the image algorithm.
    int GetIndex() const { return m_index; }
    int SetStreamPort(WORD port);
    WORD StreamPort() const { return m_streamPort.load(); }
    WORD PacketSize() const { return m_packetSize.load(); }
    WORD PayloadPerPacket() const { return m_payloadPerPacket.load(); }
    DWORD FrameReadSize() const { return m_frameReadSize; }
    // The size of each raw-frame buffer of the trigger ring (0 before AllocBuffers).
    size_t RawFrameBufferBytes() const;
    bool DispatchReady() const { return m_dispatchReady.load(); }
    int TriggerState() const { return m_triggerState.load(); }
    int CaptureModeWord() const { return m_captureMode.load(); }
    bool Streaming() const { return m_streaming.load(); }
    bool Live() const { return m_live.load(); }
    bool ControlHeld() const { return m_control.load(); }
    int TriggerWorkers() const { return m_triggerWorkers.load(); }
    CNIC* Adapter() const { return m_adapter; }
    const AddressingHeader& Addressing() const { return m_addressing; }
    CImageAlgorithm& Algorithm() { return m_algorithm; }
    DWORD CameraTypeId() const override { return m_typeId; }
    int MonoSmoothingFlag() const override { return m_monoSmoothing; }
    int OutputWidth() const { return m_outputWidth.load(); }
    int OutputHeight() const { return m_outputHeight.load(); }
    int OutputBits() const { return m_outputBits.load(); }
    // The display's bitmap header (BITMAPINFOHEADER and a grey palette), null before
    // SetupDisplay.
    const BITMAPINFOHEADER* BitmapHeader() const;
    std::wstring BadPixelFileName() const;
    int BadPixelCount() const { return m_badPixelCount.load(); }
    // The movie writer's split size; tests cross it with small movies.
    void SetSplitBytesForTesting(DWORD bytes) { m_splitBytes.store(bytes); }
    std::wstring MovieFileName() const;

protected:
    // The guards of the operations that talk to the camera: 35 without adapter, 48 without
    // control, else 0.
    int CheckAdapter() const;
    int CheckControl() const;
    // Register access with the addresses and values in host order.
    int WriteReg(DWORD address, DWORD value);
    int WriteRegs(const DWORD* addresses, const DWORD* values, int count);
    int ReadReg(DWORD address, DWORD* value);
    // A write, once more when the first fails; a read likewise.
    int WriteRegTwice(DWORD address, DWORD value);
    int ReadRegTwice(DWORD address, DWORD* value);

    // Parts of StartStream that differ between the models: the stored settings written again
    // before the stream is added (each model's order; none in the base), and what the
    // generic register map writes just before it.
    virtual int ReapplySettings() { return kOk; }
    virtual int BeforeAddStream() { return kOk; }
    // After the stream is added, before the stream channel is programmed.
    virtual void BeforeStreamChannel() {}
    // What StopStream reports of the acquisition-off write and the stream deletion.
    virtual int StopResult(int stopped, int deleted) const { return stopped | deleted; }
    // The width the stream request carries: the output width, twice that for the 16-bit
    // pixels of colour mode 4.
    int StreamWidth() const { return m_colorMode == 4 ? m_outputWidth * 2 : m_outputWidth.load(); }
    // Bytes per raw pixel of the camera's frames; every raw-frame buffer holds a whole sensor
    // of them and the raw margin.
    virtual int RawPixelBytes() const { return 1; }
    size_t RawBufferBytes() const
    {
        return static_cast<size_t>(m_maxWidth) * m_maxHeight * RawPixelBytes() + m_rawMargin;
    }

    // The device-version class the firmware's memory writes are made for.
    virtual int FirmwareWriteClass() const { return m_deviceVersion; }
    // A word of the parameter block LoadValue read.
    DWORD ParameterWord(int word) const { return m_parameterBlock[static_cast<size_t>(word)]; }

    // The wide frame path of the models that send 16-bit pixels in colour mode 4. Which of the
    // raw-frame steps such a model runs.
    struct WideSteps {
        bool badPixels = false;    // the bad-pixel step, in every mode
        bool correctBayer = false; // the Bayer correction outside colour mode 4
    };
    int ConvertWideFrame(BYTE* raw, int width, int height, BYTE* out, BYTE* scratch,
                         const WideSteps& steps);
    // The frame callback also outside live video; in colour mode 4 the window shows the 8-bit
    // copy made in displayCopy (half the wide raw size).
    int DeliverWideFrame(BYTE* image, int width, int height, BYTE* displayCopy);
    // StartStream without fast capture mode and without re-application: the variant of the
    // models that know no fast mode.
    int StartPlainStream();
    int BeginStream(bool withFastMode);
    // Registers the stream at the adapter, programs the stream channel and starts acquisition;
    // the first failure stops it (with the stream deleted again).
    int OpenStreamChannel(bool fast);
    int StopStreamChannel();
    std::array<BYTE, 10> StreamRequest(int width, int height) const;

    // Sets the output geometry the conversion and the display use.
    void SetOutputSize(int width, int height);
    // Start-up values of a model: the sensor size (region and output start equal to it) with
    // the frame read size for pixelBytes per pixel; the type id, sensor kind and colour mode;
    // the Bayer phase of the demosaic and of the statistics.
    void SetStartupSensor(int width, int height, int pixelBytes)
    {
        m_maxWidth = width;
        m_maxHeight = height;
        m_rawWidth = width;
        m_rawHeight = height;
        SetOutputSize(width, height);
        m_frameReadSize = static_cast<DWORD>(width) * height * pixelBytes + m_rawMargin;
    }
    void SetStartupKind(DWORD typeId, int kind, int colorMode)
    {
        m_typeId = typeId;
        m_sensorKind = kind;
        m_algorithm.SetSensorKind(kind);
        m_colorMode = colorMode;
    }
    void SetBayerPhase(int phase)
    {
        m_algorithm.SetDemosaicPhase(phase);
        m_algorithm.SetStatisticsPhase(phase);
    }
    int ResizeDisplay(int width, int height, int bits, HWND window);
    HWND DisplayWindow() const { return m_display.window; }
    // A flip the conversion makes: 35 and 48 first, 20 for a mode outside 0..5 with nothing
    // stored; else the mode stored with the demosaic phase phases[mode], the display resized,
    // the stream stopped around it.
    int SetSoftwareFlip(int mode, const std::array<int, 6>& phases);
    // Stops the stream when it runs; ResumeStream starts it again when it ran.
    bool PauseStream();
    void ResumeStream(bool wasStreaming);

    static int NotSupported(...) { return kNotSupported; }
    // The guarded form of an unsupported operation: 35 or 48 first, then 17.
    int GuardedNotSupported() const
    {
        const int guard = CheckControl();
        return guard != kOk ? guard : kNotSupported;
    }

    CNIC* const m_adapter;
    const int m_index;
    std::array<BYTE, kDiscoveryRecordSize> m_record{};
    AddressingHeader m_addressing{};
    CImageAlgorithm m_algorithm;

    // Identity and geometry, set by the model's constructor.
    DWORD m_typeId = 0;
    int m_sensorKind = 0;
    int m_deviceVersion = 0;
    int m_maxWidth = 0;
    int m_maxHeight = 0;
    double m_pixelClock = 27.0;
    int m_flipInConversion = 0;
    int m_monoSmoothing = 0;
    DWORD m_frameReadSize = 0;
    DWORD m_rawMargin = 16384;
    int m_horizontalOffset = 0;
    int m_verticalOffset = 0;
    int m_horizontalMargin = 0; // the sensor margins the offset registers add
    int m_verticalMargin = 0;
    std::atomic<int> m_rawWidth{0};
    std::atomic<int> m_rawHeight{0};
    std::atomic<int> m_outputWidth{0};
    std::atomic<int> m_outputHeight{0};
    std::atomic<int> m_outputBits{8};
    std::atomic<int> m_rawFrameBytes{0};

    // Settings the models store and write again at the stream start.
    std::atomic<int> m_exposure{1000};
    int m_globalGain = 32;
    int m_redGain = 8;
    int m_greenGain = 8;
    int m_blueGain = 8;
    int m_zoomMode = 0;
    std::atomic<int> m_captureMode{1};
    int m_speedMode = 0;
    int m_exposureRangeFlag = 0;
    int m_videoModeWord = 16;
    int m_horizontalBlank = 0;
    std::atomic<int> m_colorMode{3};
    std::atomic<int> m_flipMode{0};

    // Stream state.
    std::atomic<bool> m_control{false};
    std::atomic<bool> m_streaming{false};
    std::atomic<bool> m_live{false};
    std::atomic<bool> m_dispatchReady{false};
    std::atomic<bool> m_fastMode{false};
    std::atomic<bool> m_fastStreamReady{false};
    std::atomic<bool> m_snapReady{false};
    std::atomic<int> m_triggerState{0};

private:
    struct Callbacks {
        GigEFrameCallBackProc frame = nullptr;
        void* frameUser = nullptr;
        GigEFrameCallBackProc trigger = nullptr;
        void* triggerUser = nullptr;
        GigEUserDrawProc userDraw = nullptr;
        void* userDrawUser = nullptr;
        BYTE* copyTarget = nullptr;
    };
    struct CropState {
        bool on = false;
        CropRect rect;
    };
    struct DisplayState {
        HWND window = nullptr;
        HDC dc = nullptr;
        HDRAWDIB drawDib = nullptr;
    };

    // IGigECamera.cpp
    void FreeFrameBuffers();
    void WaitForTriggerWorkers();
    Callbacks CallbackSnapshot() const;

    // IGigECameraFrames.cpp
    bool FrameFits(DWORD size) const;
    void ProcessLiveFrame(BYTE* raw);
    // The frame callback's step of DeliverFrame (crop region, copy target, frame info); the
    // rectangle shown.
    MappedCrop HandToFrameCallback(const Callbacks& callbacks, BYTE* image, int width, int height,
                                   bool requireLive);
    void ShowFrame(const Callbacks& callbacks, BYTE* image, const MappedCrop& rect);
    void CountProcessedFrame();
    void RunTriggerWorker();
    void ConvertTriggerFrame(BYTE* out);
    void HandToTriggerCallback(const Callbacks& callbacks, BYTE* image, int width, int height,
                               int bits);
    int TakeFastFrame();
    bool WaitFrameReady();
    void CopyOutput(BYTE* buffer);
    bool LinkTwoTriggerBuffers();
    static DWORD WINAPI TriggerThreadProc(LPVOID self);

    // IGigECameraDisplay.cpp
    void FillBitmapHeader(int width, int height, int bits);
    void BindWindow(HWND window);
    void ReleaseWindowDc();
    void DrawOutput(BYTE* image, const MappedCrop& rect);

    // IGigECameraRegisters.cpp
    int ReadModifyWrite(DWORD address, DWORD clear, DWORD set);
    int ReadParameterWord(int word, int* value) const;
    int ReadVideoMode();
    // x1, y1, x2, y2 of the measuring region.
    static std::array<int, 4> MeasuringRegion(int x1, int y1, int x2, int y2, int width,
                                              int height);

    // IGigECameraFiles.cpp
    int StartMovie(LPCWSTR fileName, int rememberName);
    void StopMovie();
    void SplitMovie();

    // IGigECameraMaintenance.cpp
    int WriteBlock(DWORD address, const BYTE* bytes, int byteCount);
    int ReadBlockBytes(DWORD address, BYTE* bytes, int byteCount);
    static DWORD WINAPI FirmwareThreadProc(LPVOID self);

    // IGigECameraBadPixels.cpp
    void BadPixelHook(BYTE* raw, int width, int height);
    void DetectBadPixels(const BYTE* raw, int width, int height);
    void UploadBadPixels();
    void WriteBadPixelFile() const;
    void CorrectBadPixels(BYTE* raw, int width, int height);

    // Stream and packet sizes.
    std::atomic<WORD> m_streamPort{0};
    std::atomic<WORD> m_packetSize{1500};
    std::atomic<WORD> m_payloadPerPacket{1464};
    int m_requestedPacketSize = 0;

    // Display.
    HANDLE m_frameEvent = nullptr;
    std::unique_ptr<BYTE[]> m_bitmapHeader; // BITMAPINFOHEADER and 256 RGBQUADs
    DisplayState m_display;                 // changes only while the camera does not stream
    std::atomic<int> m_destination[4] = {0, 0, 0, 0}; // x, y, width, height in the window
    std::atomic<bool> m_displayOff{true};

    // Frame buffers.
    FrameBuffer m_outputImage;
    FrameBuffer m_fileScratch;
    FrameBuffer m_conversionScratch; // also the crop buffer
    FrameBuffer m_snapBuffer;
    FrameBuffer m_triggerScratch;
    std::array<FrameBuffer, 3> m_triggerRing;
    int m_ringSize = 0;  // linked buffers: 0, 2 or 3
    int m_ringRead = 0;  // under the trigger lock
    int m_ringWrite = 0; // under the trigger lock
    std::array<FrameBuffer, 3> m_sharpenBuffers;
    std::atomic<bool> m_sharpenReady{false};

    // Callbacks, crop region and frame flags.
    mutable std::mutex m_callbackLock;
    Callbacks m_callbacks;
    mutable std::mutex m_cropLock;
    CropState m_crop;
    std::atomic<bool> m_freeze{false};
    std::atomic<bool> m_frameReady{false};
    std::mutex m_frameReadyLock;
    std::condition_variable m_frameReadyChanged;

    // Software image settings.
    std::atomic<int> m_contrast{32};
    std::atomic<int> m_saturation{8};
    std::atomic<int> m_sharpness{1};

    // Rates.
    std::atomic<double> m_processedFps{0.0};
    std::atomic<DWORD> m_rateTick{0};
    std::atomic<int> m_rateCount{0};

    // Trigger workers.
    std::atomic<int> m_triggerWorkers{0};
    std::mutex m_workersLock;
    std::condition_variable m_workersDone;

    // Parameter block and the registers' stored copies.
    std::array<DWORD, 64> m_parameterBlock{};
    int m_triggerMode = 1;
    int m_flashMode = 0;
    int m_packetDelay = 0;
    int m_watchdogState = 0;
    DWORD m_outputLines = 0;
    int m_triggerDelayTicks = 0;
    int m_frameRateLimit = 0;

    // Recording.
    std::atomic<bool> m_recording{false};
    std::unique_ptr<CAviWriter> m_aviWriter; // the writer, names and counter: under the AVI lock
    std::wstring m_movieBaseName;
    std::wstring m_movieName;
    int m_splitCounter = 0;
    std::atomic<DWORD> m_splitBytes{kSplitBytes};

    // Firmware update.
    std::atomic<bool> m_firmwareRunning{false};
    std::wstring m_firmwareFile;
    DWORD m_firmwareDeviceId = 0;
    HANDLE m_firmwareThread = nullptr;

    // Bad pixels.
    FrameBuffer m_badPixels; // kMaxBadPixels entries
    std::atomic<int> m_badPixelCount{0};
    std::atomic<bool> m_badPixelArmed{false};
    std::atomic<int> m_badPixelCountdown{9};
    std::atomic<bool> m_badPixelIntoCamera{false};
    std::atomic<int> m_badPixelThreshold{20};

    // Locks.
    std::recursive_mutex m_processingLock;
    std::mutex m_triggerLock;
    mutable std::mutex m_aviLock;
    std::mutex m_conversionLock;
};

} // namespace netlynx
