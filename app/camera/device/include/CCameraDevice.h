// CCameraDevice: Lumivue's abstract camera. The view owns exactly one camera object at a time
// and reaches live video, snapshots, movies, resolutions, display switches, crosslines, auto
// exposure and white balance and the parameter dialogs and files only through it; so do the
// view's timers, the camera parameter dialogs, the crossline dialog and the crossline painter.
// There is one implementation per CameraKind (CDShowCameraDevice, CCmosCameraDevice,
// CCcdCameraDevice, CGigECameraDevice, CUvcCameraDevice).
//
// The virtual operations are declared in their fixed order. The pure ones are each kind's; the
// others have the common body defined here, which the kinds keep. Operations that report a
// status return 1 for success and 0 for failure ("flag" results are ints used as 0/1); the
// others return nothing and leave the state unchanged when there is nothing to act on (no
// device open, no backend). Snapshots are reported to the main window with WM_SNAPSHOTSAVED, a
// new stream size with WM_RESOLUTIONCHANGED; live video runs the active view's timer 3 every
// 1000 ms, timed snapshots its timer 2.
//
// Snapshot and movie names: "Shot_%4d%02d%02d%02d%02d%02d%04d" (local time with milliseconds)
// or the name set with SetSnapshotFileName, plus ".bmp", ".jpg" or ".tiff", in the picture
// folder; "Video_%d%d%d%d%d%d.avi" in the video folder. A name whose file already exists (or
// that was handed out just before) gets "_1", "_2", ... before its extension, so an earlier
// file is never overwritten.
//
// Thread context: every operation is called on the user-interface thread. Backend callbacks on
// the backends' threads read single members; the crossline list changes on the
// user-interface thread only, and a backend thread reads it only through CrossLineSnapshot,
// an immutable copy published after every change.
#pragma once

#include "CCrossLineList.h"
#include "CameraTypes.h"
#include "IniSettings.h"

#include "mfc/CGeometry.h"
#include "mfc/CString.h"
#include "win32/gdi_types.h"

#include <memory>
#include <utility>
#include <vector>

class CScrollView;
class CTunerbox;
class CWnd;

class CCameraDevice {
public:
    // The common members at their starting values: "Config.ini" of the application, JPEG
    // snapshots with time-stamped names, the application's picture and video folders, no view,
    // no device, no resolutions, no crosslines, kind 0.
    CCameraDevice();
    // Frees the crosslines, the device entries and a resolution list the kind left behind.
    virtual ~CCameraDevice();
    CCameraDevice(const CCameraDevice&) = delete;
    CCameraDevice& operator=(const CCameraDevice&) = delete;

