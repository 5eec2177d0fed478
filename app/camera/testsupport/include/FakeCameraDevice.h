// FakeCameraDevice: a camera object for tests of the view, the main frame and the overlay
// canvas, behind the CCameraDevice interface.
//
// Every operation that is not a plain read is recorded in calls as "Name(arguments)" (strings
// in UTF-8, floats as a stream prints them); plain reads are not recorded. Reads answer from
// the public fields, which a test scripts and which the matching setters change. The few rules
// every kind shares are kept: live video and recording switch with their start and stop calls,
// SetTimedSnapshot works only while live video runs, the crossline list grows and never
// shrinks and refuses indices outside it, and the snapshot resolution falls back to the first
// list entry.
// Thread context: bound to the test's thread.
#pragma once

#include "CCameraDevice.h"

#include <string>
#include <utility>
#include <vector>

namespace testdoubles {

class FakeCameraDevice : public CCameraDevice {
public:
    explicit FakeCameraDevice(CameraKind nKind = CAMERA_KIND_DSHOW);
    // Sets *destroyed when a test gave a flag.
    ~FakeCameraDevice() override;

    // Replaces the resolution list by entries labelled "%d * %d".
    void SetResolutions(const std::vector<std::pair<int, int>>& sizes);

    void SaveSettings() override;
    void LoadSettings() override;
    void ApplySettings() override;
    void BeginFixedSnapshot() override;
    void EndFixedSnapshot() override;
    void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) override;
    SnapshotResolution GetSnapshotResolution() override { return snapshotResolution; }
    float GetFrameRate() override { return frameRate; }
    int IsStretched() override { return stretched; }
    int IsPreviewing() override { return previewing; }
    int IsRecording() override { return recording; }
    int UsesCompressor() override { return usesCompressor; }
    int IsTimedSnapshotOn() override { return timedSnapshotOn; }
    int IsBlackWhite() override { return blackWhite; }
    int IsLightAverageOn() override { return lightAverage; }
    int IsClearViewOn() override { return clearView; }
    int IsVideoZoomOn() override { return videoZoom; }
    int IsCrossLineOn() override { return crossLineOn; }
    int LacksImageControls() override { return lacksImageControls; }
    int IsCrossLineCentered() override { return crossLineCentered; }
    void SetCrossLineCentered(int bCentered) override;
    void DoAutoWhiteBalanceInRegion(CRect rcRegion) override;
    void DoAutoExposureInRegion(CRect rcRegion) override;
    int IsRecordingBlocked() override { return recordingBlocked; }
    CPoint GetVideoOrigin() override { return videoOrigin; }
    CSize GetVideoSize() override { return videoSize; }
    CameraKind GetKind() override { return kind; }
    CString GetLastSnapshotPath() override { return lastSnapshotPath; }
    int GetImageType() override { return imageType; }
    void SetImageType(int nType) override;
    int GetNameType() override { return nameType; }
    void SetNameType(int nType) override;
    void SetSnapshotFileName(CString strName) override;
    CString GetPictureFolder() override { return pictureFolder; }
    void SetPictureFolder(CString strFolder) override;
    CString GetVideoFolder() override { return videoFolder; }
    void SetVideoFolder(CString strFolder) override;
    CString GetCompressorName() override { return compressorName; }
    void SetCompressorName(CString strName) override;
    void SetFullScreen(int bFullScreen) override;
    int IsMonochrome() override { return monochrome; }
    CTunerbox* GetTunerbox() override { return nullptr; }
    void StartRecording(CScrollView* pView) override;
    void StopRecording(CScrollView* pView) override;
    void DoAutoWhiteBalance() override;
    void DoAutoExposure() override;
    void ShowFormatDialog() override;
    void SelectDevice(int nIndex) override;
    int EnumerateDevices() override;
    std::vector<CameraDeviceEntry> GetDeviceList() override { return devices; }
    CSize GetResolution() override { return resolution; }
    void SetStretch(int bStretch) override;
    void TakeSnapshot() override;
    void ShowParamDialog() override;
    void StopPreview() override;
    void StartPreview(CWnd* pWnd) override;
    void ChooseCompressor() override;
    int SetTimedSnapshot(int bOn, float fSeconds) override;
    void SetBadPixelFix(int bOn) override;
    int SetVideoZoom(int bOn) override;
    int SetClearView(int bOn) override;
    int SetLightAverage(int bOn) override;
    int SetBlackWhite(int bOn) override;
    void EnableCrossLine(int bOn, int x, int y) override;
    void GetCrossLineStatus(int* pOn, int* pX, int* pY) override;
    void SetResolution(int nIndex) override;
    ResolutionEntry* GetResolutionList(int* pCount) override;
    void ResetLightAverageTable() override;
    void ScrollVideoX(int nPos) override;
    void ScrollVideoY(int nPos) override;
    void DrawCrossLines(BYTE* pFrame, int nWidth, int nHeight, int nBitsPerPixel) override;
    int SetCrossLineCount(int nCount) override;
    int SetCrossLine(int nIndex, int Index, int IsDraw, int IsCenter, int OffX, int OffY,
                     COLORREF color, int Rotate) override;
    int GetCrossLineCount() override { return static_cast<int>(crossLines.size()); }
    CrossLineInfo* GetCrossLine(int nIndex) override;
    int SetAEParam(int nValue) override;
    int IsAELiving() override { return aeLiving; }
    int GetExposureUnit() override { return exposureUnit; }
    int SetExposureUnit(int nUnit) override;
    int SupportsExposureUnit() override { return supportsExposureUnit; }
    void* GetModelParams() override { return modelParams; }
    int SetZoomMode(int nMode) override;
    int SetAEMode(int nMode) override;
    void SetParamFileIndex(int nIndex) override;
    int GetChosenParamFileIndex() override { return chosenParamFileIndex; }
    void LoadParamFile(CIniSettings settings) override;
    void AdoptParamFile(CString strName) override;
    int IsMicroscopeCamera() override { return microscopeCamera; }
    int IsMicroAutoExposureOn() override { return microAutoExposure; }

