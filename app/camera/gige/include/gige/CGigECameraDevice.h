// CGigECameraDevice: the camera object of CAMERA_KIND_GIGE, one GigE camera driven through the
// Netlynx entry points of NetlynxApi by its camera index. It reads the camera's type code and
// takes the model's resolutions and limits from the model table; Netlynx draws the processed
// frames into the view at the rectangle this object lays out and hands each frame to the frame
// callback first, which burns the user's crosslines and the single crossline in. It takes
// snapshots and AVI movies through Netlynx, opens the GigE parameter dialog, and keeps its
// settings in section "GIGE" and the model group's section of "Config.ini", with the parameter
// sets of folder "GIGE".
//
// An object built without an index opens nothing and only lists the cameras. A camera that
// cannot be initialised leaves the object closed: every camera operation then does nothing.
// Values from "Config.ini" and parameter files are kept within the ranges of the parameter
// dialog; a parameter file that cannot be read as one gives the defaults and a message.
// Recording is blocked in every colour mode whose frames are not 24-bit (2, 3 and 4).
//
// Thread context: the operations are bound to the user-interface thread. The frame callback
// and the exposure callback run on Netlynx's frame threads: the frame callback reads only the
// delivered frame's size and depth, the published single crossline, the published crossline
// list and constants of the open camera.
#pragma once

#include "device/CLiveCameraDevice.h"

#include "NetlynxApi.h"

#include <atomic>
#include <memory>

class CScrollView;
class CWnd;
class CGigEParamDlg;

// The exposure step and maximum (microseconds) of the open model, read by the parameter dialog
// through GetModelParams.
struct GigEModelParams {
    int nExposureStep;
    int nExposureMax;
};

// The size of the discovery record QMGE_GetCameraInfo fills; the current IP address (host
// order) is at byte 36; byte 143 is the eighth character of the device-version text.
inline constexpr int kGigEDiscoveryRecordSize = 248;

class CGigECameraDevice : public CLiveCameraDevice {
public:
    // Opens nothing: the object the view builds to list the GigE cameras.
    CGigECameraDevice();
    CGigECameraDevice(int nIndex, CScrollView* pView);
    ~CGigECameraDevice() override;

    // Netlynx's start and its camera count, once per process, before any camera opens.
    static void InitializeBackend();
    // The discovery record of camera nIndex; -1 for an index outside the counted cameras.
    static int GetCameraInfo(int nIndex, BYTE* pRecord);
    static int GetCameraType(int nIndex, DWORD* pType);

    void SaveSettings() override;
    void LoadSettings() override;
    void ApplySettings() override;
    void BeginFixedSnapshot() override;
    void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) override;
    float GetFrameRate() override;
    int UsesCompressor() override { return 0; }
    int IsBlackWhite() override { return m_blackWhite; }
    int IsLightAverageOn() override { return 0; }
    int IsClearViewOn() override { return 0; }
    int IsVideoZoomOn() override { return 0; }
    int LacksImageControls() override { return 0; }
    void DoAutoWhiteBalanceInRegion(CRect rcRegion) override;
    void DoAutoExposureInRegion(CRect rcRegion) override;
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
    int SetVideoZoom(int /*bOn*/) override { return 0; }
    int SetClearView(int /*bOn*/) override { return 0; }
    int SetLightAverage(int /*bOn*/) override { return 0; }
    int SetBlackWhite(int bOn) override;
    void SetResolution(int nIndex) override;
    void ResetLightAverageTable() override {}
    void ScrollVideoX(int nPos) override;
    void ScrollVideoY(int nPos) override;
    void DrawCrossLines(BYTE* pFrame, int nWidth, int nHeight, int nBitsPerPixel) override;
    int SetAEParam(int bOn) override;
    int IsAELiving() override { return m_aeLiving; }
    int SetZoomMode(int nMode) override;
    int SetAEMode(int nLevel) override;
    int GetChosenParamFileIndex() override { return m_chosenParamFileIndex; }
    void LoadParamFile(CIniSettings settings) override;
    void AdoptParamFile(CString strName) override;
    int IsMicroscopeCamera() override { return 0; }
    int IsMicroAutoExposureOn() override { return 0; }

    virtual float GetNicFrameRate();
    // Opens camera nIndex for pView; the number of characters of the IP text, or Netlynx's
    // failure.
    virtual int Open(int nIndex, CScrollView* pView);

    // 1 when colour and flip mode, contrast, exposure, the colour gains, saturation, sharpness
    // and gamma are what they were when the closed dialog opened.
    int ParamDialogUnchanged(const CGigEParamDlg& dialog) const;

    // The open camera as the object holds it.
    int GetCameraIndex() const { return m_cameraIndex; }
    DWORD GetTypeCode() const { return m_typeCode; }
    int GetColorKind() const { return m_colorKind; }
    int IsCmosSensor() const { return m_isCmosSensor; }
    int GetColorMode() const { return m_colorMode; }
    int GetFlipMode() const { return m_flipMode; }
    int GetExposure() const { return m_exposure; }
    int GetContrast() const { return m_contrast; }
    int GetGlobalGain() const { return m_globalGain; }
    int GetPacketSize() const { return m_packetSize; }
    int GetValidBitsOff() const { return m_validBitsOff; }
    int IsNewFirmware() const { return m_newFirmware; }
    CSize GetDisplaySize() const { return CSize(m_displayWidth, m_displayHeight); }
    CString GetIpAddressText() const { return CString(m_ipAddressText); }

    // The colour gains Netlynx is given.
    int SetGainR(int nGain);
    int SetGainG(int nGain);
    int SetGainB(int nGain);