    // Writes the kind's "Config.ini" section (and, except for DirectShow, the crosslines).
    virtual void SaveSettings() = 0;
    // Reads the kind's section and applies it to the open device.
    virtual void LoadSettings() = 0;
    // Resets the kind's image settings to their fixed defaults and pushes them to the backend.
    virtual void ApplySettings() = 0;
    // Switches to the snapshot resolution and takes one snapshot at that size.
    virtual void BeginFixedSnapshot() = 0;
    // The fixed-resolution snapshot was reported: clears the pending mark (the DirectShow
    // camera also restores its stream size and exposure here).
    virtual void EndFixedSnapshot();
    // With an entry of this width and height, the record becomes (nIndex, width, height);
    // otherwise the kind's fallback entry; then "ShoutWidth" and "ShoutHeight" are saved.
    // Nothing happens while the resolution list is empty.
    virtual void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) = 0;
    virtual SnapshotResolution GetSnapshotResolution();
    // Frames delivered since the previous call (called once a second: frames per second).
    virtual float GetFrameRate() = 0;
    virtual int IsStretched() = 0;
    virtual int IsPreviewing() = 0;
    virtual int IsRecording() = 0;
    virtual int UsesCompressor() = 0;
    virtual int IsTimedSnapshotOn();
    virtual int IsBlackWhite() = 0;
    virtual int IsLightAverageOn() = 0;
    virtual int IsClearViewOn() = 0;
    virtual int IsVideoZoomOn() = 0;
    // The single crossline of the device (its own, or the one the camera burns in).
    virtual int IsCrossLineOn() = 0;
    // 1 only for a DirectShow device without exposure, white-balance, zoom and resolution
    // controls; the view then disables those commands.
    virtual int LacksImageControls() = 0;
    virtual int IsCrossLineCentered() = 0;
    virtual void SetCrossLineCentered(int bCentered) = 0;
    // One white balance or auto exposure over a rectangle of the frame (left, top, right,
    // bottom in frame pixels, rows from the top; not normalised).
    virtual void DoAutoWhiteBalanceInRegion(CRect rcRegion) = 0;
    virtual void DoAutoExposureInRegion(CRect rcRegion) = 0;
    // While set, the view keeps the record command disabled.
    virtual int IsRecordingBlocked();
    // Top-left corner and size of the video rectangle in the view's client area.
    virtual CPoint GetVideoOrigin();
    virtual CSize GetVideoSize();
    virtual CameraKind GetKind();
    virtual CString GetLastSnapshotPath();
    // Snapshot file type: 1 BMP, 2 JPEG, 3 TIFF.
    virtual int GetImageType();
    virtual void SetImageType(int nType);
    // 1: the next snapshot takes the name set by SetSnapshotFileName; otherwise time-stamped.
    virtual int GetNameType();
    virtual void SetNameType(int nType);
    virtual void SetSnapshotFileName(CString strName);
    virtual CString GetPictureFolder();
    virtual void SetPictureFolder(CString strFolder);
    virtual CString GetVideoFolder();
    virtual void SetVideoFolder(CString strFolder);
    virtual CString GetCompressorName();
    virtual void SetCompressorName(CString strName);
    // Layout hint for SetStretch: the video fills the full-screen window.
    virtual void SetFullScreen(int bFullScreen);
    virtual int IsMonochrome();
    // The DirectShow camera's property object; null for the other kinds.
    virtual CTunerbox* GetTunerbox() = 0;
    // Starts a movie in the video folder ("Video_%d%d%d%d%d%d.avi").
    virtual void StartRecording(CScrollView* pView) = 0;
    // Ends the movie; pView may be null (live video is then not restarted).
    virtual void StopRecording(CScrollView* pView) = 0;
    virtual void DoAutoWhiteBalance() = 0;
    virtual void DoAutoExposure() = 0;
    // The DirectShow stream-format page; nothing for the other kinds.
    virtual void ShowFormatDialog() = 0;
    // Chooses another device of the backend; takes effect at the next open.
    virtual void SelectDevice(int nIndex) = 0;
    // Refills the device list from the backend.
    virtual int EnumerateDevices() = 0;
    // A copy of the device list.
    virtual std::vector<CameraDeviceEntry> GetDeviceList();
    // Size of the current stream; (0, 0) when nothing is open.
    virtual CSize GetResolution() = 0;
    // Fits the video into the view (1) or shows it at its own size (0) and lays it out again.
    virtual void SetStretch(int bStretch) = 0;
    // Saves a picture in the picture folder and tells the main window (WM_SNAPSHOTSAVED).
    virtual void TakeSnapshot() = 0;
    // The kind's camera parameter dialog (modal).
    virtual void ShowParamDialog() = 0;
    virtual void StopPreview() = 0;
    // Starts live video drawn by the backend into pWnd at the video rectangle: the view, or
    // the full-screen window.
    virtual void StartPreview(CWnd* pWnd) = 0;
    virtual void ChooseCompressor() = 0;
    // While live video runs: starts (timer 2 of the active view at fSeconds) or stops timed
    // snapshots and returns 1; otherwise clears the timed-snapshot state and returns 0.
    virtual int SetTimedSnapshot(int bOn, float fSeconds);
    // Bad-pixel correction (DirectShow only).
    virtual void SetBadPixelFix(int bOn) = 0;
    virtual int SetVideoZoom(int bOn) = 0;
    virtual int SetClearView(int bOn) = 0;
    virtual int SetLightAverage(int bOn) = 0;
    virtual int SetBlackWhite(int bOn) = 0;
    // The single crossline of the device and its position in frame pixels.
    virtual void EnableCrossLine(int bOn, int x, int y) = 0;
    virtual void GetCrossLineStatus(int* pOn, int* pX, int* pY) = 0;
    // Switches the stream to that entry of the resolution list and saves it.
    virtual void SetResolution(int nIndex) = 0;
    // The resolution list and its count in *pCount; null when there is none.
    virtual ResolutionEntry* GetResolutionList(int* pCount);
    virtual void ResetLightAverageTable() = 0;
    // Scroll offsets of the live video in the view; -1 keeps the stored value.
    virtual void ScrollVideoX(int nPos) = 0;
    virtual void ScrollVideoY(int nPos) = 0;
    // Burns the visible crosslines into a frame, on the backend's frame thread; the base does
    // nothing (a kind that burns them reads CrossLineSnapshot, never the list itself).
    virtual void DrawCrossLines(BYTE* pFrame, int nWidth, int nHeight, int nBitsPerPixel);
    // Grows the crossline list to nCount zero-filled entries, at most kMaxCrossLines (it never
    // shrinks); returns 1.
    virtual int SetCrossLineCount(int nCount);
    // Overwrites entry nIndex (the colour's low three bytes become R, G, B); 0 when nIndex is
    // outside the list.
    virtual int SetCrossLine(int nIndex, int Index, int IsDraw, int IsCenter, int OffX, int OffY,
                             COLORREF color, int Rotate);
    virtual int GetCrossLineCount();
    // The entry, or null outside the list; callers copy the whole entry.
    virtual CrossLineInfo* GetCrossLine(int nIndex);
    virtual int SetAEParam(int nValue);
    // Continuous auto exposure runs (region AE and AWB are offered only when it does not).
    virtual int IsAELiving();
    // 0: exposure in lines; 1: as time.
    virtual int GetExposureUnit();
    virtual int SetExposureUnit(int nUnit);
    virtual int SupportsExposureUnit();
    // Per-model values the kind publishes (the exposure range of CMOS and CCD devices: two
    // ints); null when none.
    virtual void* GetModelParams();
    virtual int SetZoomMode(int nMode);
    virtual int SetAEMode(int nMode);
    // The parameter file shown in the tool bar's parameter-file combo; -1 for none.
    virtual void SetParamFileIndex(int nIndex);
    // The parameter file last chosen in the kind's parameter dialog.
    virtual int GetChosenParamFileIndex() = 0;
    // Reads a camera parameter file (settings pointed at it) and applies it to the device.
    virtual void LoadParamFile(CIniSettings settings) = 0;
    // Copies the named parameter file's values into the kind's "Config.ini" section.
    virtual void AdoptParamFile(CString strName) = 0;
    virtual int IsMicroscopeCamera();
    virtual int IsMicroAutoExposureOn();
    // 1 when the recording that runs has failed on its own (its movie could no longer be
    // written, as on a full disk), with the movie's path in *pMoviePath; 0 while it goes well
    // or none runs. The base reports no failure.
    virtual int GetRecordingFailure(CString* pMoviePath);

