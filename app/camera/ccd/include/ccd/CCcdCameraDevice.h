// CCcdCameraDevice: the camera object of CAMERA_KIND_CCD, one CCD camera driven through the
// Chargelynx entry points of ChargelynxApi. It gives the view live video with the single
// burnt-in crossline, single and fixed-resolution snapshots (BMP and JPEG written by
// Chargelynx, TIFF written here from the RGB frame), AVI movies, one-shot and region exposure
// and white balance, black-and-white, clear view and crop/zoom, the CCD parameter dialog and the
// parameter sets of folder "CCD". Its settings live in section "CCD" of "Config.ini"; the
// destructor saves them.
//
// Device numbers are 1-based, as Chargelynx counts. A camera that cannot be opened leaves the
// object closed: every operation then does nothing. Every call into Chargelynx passes the
// camera handle first; an entry point that is null in ChargelynxApi is never called and counts
// as a failed call. Values from "Config.ini" and parameter files are kept within the ranges of
// the parameter dialog; the colour mode the camera accepted decides whether frames are 8-bit
// (modes 3 and 4), and with it whether recording is blocked and how the crossline is drawn.
//
// Thread context: the operations are bound to the user-interface thread. The frame callback
// runs on Chargelynx's stream thread and reads only the published crossline and frame
// geometry. The done callback of the adjustments runs on the stream thread too and publishes
// the capture record it reads back under m_capLock; every other user of m_capInfo holds that
// lock only to copy the record in or out.
#pragma once

#include "device/CLiveCameraDevice.h"

#include "ChargelynxApi.h"

#include <memory>
#include <mutex>
#include <vector>

class CScrollView;
class CWnd;
struct CcdDialogValues;
class CCcdParamDlg;

// The exposure limits of a CCD device type in the time unit (microseconds), read by the
// parameter dialog through GetModelParams.
struct CcdExposureRange {
    int nMin;
    int nMax;
};

class CCcdCameraDevice : public CLiveCameraDevice {
public:
    CCcdCameraDevice(CScrollView* pView, int nDeviceIndex);
    ~CCcdCameraDevice() override;

    void SaveSettings() override;
    void LoadSettings() override;
    void ApplySettings() override {}
    void BeginFixedSnapshot() override;
    void EndFixedSnapshot() override;
    void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) override;
    float GetFrameRate() override;
    int UsesCompressor() override { return 0; }
    int IsTimedSnapshotOn() override { return m_timedSnapshotOn; }
    int IsBlackWhite() override { return m_blackWhite; }
    int IsLightAverageOn() override { return 0; }
    int IsClearViewOn() override { return m_clearView; }
    int IsVideoZoomOn() override { return m_videoZoom; }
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
    int SetVideoZoom(int bOn) override;
    int SetClearView(int bOn) override;
    int SetLightAverage(int /*bOn*/) override { return 0; }
    int SetBlackWhite(int bOn) override;
    void SetResolution(int nIndex) override;
    void ResetLightAverageTable() override {}
    void ScrollVideoX(int nPos) override;
    void ScrollVideoY(int nPos) override;
    int SetAEParam(int nValue) override;
    int IsAELiving() override { return m_aeLiving; }
    int SetExposureUnit(int nUnit) override;
    int GetChosenParamFileIndex() override { return m_chosenParamFileIndex; }
    void LoadParamFile(CIniSettings settings) override;
    void AdoptParamFile(CString strName) override;
    int IsMicroscopeCamera() override { return 0; }
    int IsMicroAutoExposureOn() override { return 0; }

    // 1 when the dialog changed nothing against the record copied at its opening.
    int IsDialogUnchanged(const CCcdParamDlg& dialog, const CapInfo& capInfoAtOpen) const;

    // The device type, a copy of the capture record and the colour mode the camera was last
    // given.
    int GetDeviceType() const { return m_deviceType; }
    CapInfo GetCapInfo() const;
    int GetColorMode() const { return m_colorMode; }

protected:
    void StartView(int bOn) override;
    void LayoutVideo(int bToggle) override;
    int CaptureToAvi(int bStart, LPCWSTR pszPath) override;

private:
    void Open(CScrollView* pView, int nDeviceIndex);
    void ResetOwnState(CScrollView* pView);
    void PushOpenSettings();
    void ChooseDeviceTables();
    void ChooseStreamSize();
    void Close();
    // Replaces the record (under the lock) and hands it to Chargelynx.
    int StoreCapInfo(const CapInfo& info);
    // Sets the colour mode in the camera; on success it becomes m_colorMode and decides the
    // 8-bit mark. Returns Chargelynx's result.
    int ApplyColorMode(int nMode);
    // The 8-bit mark of the colour mode the camera now delivers.
    void FollowColorMode();
    int WriteSnapshot();
    void ClampSettings();
    void TakeDialogValues(const CCcdParamDlg& dialog, const CapInfo& capInfoAtOpen);
    void RestoreDialogValues(const CCcdParamDlg& dialog);

    void ReadBackGains();
    static int CALLBACK AwbDoneCallback(int nValue1, int nValue2, void* pContext);

    int m_contrast = 16;
    int m_deviceType = 0;
    std::vector<BYTE> m_rawBuffer;
    std::vector<BYTE> m_rgbBuffer;
    mutable std::mutex m_capLock; // guards m_capInfo
    CapInfo m_capInfo;
    int m_blackWhite = 0;
    int m_clearView = 0;
    int m_videoZoom = 0;
    int m_lightAverage = 0;
    int m_hdr = 0;
    int m_aviCompressor = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_colorMode = 0;
    int m_savedColorMode = 0;
    int m_flip = 0;
    int m_dialogFlip = 0;
    int m_validBits = 0;
    int m_aeLevel = 1;
    int m_aeLiving = 0;
    int m_chosenParamFileIndex = -1;

    std::unique_ptr<CcdExposureRange> m_exposureRange;
};
