// CUSBDevice: the adapter behind CTWAIN. It opens the first USB camera through the camera
// library, shows its live picture in the data source's preview window, reads and sets the
// camera's parameters by TwainParamId, grabs frames and keeps its settings in the registry
// under the key of the camera's device-type group.
//
// Records: the settings record (m_CapInfo; its word 0 holds the raw frame buffer, which the
// frame request fills) and the working copy (m_WorkCapInfo). "Apply" sends the settings record
// to the camera; for device type 22 with its horizontal offset set to the AD value for the call.
//
// Threads: bound to the thread that creates it (the data source's). The library calls the
// auto-exposure and white-balance callbacks on threads of its own; they only post their
// results to the adapter's message-only window, and the adapter's thread takes them from
// there: it updates the fields, stops the auto-exposure timer and sends WM_TWAIN_PARAM_UPDATE
// to the dialog. The timer is a timer of that window, so it too runs on the adapter's thread.
// Nothing else is shared, so there are no locks.
//
// Ownership: made by Create (RegsterKTTwain) and ended by Destroy (UnRegsterKTTwain); it owns
// its frame buffers, its window and its camera handle. The buffers live as long as the object,
// so the library may fill them until the camera is closed.
#pragma once

#include "AdapterSettings.h"
#include "DeviceGroups.h"
#include "ICameraLibrary.h"

#include "twain/CTWAIN.h"

#include "device/CapInfo.h"
#include "protocol/DeviceTypes.h"

#include "win32/types.h"

#include <string>
#include <vector>

namespace pixtwain {

// The device type that carries its AD value in the horizontal capture offset.
inline constexpr int kAdOffsetDeviceType = pixlynx::protocol::kTypeCcd140C;

// A parameter report: value in the low 16 bits, maximum in the high 16 bits.
inline LONG PackParam(long long value, long long maximum)
{
    return static_cast<LONG>((static_cast<DWORD>(value) & 0xFFFF) |
                             (static_cast<DWORD>(maximum) << 16));
}

class CUSBDevice final : public CTWAIN {
public:
    // Opens the first camera and loads the settings; null, with the registry untouched, when
    // no camera could be opened.
    static CUSBDevice* Create();
    // Saves the settings, stops the view, closes the camera and deletes the adapter. Null does
    // nothing.
    static void Destroy(CUSBDevice* device);
    // The adapter the module works for; null when there is none.
    static CUSBDevice* Current();

    void StartPreview(int x, int y, int width, int height) override;
    void StopPreview() override;
    int GetParam(TwainParamId id, LONG* value) override;
    void SetParam(TwainParamId id, LONG value) override;
    int GetGrayPalette(RGBQUAD* palette) override;
    BOOL GrabFrame(TwainFrameRequest* request) override;
    int OnScroll(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int viewHeight,
                 int viewWidth) override;
    int GetResolutionList(TwainResolution** list, int* count) override;

    // For the adapter's window and the library's callbacks.
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    static int CALLBACK ExposureDone(int exposure, int value, void* context);
    static int CALLBACK WhiteBalanceDone(int first, int second, void* context);

    // Read-only views for tests.
    const CapInfo& Settings() const { return m_CapInfo; }
    const CapInfo& WorkingCopy() const { return m_WorkCapInfo; }
    const AdapterSettings& Saved() const { return m_Settings; }
    const DeviceGroup& Group() const { return *m_pGroup; }
    int DeviceType() const { return m_nDeviceType; }
    HANDLE CameraHandle() const { return m_hCamera; }
    int SizeMode() const { return m_nSizeMode; }
    int BitDepth() const { return m_nBitDepth; }
    int RemoveNoise() const { return m_bRemoveNoise; }
    size_t FrameBufferSize() const { return m_FrameBuffer.size(); }
    size_t RawBufferSize() const { return m_RawBuffer.size(); }
    POINT DisplayOffset() const { return {m_nDisplayX, m_nDisplayY}; }
    bool TimerRunning() const { return m_nTimerPeriod != 0; }
    UINT TimerPeriod() const { return m_nTimerPeriod; }
    HWND AdapterWindow() const { return m_hWnd; }

private:
    CUSBDevice();
    ~CUSBDevice();
    CUSBDevice(const CUSBDevice&) = delete;
    CUSBDevice& operator=(const CUSBDevice&) = delete;

    ICameraLibrary& Library() const { return *m_pLibrary; }

