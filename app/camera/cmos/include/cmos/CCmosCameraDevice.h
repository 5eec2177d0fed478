// CCmosCameraDevice: the camera object of CAMERA_KIND_CMOS, one USB camera driven through the
// Pixlynx entry points of PixlynxApi. It gives the view live video with a single burnt-in
// crossline, single and fixed-resolution snapshots (BMP and JPEG written by Pixlynx, TIFF
// written here from the RGB frame), AVI movies, auto exposure and white balance, the image
// switches of the video menu, the parameter dialog and the parameter sets of folder "CMOSE".
// Its settings live in section "CMOS" of "Config.ini"; the destructor saves them.
//
// The view creates it with (view, device number); device numbers are 1-based, as Pixlynx
// counts. A camera that cannot be opened leaves the object closed: every operation then does
// nothing (or reports failure). Every call into Pixlynx passes the camera handle first; an entry
// point that is null in PixlynxApi is never called and counts as a failed call.
//
// Values from parameter files (size, exposure, gains) are kept within what the device type
// offers before they reach the camera; a stream size that is not in the resolution table keeps
// the current one. A snapshot is reported to the main window only when its file was written;
// a failed one is shown in a message box (and ends a timed series).
//
// Thread context: the operations are bound to the user-interface thread. The frame and
// user-draw callbacks run on Pixlynx's capture thread under the library-wide lock; they read
// atomic copies of the crossline, the frame geometry and the marks' flags, and members that
// change only while the camera opens. The adjustment callbacks run on the Pixlynx thread that
// ends the adjustment and write the exposure or the gains.
#pragma once

#include "CCameraDevice.h"
#include "cmos/CmosDeviceTables.h"
#include "cmos/CmosParamDialog.h"
#include "device/FrameCrossLine.h"

#include "pixlynx/CapInfo.h"

#include <atomic>
#include <memory>
#include <vector>

class CScrollView;
class CWnd;
typedef struct HDC__* HDC;

class CCmosCameraDevice : public CCameraDevice {
public:
    CCmosCameraDevice(CScrollView* pView, int nDeviceIndex);
    ~CCmosCameraDevice() override;

    void SaveSettings() override;
    void LoadSettings() override;
    void ApplySettings() override;
    void BeginFixedSnapshot() override;
    void EndFixedSnapshot() override;
    void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) override;
    float GetFrameRate() override;
    int IsStretched() override { return m_stretch; }
    int IsPreviewing() override { return m_previewing; }
    int IsRecording() override { return m_recording; }
    int UsesCompressor() override { return 0; }
    int IsTimedSnapshotOn() override { return m_timedSnapshotOn; }
    int IsBlackWhite() override { return m_blackWhite; }
    int IsLightAverageOn() override { return m_lightAverage; }
    int IsClearViewOn() override { return m_clearView; }
    int IsVideoZoomOn() override { return m_videoZoom; }
    int IsCrossLineOn() override { return m_crossLineOn; }
    int LacksImageControls() override { return 0; }
    int IsCrossLineCentered() override { return m_crossCentered; }
    void SetCrossLineCentered(int bCentered) override;
    void DoAutoWhiteBalanceInRegion(CRect rcRegion) override;
    void DoAutoExposureInRegion(CRect rcRegion) override;
    CTunerbox* GetTunerbox() override { return nullptr; }
    void StartRecording(CScrollView* pView) override;
    void StopRecording(CScrollView* pView) override;
    void DoAutoWhiteBalance() override;
    void DoAutoExposure() override;
    void ShowFormatDialog() override {}
    void SelectDevice(int nIndex) override;
    int EnumerateDevices() override;
    CSize GetResolution() override;
    void SetStretch(int bStretch) override;
    void TakeSnapshot() override;
    void ShowParamDialog() override;
    void StopPreview() override;
    void StartPreview(CWnd* pWnd) override;
    void ChooseCompressor() override;
    void SetBadPixelFix(int /*bOn*/) override {}
    int SetVideoZoom(int bOn) override;
    int SetClearView(int bOn) override;
    int SetLightAverage(int bOn) override;
    int SetBlackWhite(int bOn) override;
    void EnableCrossLine(int bOn, int x, int y) override;
    void GetCrossLineStatus(int* pOn, int* pX, int* pY) override;
    void SetResolution(int nIndex) override;
    void ResetLightAverageTable() override;
    void ScrollVideoX(int nPos) override;
    void ScrollVideoY(int nPos) override;
    int SetAEParam(int nValue) override;
    int IsAELiving() override { return m_aeLiving; }
    int SetExposureUnit(int nUnit) override;
    int GetChosenParamFileIndex() override { return m_chosenParamFileIndex; }
    void LoadParamFile(CIniSettings settings) override;
    void AdoptParamFile(CString strName) override;
    int IsMicroscopeCamera() override;
    int IsMicroAutoExposureOn() override { return m_microAeOn; }
    // Asks Pixlynx for the recording's status; its movie writer keeps failing once it failed.
    int GetRecordingFailure(CString* pMoviePath) override;

    // 1 when the dialog changed nothing against the record copied at its opening.
    int IsDialogUnchanged(const cmos::ICmosParamDialog& dialog, const CapInfo& capInfoAtOpen);
    // Where ShowParamDialog gets its dialog from; an empty factory shows none.
    void SetParamDialogFactory(cmos::CmosParamDialogFactory factory);

    // The Pixlynx camera handle (null while closed), the device type and the capture record.
    HANDLE GetHandle() const { return m_handle; }
    int GetDeviceType() const { return m_deviceType; }
    CapInfo GetCapInfo() const { return m_capInfo; }