protected:
    // Snapshot path by the name rule (see the file comment), kept in m_lastSnapshotPath; a
    // user name set with SetSnapshotFileName is used once. FALSE, and no name, for an image type
    // other than 1, 2 and 3.
    BOOL BuildSnapshotPath();
    // The movie path for a recording that starts now, in m_videoFolder.
    CString BuildMoviePath();
    // Sends WM_SNAPSHOTSAVED with m_lastSnapshotPath (or strPath) to the main window.
    void ReportSnapshotSaved();
    void ReportSnapshotSaved(const CString& strPath);
    // A snapshot whose file was not written: a message box with m_lastSnapshotPath ("The
    // snapshot could not be saved: %1"); a timed series ends.
    void ReportSnapshotFailed();
    // Timer 3 (1000 ms) of the main frame's active view, for the frame rate.
    void StartFrameRateTimer();
    void StopFrameRateTimer();
    // The crossline list in "Config.ini": "CROSSLINE" "Total" and one section
    // "CROSSLINEINFO_%d" per entry.
    void LoadCrossLines();
    void SaveCrossLines();
    // Replaces the resolution list by entries labelled "%d * %d"; frees it.
    void SetResolutionTable(const std::vector<std::pair<int, int>>& sizes);
    void FreeResolutionTable();
    // The snapshot resolution of SetSnapshotResolution: (nIndex, width, height) when the list
    // has an entry of that size, else its first entry; saved as "ShoutWidth" and "ShoutHeight"
    // in pszSection. Nothing while the list is empty.
    void StoreSnapshotResolution(int nIndex, int nWidth, int nHeight, LPCTSTR pszSection);
    // The crossline list for a reader on a backend thread. Thread-safe.
    std::shared_ptr<const std::vector<CrossLineInfo>> CrossLineSnapshot() const
    {
        return m_crossLines.Snapshot();
    }

    CIniSettings m_settings;
    int m_imageType = 2;
    int m_nameType = 0;
    CString m_snapshotFileName;
    CString m_pictureFolder;
    CString m_videoFolder;
    CString m_lastSnapshotPath;
    CString m_compressorName;
    int m_useCompressor = 0;
    int m_timedSnapshotOn = 0;
    int m_fullScreen = 0;
    CScrollView* m_view = nullptr;
    int m_streamWidth = 0;
    int m_streamHeight = 0;
    CPoint m_videoOrigin;
    CSize m_videoSize;
    int m_resolutionCount = 0;
    ResolutionEntry* m_resolutions = nullptr; // owned; freed by the kind when it closes
    int m_deviceCount = 0;
    CameraKind m_kind = CAMERA_KIND_NONE;
    int m_deviceIndex = 0;
    int m_monochrome = 0;
    std::vector<CameraDeviceEntry> m_devices;
    int m_recordingBlocked = 0;
    SnapshotResolution m_snapshotResolution = {0, 0, 0};
    int m_fixedSnapshotPending = 0;
    int m_gamma = 16;
    int m_offCenter = 0;
    int m_exposureUnit = 0;
    int m_supportsExposureUnit = 0;
    void* m_modelParams = nullptr; // owned by the kind
    CCrossLineList m_crossLines;
    int m_paramFileIndex = -1;
    int m_saturation = 8;
    int m_sharpness = 1;

private:
    CString m_lastMoviePath; // the movie path handed out last
};