    // ---- Construction and destruction (CUSBDevice.cpp) ----
    bool Open();
    void TakeGroup(const DeviceGroup& group);
    void ProbeGroup8();
    void AllocateBuffers();
    void SelectStoredResolution();
    void SendStartSettings();
    void SaveAndClose();

    // ---- Parameters (UsbDeviceParams.cpp) ----
    bool GetPlainParam(TwainParamId id, LONG* value) const;
    bool GetCameraParam(TwainParamId id, LONG* value) const;
    bool SetFlagParam(TwainParamId id, LONG value);
    bool SetGainParam(TwainParamId id, LONG value);
    bool SetViewParam(TwainParamId id, LONG value);
    bool SetCaptureParam(TwainParamId id, LONG value);
    void SetOffset(bool horizontal, LONG value);
    void SetOverallGain(LONG value);
    void SetSubsampling(LONG value);
    void SetSensitivity(LONG value);
    void SetRemoveNoise(LONG value);
    void SetAdValue(LONG value);
    void SetZoom(LONG value);
    void SetContinuousExposure(LONG value);
    void StartAutoExposureOnce();
    // The record for the setters that follow the stretch mode: the settings with stretch on,
    // else the working copy.
    CapInfo* StretchRecord();
    LONG OffsetReport(bool horizontal) const;

    // ---- Resolution, colour, flip (UsbDeviceView.cpp) ----
    void ChangeResolution(LONG index);
    void SetCustomWidth(LONG value);
    void SetCustomHeight(LONG value);
    void ChangeColorMode(LONG value);
    void ChangeFlip(LONG value);
    void SetStretch(LONG value);
    void SetFullScreen(LONG value);
    void StartLiveView(DWORD style, int x, int y);
    void SetVideoSize();
    void SetUpScrollBars();
    void FillPreviewBlack();
    void Focus();
    void Trace(const char* value);

    // ---- Camera calls and reports (UsbDeviceView.cpp) ----
    void Apply();
    void Apply(CapInfo* record);
    void Tell(TwainParamId id, LONG value);
    int Factor() const;

    // ---- Callbacks and timer (UsbDeviceCallbacks.cpp) ----
    bool CreateWindowForThread();
    // The callbacks post to no window of this adapter any more.
    void ForgetWindow();
    void StartTimer(UINT period);
    void StopTimer();
    void OnExposureReport(int exposure);
    void OnWhiteBalanceReport(int first, int second);
    void OnTimer();

    // ---- Scrolling (UsbDeviceScroll.cpp) ----
    // The scroll position and end of one direction, and where the position lives.
    struct ScrollAxis {
        int bar;
        DWORD* workOffset;
        DWORD settingsOffset;
        int end;
        int* display;
    };
    ScrollAxis Axis(bool horizontal);
    int Scroll(ScrollAxis& axis, int code, int thumb, bool vertical);
    void MoveTo(ScrollAxis& axis, int position, int display);

    ICameraLibrary* m_pLibrary;
    HWND m_hWnd = nullptr; // message-only window on the adapter's thread

    // Camera.
    HANDLE m_hCamera = nullptr;
    BOOL m_bCameraOpen = FALSE;
    int m_nDeviceType = 0;
    BOOL m_bMicroModel = FALSE;
    const DeviceGroup* m_pGroup = nullptr;

    // Resolution list (a private copy of the group's) and index.
    std::vector<TwainResolution> m_Resolutions;
    int m_nSizeMode = 0;

    // Capture settings.
    CapInfo m_CapInfo{};
    CapInfo m_WorkCapInfo{};
    std::vector<BYTE> m_FrameBuffer;
    std::vector<BYTE> m_RawBuffer;

    // Saved settings and the display state derived from them.
    AdapterSettings m_Settings;
    int m_nBitDepth = 24;
    int m_bRemoveNoise = 0;
    int m_nAdValue = 0;

    // Preview.
    BOOL m_bPreviewing = FALSE;
    RECT m_PreviewRect{};
    int m_nPreviewWidth = 0;
    int m_nPreviewHeight = 0;
    HWND m_hScrollWnd = nullptr;
    int m_nDisplayX = 0;
    int m_nDisplayY = 0;
    int m_bMicroAeOn = 0; // the micro models' one-shot auto-exposure toggle

    // Continuous auto exposure: the timer's period, 0 while it is stopped.
    UINT m_nTimerPeriod = 0;
};

} // namespace pixtwain