protected:
    bool IsCameraOpen() const override { return m_opened && m_initialized; }
    void StartView(int bOn) override;
    void LayoutVideo(int bToggle) override;
    int CaptureToAvi(int bStart, LPCWSTR pszPath) override;

private:
    void ResetOwnState(int nIndex, CScrollView* pView);
    void ProgramCamera();
    void TakeModel();
    void ReadIpAddress(int* pResult);
    void Close();
    void ClampSettings();
    // The frame size and depth the frame thread may draw within.
    void PublishFrameGeometry();

    int SetExposure(int nExposure);
    int SetContrast(int nContrast);
    int SetOffsetH(int nOffset);
    int SetOffsetV(int nOffset);
    int SetColorMode(int nMode);
    int SetGain(int nSkip, int nValue);
    int SetFlipMode(int nMode);
    int SetSpeedMode(int nMode);
    int SetCapMode(int nMode);
    int EnableHdr(int bOn);
    int SetValidBitsOff(int nOffset);
    int SetPackageSize(int nSize);
    // The 8-bit mark of the colour mode the camera took: only 24-bit frames are recorded.
    void FollowColorMode();

    void TakeDialogValues(const CGigEParamDlg& dialog);
    const wchar_t* GainSection() const;

    static void CALLBACK FrameCallback(const unsigned char* pImage, const GigEFrameInfo* pInfo,
                                       void* pUser);
    static void CALLBACK ExposureCallback(int nExposure, int nIgnored, void* pContext);
    void OnFrame(BYTE* pImage, const GigEFrameInfo& info);
    int OnExposureReported(int nExposure);

    int m_cameraIndex = 0;
    DWORD m_typeCode = 0;
    int m_colorKind = 0;
    int m_isCmosSensor = 1;
    int m_opened = 0;
    int m_initialized = 0;
    int m_blackWhite = 0;
    std::atomic<int> m_exposure{480};
    int m_contrast = 32;
    int m_offsetH = 0;
    int m_offsetV = 0;
    int m_globalGain = 32;
    int m_gainR = 8;
    int m_gainG = 8;
    int m_gainB = 8;
    int m_colorMode = 0;
    int m_colorModeBeforeBW = 0;
    int m_flipMode = 0;
    int m_zoomMode = 0;
    int m_capMode = 1;
    int m_speedMode = 0;
    int m_hdr = 0;
    int m_validBitsOff = 0;
    int m_aeLevel = 1;
    int m_aeLiving = 0;
    int m_correcting = 0;
    int m_packetSize = 1500;
    int m_nicPacketSize = 0;
    int m_packetDelay = 0;
    int m_watchdogOff = 1;
    int m_compressorCode = 0;
    WCHAR m_ipAddressText[64] = {};
    int m_newFirmware = 0;
    int m_chosenParamFileIndex = -1;
    int m_baseWidth = 0;
    int m_baseHeight = 0;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    int m_hScroll = 0;
    int m_vScroll = 0;
    std::unique_ptr<GigEModelParams> m_ownModelParams;
    // What the frame thread reads of the open camera: set before live video starts.
    std::atomic<int> m_tenBitGrey{0};
};
