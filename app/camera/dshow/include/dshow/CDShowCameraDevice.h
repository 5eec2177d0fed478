// CDShowCameraDevice: the camera object of CAMERA_KIND_DSHOW, a video input device driven
// through a DirectShow capture graph (CCaptureGraph) and whose vendor properties (exposure,
// gains, black and white, brightness equalisation, clear view, zoom, the device's own
// crossline, bad-pixel correction) are reached through a CTunerbox on the graph's capture
// filter. It is also the camera the view keeps when no backend camera is found. Its settings
// live in the "Config.ini" sections "Video", "Pin" and "TPF".
//
// "With the device" below means: a graph and a CTunerbox exist; otherwise the operation does
// nothing and returns 0. A device that the CTunerbox does not confirm (no vendor set answered)
// is not opened.
//
// Snapshots are written by the graph's snapshot grabber from the next frame on the streaming
// thread; the path comes back through the camera's hidden message window, and the camera sends
// WM_SNAPSHOTSAVED with it on the user-interface thread. A camera that closed drops the notices
// still waiting.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CCameraDevice.h"

#include <memory>

class CCaptureGraph;
struct IAMStreamConfig;
class CTunerbox;
struct IMoniker;
struct IGraphBuilder;
typedef struct _AMMediaType AM_MEDIA_TYPE;

namespace dshowcam {
class SnapshotNotices;
}

class CDShowCameraDevice : public CCameraDevice {
public:
    CDShowCameraDevice();
    ~CDShowCameraDevice() override;

    void SaveSettings() override;
    void LoadSettings() override;
    void ApplySettings() override {}
    void BeginFixedSnapshot() override;
    void EndFixedSnapshot() override;
    void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) override;
    float GetFrameRate() override;
    int IsStretched() override { return m_stretched; }
    int IsPreviewing() override { return m_previewing; }
    int IsRecording() override { return m_recording; }
    int UsesCompressor() override { return m_useCompressor; }
    int IsTimedSnapshotOn() override { return m_timedSnapshotOn; }
    int IsBlackWhite() override;
    int IsLightAverageOn() override;
    int IsClearViewOn() override;
    int IsVideoZoomOn() override;
    int IsCrossLineOn() override;
    int LacksImageControls() override;
    int IsCrossLineCentered() override { return 0; }
    void SetCrossLineCentered(int /*bCentered*/) override {}
    void DoAutoWhiteBalanceInRegion(CRect /*rcRegion*/) override {}
    void DoAutoExposureInRegion(CRect /*rcRegion*/) override {}
    CTunerbox* GetTunerbox() override { return m_tunerbox.get(); }
    void StartRecording(CScrollView* pView) override;
    void StopRecording(CScrollView* pView) override;
    void DoAutoWhiteBalance() override;
    void DoAutoExposure() override;
    void ShowFormatDialog() override;
    void SelectDevice(int nIndex) override;
    int EnumerateDevices() override;
    CSize GetResolution() override;
    void SetStretch(int bStretch) override;
    void TakeSnapshot() override;
    void ShowParamDialog() override;
    void StopPreview() override;
    void StartPreview(CWnd* pWnd) override;
    void ChooseCompressor() override;
    void SetBadPixelFix(int bOn) override;
    int SetVideoZoom(int bOn) override;
    int SetClearView(int bOn) override;
    int SetLightAverage(int bOn) override;
    int SetBlackWhite(int bOn) override;
    void EnableCrossLine(int bOn, int x, int y) override;
    void GetCrossLineStatus(int* pOn, int* pX, int* pY) override;
    void SetResolution(int nIndex) override;
    void ResetLightAverageTable() override {}
    void ScrollVideoX(int /*nPos*/) override {}
    void ScrollVideoY(int /*nPos*/) override {}
    int IsAELiving() override { return 0; }
    int GetChosenParamFileIndex() override { return -1; }
    void LoadParamFile(CIniSettings /*settings*/) override {}
    void AdoptParamFile(CString /*strName*/) override {}
    int IsMicroscopeCamera() override { return 0; }
    int IsMicroAutoExposureOn() override { return 0; }

    // Opens the device m_deviceIndex: the graph with its filters, the bound device, the
    // compressor when one is used, the Sample Grabber, the CTunerbox, the resolution list and
    // the pin's format (for a recording with the frame rate of [TPF]). 0 (and closed) on
    // failure.
    int Open();
    void Close();
    // Connects the filters for preview or recording, places the video window in pView and
    // starts the frame-rate machinery; 0 on failure.
    int BuildGraph(CWnd* pView);
    // Switches the capture pin to width x height; keep makes it the stream size saved in
    // [Pin]; run starts the graph again.
    void ApplyPinResolution(int nWidth, int nHeight, int bKeep, int bRun);

    // Registers a graph in the running object table ("FilterGraph %08x pid %08x" after "!").
    static HRESULT AddToRot(IGraphBuilder* pGraph, DWORD* pCookie);
    static void RemoveFromRot(DWORD dwCookie);

    CCaptureGraph* GetGraph() const { return m_graph.get(); }
    DWORD GetRotCookie() const { return m_rotCookie; }

private:
    bool HasDevice() const;
    void ReportNotice(const CString& strPath);
    void ReadPinFormat();
    void FillResolutions();
    void ApplyRecordingRate();
    // The capture pin's stream configuration (one reference); null without a graph.
    IAMStreamConfig* StreamConfig();
    // Stops the graph, disconnects what follows the capture filter and sets the pin's format
    // to width x height (or, with a null size, leaves the format to the pin's page); true when
    // the pin took it.
    bool ChangeFormat(int nWidth, int nHeight, bool bPage);
    void KeepStreamSize(int nWidth, int nHeight);
    void SetScrollToStream();
    bool ConnectForPreview(HRESULT* pLast);
    bool ConnectForRecording(HRESULT* pLast);
    void PlaceVideoWindow(CWnd* pView);
    HRESULT FindDroppedFrames();
    void ArmSnapshot(int nWidth, int nHeight);
    void ReleaseMonikers();

    int m_previewing = 0;
    int m_recording = 0;
    int m_stretched = 1;
    int m_blackWhite = 0;
    int m_lightAverage = 0;
    int m_clearView = 0;
    int m_videoZoom = 0;
    int m_crossLineOn = 0;
    long m_savedExposure = 500;
    DWORD m_rotCookie = 0;
    std::unique_ptr<CCaptureGraph> m_graph;
    IMoniker* m_monikers[10] = {};
    AM_MEDIA_TYPE* m_mediaType = nullptr;
    std::unique_ptr<CTunerbox> m_tunerbox;
    long m_frameCount = 0;
    int m_previewBeforeRecording = 0; // live video ran when the recording started
    CWnd* m_videoWnd = nullptr;       // the window the video is drawn into (borrowed)
    std::unique_ptr<dshowcam::SnapshotNotices> m_notices;
};