    std::vector<std::string> calls; // the recorded operations, oldest first
    bool* destroyed = nullptr;      // set to true by the destructor when not null

    // Scripted state.
    CameraKind kind;
    int imageType = 2;
    int nameType = 0;
    CString snapshotFileName;
    CString pictureFolder;
    CString videoFolder;
    CString lastSnapshotPath;
    CString compressorName;
    int previewing = 0;
    int recording = 0;
    int stretched = 1;
    int fullScreen = 0;
    int usesCompressor = 0;
    int timedSnapshotOn = 0;
    int blackWhite = 0;
    int lightAverage = 0;
    int clearView = 0;
    int videoZoom = 0;
    int crossLineOn = 0;
    int crossLineX = 0;
    int crossLineY = 0;
    int crossLineCentered = 0;
    int lacksImageControls = 0;
    int recordingBlocked = 0;
    int monochrome = 0;
    int aeLiving = 0;
    int exposureUnit = 0;
    int supportsExposureUnit = 0;
    int paramFileIndex = -1;
    int chosenParamFileIndex = -1;
    int selectedDevice = 0;
    int microscopeCamera = 0;
    int microAutoExposure = 0;
    float frameRate = 0.0f;
    void* modelParams = nullptr;
    CPoint videoOrigin;
    CSize videoSize;
    CSize resolution;
    SnapshotResolution snapshotResolution = {0, 0, 0};
    std::vector<CameraDeviceEntry> devices;
    std::vector<CrossLineInfo> crossLines;
    int statusResult = 1;                 // returned by the switch setters and EnumerateDevices
    CWnd* previewWindow = nullptr;        // the window of the last StartPreview
    CScrollView* recordingView = nullptr; // the view of the last StartRecording

private:
    template <typename... Args>
    void Record(const char* name, const Args&... args);
    // Records name(value) and stores value in field.
    template <typename T>
    void RecordSet(const char* name, T& field, const T& value);
    // A switch setter: records name(bOn), stores bOn in field and answers statusResult.
    int RecordSwitch(const char* name, int& field, int bOn);

    std::vector<std::wstring> m_labels; // the texts the resolution labels point into
    std::vector<ResolutionEntry> m_resolutions;
};

} // namespace testdoubles