private:
    void Open(CScrollView* pView, int nDeviceIndex);
    void ResetOwnState(CScrollView* pView);
    void PushOpenSettings();
    void PushMicroscopeSettings();
    void PushColourSettings();
    // QM_SetGainR, QM_SetGainG and QM_SetGainB with the colour gains.
    void PushColorGains();
    void ChooseDeviceTables();
    void ChooseStreamSize();
    void ProbeType8Width();
    void Close();
    void StartView(int bOn);
    void LayoutVideo(int bToggle);
    // QM_SetCapInfo with m_capInfo; the frame callback's geometry follows it.
    int ApplyCapInfo();
    // Keeps the window offsets inside the largest frame (not for device type 22).
    void ClampOffsets();
    int WriteSnapshot();
    int WriteTiffSnapshot();
    int ColorModeOfFrames() const;
    void SetRecordingBlocked(int bBlocked);
    // Hands the crossline members to the capture thread's copies.
    void PublishCrossLine();
    void TakeDialogValues(const CmosDialogValues& values);
    void RestoreDialogValues(const CmosDialogValues& values);
    void PushParamFileValues(CIniSettings& settings);
    int ClampedExposure(int nExposure) const;
    void SetGlobalGain(int nValue);

    void OnFrame(BYTE* pFrame);
    void DrawUserBitmap();
    void ReadBackGains();
    void OnAeDone(int nValue1, int nValue2);
    void OnAwbDone(int nValue1, int nValue2);

    static int CALLBACK FrameCallback(BYTE* pFrame, int nZero, void* pContext);
    static int CALLBACK UserDrawCallback(HDC hDC, int nZero, void* pContext);
    static int CALLBACK AeDoneCallback(int nValue1, int nValue2, void* pContext);
    static int CALLBACK AwbDoneCallback(int nValue1, int nValue2, void* pContext);

    HANDLE m_handle = nullptr;
    int m_contrast = 16;
    int m_deviceType = 0;
    int m_stretch = 1;
    int m_recording = 0;
    CString m_moviePath; // the movie of the recording that runs
    std::vector<BYTE> m_rawBuffer;
    std::vector<BYTE> m_rgbBuffer;
    CapInfo m_capInfo;
    int m_colorGainR = 500;
    int m_colorGainG = 500;
    int m_colorGainB = 500;
    int m_previewing = 0;
    int m_crossLineOn = 0;
    int m_crossOffX = 0;
    int m_crossOffY = 0;
    int m_crossCentered = 0;
    int m_aeLevel = 0;
    int m_blackWhite = 0;
    int m_lightAverage = 0;
    int m_clearView = 0;
    int m_videoZoom = 0;
    int m_hdr = 0;
    int m_colorAdjust = 0;
    int m_aviCompressor = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_colorMode = 0;
    int m_savedColorMode = 0;
    int m_flip = 0;
    int m_dialogFlip = 0;
    int m_hasStripeCorrection = 0;
    int m_applyCorrection = 0;
    int m_aeLiving = 0;
    int m_chosenParamFileIndex = -1;
    int m_gainAll120 = 0;
    int m_gainAllYuv = 0;
    int m_gainAll1400 = 0;
    int m_sharpYuv = 0;
    int m_ad140 = 0;
    int m_microSaturation = 0;
    int m_microSharp = 0;
    int m_microContrast = 0;
    int m_microGain = 0;
    int m_microHdr = 0;
    int m_microGainR = 0;
    int m_microGainB = 0;
    int m_microColorMode = 0;
    int m_microAeLight = 0;
    std::atomic<int> m_microAeOn{0};
    std::atomic<int> m_frameRateWhole{0};
    int m_blinkCount = 0; // capture thread only
    std::atomic<int> m_awbRunning{0};

    // What the capture thread reads: the crossline and the geometry of the frames it gets.
    camera::CFrameCrossLine m_frameCross;
    std::atomic<int> m_markRecording{0};
    CWnd* m_videoWnd = nullptr; // the window the video is drawn into (borrowed)

    std::unique_ptr<ExposureRange> m_exposureRange;
    cmos::CmosParamDialogFactory m_dialogFactory;
};
