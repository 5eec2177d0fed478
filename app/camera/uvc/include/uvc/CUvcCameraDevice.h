// CUvcCameraDevice: the camera object of CAMERA_KIND_UVC, one UVC camera driven through the
// Classlynx entry points of ClasslynxApi. It keeps no capture record: every picture setting is
// one numbered parameter of QM_SetParam / QM_GetParam, and the stream size is set with
// QM_SetResolution. It gives the view live video with the single burnt-in crossline, single and
// fixed-resolution snapshots (BMP and JPEG written by Classlynx, TIFF written here from the
// RGB frame), AVI movies through the compressor chosen in the video compressor dialog, one-shot
// exposure and white balance, crop/zoom and the UVC parameter dialog. Its settings live in
// section "UVC" of "Config.ini", the compressor number in "Video"; it has no parameter files.
//
// Device numbers are 0-based, as Classlynx counts. A camera that cannot be opened leaves the
// object closed: every operation then does nothing. An entry point that is null in
// ClasslynxApi is never called and counts as a failed call; a failed QM_GetParam keeps the
// member's value.
//
// Thread context: the operations are bound to the user-interface thread. The frame callback
// runs on Classlynx's stream thread and reads only the published crossline and frame size.
#pragma once

#include "device/CLiveCameraDevice.h"

#include <vector>

class CScrollView;
class CWnd;

// The name the enumeration gives every camera of the family 0x5001.
inline constexpr wchar_t kUvcFamilyModelName[] = L"Vistarel U5";

class CUvcCameraDevice : public CLiveCameraDevice {
public:
    // An object on camera 0 without a view, which the view builds to list the UVC cameras.
    CUvcCameraDevice();
    CUvcCameraDevice(CScrollView* pView, int nDeviceIndex);
    ~CUvcCameraDevice() override;

    void SaveSettings() override;
    void LoadSettings() override;
    void ApplySettings() override {}
    void BeginFixedSnapshot() override;
    void EndFixedSnapshot() override;
    void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) override;
    float GetFrameRate() override;
    int UsesCompressor() override { return 0; }
    int IsTimedSnapshotOn() override { return m_timedSnapshotOn; }
    int IsBlackWhite() override { return 0; }
    int IsLightAverageOn() override { return 0; }
    int IsClearViewOn() override { return 0; }
    int IsVideoZoomOn() override { return m_videoZoom; }
    int LacksImageControls() override { return 0; }
    void DoAutoWhiteBalanceInRegion(CRect /*rcRegion*/) override {}
    void DoAutoExposureInRegion(CRect /*rcRegion*/) override {}
    CTunerbox* GetTunerbox() override { return nullptr; }
    void DoAutoWhiteBalance() override;
    void DoAutoExposure() override;
    void ShowFormatDialog() override {}
    void SelectDevice(int nIndex) override;
    int EnumerateDevices() override;
    CSize GetResolution() override;
    void TakeSnapshot() override;
    void ShowParamDialog() override;
    void ChooseCompressor() override;
    void SetBadPixelFix(int /*bOn*/) override {}
    int SetVideoZoom(int bOn) override;
    int SetClearView(int bOn) override;
    int SetLightAverage(int /*bOn*/) override { return 0; }
    int SetBlackWhite(int /*bOn*/) override { return 0; }
    void SetResolution(int nIndex) override;
    void ResetLightAverageTable() override {}
    void ScrollVideoX(int nPos) override;
    void ScrollVideoY(int nPos) override;
    int SetAEParam(int /*nValue*/) override { return 1; }
    int IsAELiving() override { return m_aeLiving; }
    int SetExposureUnit(int nUnit) override;
    int GetChosenParamFileIndex() override { return -1; }
    void LoadParamFile(CIniSettings /*settings*/) override {}
    void AdoptParamFile(CString /*strName*/) override {}

    // The camera type, the video format index and a parameter's value as the object holds it
    // (0 for an id it does not keep).
    int GetDeviceType() const { return m_deviceType; }
    int GetColorMode() const { return m_colorMode; }
    int GetParamValue(int nId) const;

protected:
    void StartView(int bOn) override;
    void LayoutVideo(int bToggle) override;
    int CaptureToAvi(int bStart, LPCWSTR pszPath) override;

private:
    struct ParamSlot;
    static const ParamSlot kParams[];

    void Open(CScrollView* pView, int nDeviceIndex);
    void ResetOwnState(CScrollView* pView);
    void PushParams();
    void ChooseResolutionTable();
    void ChooseStreamSize();
    void Close();
    // QM_SetResolution; the frame thread's size follows only a size the camera took.
    int ApplyStreamSize(int nWidth, int nHeight);
    int WriteSnapshot();
    void ReadBackParams();
    void RestoreParams(int nFormatAtOpen, int nFormatNow);
    int* MemberOf(const ParamSlot& slot);

    int m_deviceType = 0;
    std::vector<BYTE> m_rawBuffer;
    std::vector<BYTE> m_rgbBuffer;
    int m_videoZoom = 0;
    int m_compressorNumber = -1;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_colorMode = 1;
    int m_flip = 0;
    int m_contrast = 32;
    int m_brightness = 128;
    int m_hue = 0;
    int m_uvcSaturation = 32;
    int m_uvcSharpness = 32;
    int m_uvcGamma = 120;
    int m_whiteBalance = 4650;
    int m_backlightCompensation = 0;
    int m_zoom = 0;
    int m_exposure = -4;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_autoExposure = 0;
    int m_autoWhiteBalance = 0;
    int m_width = 1280;
    int m_height = 960;
    int m_aeLiving = 0;
};
