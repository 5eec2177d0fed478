// TestCameraDevice: the smallest camera kind, for the tests of the camera front end. It keeps
// every common body of CCameraDevice, answers the kind's own reads from public fields, does
// nothing for the kind's own actions, and opens the base's protected helpers to the tests.
// Thread context: as CCameraDevice.
#pragma once

#include "CCameraDevice.h"
#include "CameraTestSupport.h"

namespace cameratest {

// Gives the abstract camera interface a concrete object whose own actions have no effect, so a
// test can exercise the base class's shared code without a device. Actions and reads are not
// linked: starting a preview or choosing a resolution changes no answer, and a test sets the two
// public fields itself before running code that asks for them. The using declarations make
// inherited helpers callable from outside the class, still running the base's code.
class TestCameraDevice : public CCameraDevice {
public:
    // The kind is assigned in the body because an inherited member cannot be named in this
    // initializer list; the base constructor has therefore already run without it.
    explicit TestCameraDevice(CameraKind nKind = CAMERA_KIND_CMOS) { m_kind = nKind; }

    using CCameraDevice::BuildMoviePath;
    using CCameraDevice::BuildSnapshotPath;
    using CCameraDevice::CrossLineSnapshot;
    using CCameraDevice::LoadCrossLines;
    using CCameraDevice::ReportSnapshotSaved;
    using CCameraDevice::SaveCrossLines;
    using CCameraDevice::SetResolutionTable;
    // Hands out a reference, so changes made through it land in this camera's own settings; it
    // must not outlive the camera.
    CIniSettings& Settings() { return m_settings; }

    void SaveSettings() override {}
    void LoadSettings() override {}
    void ApplySettings() override {}
    void BeginFixedSnapshot() override {}
    void SetSnapshotResolution(int, int, int) override {}
    float GetFrameRate() override { return 0.0f; }
    int IsStretched() override { return 1; }
    int IsPreviewing() override { return previewing; }
    int IsRecording() override { return 0; }
    int UsesCompressor() override { return 0; }
    int IsBlackWhite() override { return 0; }
    int IsLightAverageOn() override { return 0; }
    int IsClearViewOn() override { return 0; }
    int IsVideoZoomOn() override { return 0; }
    int IsCrossLineOn() override { return 0; }
    int LacksImageControls() override { return 0; }
    int IsCrossLineCentered() override { return 0; }
    void SetCrossLineCentered(int) override {}
    void DoAutoWhiteBalanceInRegion(CRect) override {}
    void DoAutoExposureInRegion(CRect) override {}
    CTunerbox* GetTunerbox() override { return nullptr; }
    void StartRecording(CScrollView*) override {}
    void StopRecording(CScrollView*) override {}
    void DoAutoWhiteBalance() override {}
    void DoAutoExposure() override {}
    void ShowFormatDialog() override {}
    void SelectDevice(int) override {}
    int EnumerateDevices() override { return 0; }
    CSize GetResolution() override { return resolution; }
    void SetStretch(int) override {}
    void TakeSnapshot() override {}
    void ShowParamDialog() override {}
    void StopPreview() override {}
    void StartPreview(CWnd*) override {}
    void ChooseCompressor() override {}
    void SetBadPixelFix(int) override {}
    // The switches ignore their argument: after SetVideoZoom(1) returns 0, IsVideoZoomOn() still
    // answers 0.
    int SetVideoZoom(int) override { return 0; }
    int SetClearView(int) override { return 0; }
    int SetLightAverage(int) override { return 0; }
    int SetBlackWhite(int) override { return 0; }
    void EnableCrossLine(int, int, int) override {}
    // Writes through all three pointers unchecked, so none may be null.
    void GetCrossLineStatus(int* pOn, int* pX, int* pY) override { *pOn = *pX = *pY = 0; }
    void SetResolution(int) override {}
    void ResetLightAverageTable() override {}
    void ScrollVideoX(int) override {}
    void ScrollVideoY(int) override {}
    int GetChosenParamFileIndex() override { return -1; }
    void LoadParamFile(CIniSettings) override {}
    void AdoptParamFile(CString) override {}

    // StartPreview and StopPreview leave this unchanged.
    int previewing = 0;
    CSize resolution;
};

} // namespace cameratest
