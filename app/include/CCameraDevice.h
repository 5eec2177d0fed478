// CCameraDevice: Lumivue's abstract camera. The view owns exactly one camera object at a time
// and reaches live video, snapshots, movies, resolutions, display switches, crosslines, auto
// exposure and white balance and the parameter dialogs and files only through it; so do the
// view's timers, the camera parameter dialogs, the crossline dialog and the crossline painter.
// There is one implementation per CameraKind (CDShowCameraDevice, CCmosCameraDevice,
// CCcdCameraDevice, CGigECameraDevice, CUvcCameraDevice).
//
// The virtual operations are declared in their fixed order. Operations that report a status
// return 1 for success and 0 for failure ("flag" results are ints used as 0/1); the others
// return nothing and leave the state unchanged when there is nothing to act on (no device
// open, no backend). Snapshots are reported to the main window with WM_SNAPSHOTSAVED, a new
// stream size with WM_RESOLUTIONCHANGED; live video runs the active view's timer 3 every
// 1000 ms, timed snapshots its timer 2.
//
// Thread context: every operation is called on the user-interface thread. Backend callbacks on
// the backends' threads read single members; the crossline list changes on the
// user-interface thread only.
#pragma once

#include "CameraTypes.h"

#include "mfc/CGeometry.h"
#include "mfc/CString.h"
#include "win32/gdi_types.h"

#include <vector>

class CIniSettings;
class CScrollView;
class CTunerbox;
class CWnd;

class CCameraDevice {
public:
    // Stops the device and frees the object with its crosslines and device entries.
    virtual ~CCameraDevice() = default;

    // Writes the kind's "Config.ini" section (and, except for DirectShow, the crosslines).
    virtual void SaveSettings() = 0;
    // Reads the kind's section and applies it to the open device.
    virtual void LoadSettings() = 0;
    // Resets the kind's image settings to their fixed defaults and pushes them to the backend.
    virtual void ApplySettings() = 0;
    // Switches to the snapshot resolution and takes one snapshot at that size.
    virtual void BeginFixedSnapshot() = 0;
    // Restores the stream after a fixed-resolution snapshot was reported.
    virtual void EndFixedSnapshot() = 0;
    // With an entry of this width and height, the record becomes (nIndex, width, height);
    // otherwise the kind's fallback entry; then "ShoutWidth" and "ShoutHeight" are saved.
    // Nothing happens while the resolution list is empty.
    virtual void SetSnapshotResolution(int nIndex, int nWidth, int nHeight) = 0;
    virtual SnapshotResolution GetSnapshotResolution() = 0;
    // Frames delivered since the previous call (called once a second: frames per second).
    virtual float GetFrameRate() = 0;
    virtual int IsStretched() = 0;
    virtual int IsPreviewing() = 0;
    virtual int IsRecording() = 0;
    virtual int UsesCompressor() = 0;
    virtual int IsTimedSnapshotOn() = 0;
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
    virtual int IsRecordingBlocked() = 0;
    // Top-left corner and size of the video rectangle in the view's client area.
    virtual CPoint GetVideoOrigin() = 0;
    virtual CSize GetVideoSize() = 0;
    virtual CameraKind GetKind() = 0;
    virtual CString GetLastSnapshotPath() = 0;
    // Snapshot file type: 1 BMP, 2 JPEG, 3 TIFF.
    virtual int GetImageType() = 0;
    virtual void SetImageType(int nType) = 0;
    // 1: the next snapshot takes the name set by SetSnapshotFileName; otherwise time-stamped.
    virtual int GetNameType() = 0;
    virtual void SetNameType(int nType) = 0;
    virtual void SetSnapshotFileName(CString strName) = 0;
    virtual CString GetPictureFolder() = 0;
    virtual void SetPictureFolder(CString strFolder) = 0;
    virtual CString GetVideoFolder() = 0;
    virtual void SetVideoFolder(CString strFolder) = 0;
    virtual CString GetCompressorName() = 0;
    virtual void SetCompressorName(CString strName) = 0;
    // Layout hint for SetStretch: the video fills the full-screen window.
    virtual void SetFullScreen(int bFullScreen) = 0;
    virtual int IsMonochrome() = 0;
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
    virtual std::vector<CameraDeviceEntry> GetDeviceList() = 0;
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
    virtual int SetTimedSnapshot(int bOn, float fSeconds) = 0;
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
    virtual ResolutionEntry* GetResolutionList(int* pCount) = 0;
    virtual void ResetLightAverageTable() = 0;
    // Scroll offsets of the live video in the view; -1 keeps the stored value.
    virtual void ScrollVideoX(int nPos) = 0;
    virtual void ScrollVideoY(int nPos) = 0;
    // Burns the visible crosslines into a frame.
    virtual void DrawCrossLines(BYTE* pFrame, int nWidth, int nHeight, int nBitsPerPixel) = 0;
    // Grows the crossline list to nCount zero-filled entries (it never shrinks); returns 1.
    virtual int SetCrossLineCount(int nCount) = 0;
    // Overwrites entry nIndex (the colour's low three bytes become R, G, B); 0 when nIndex is
    // outside the list.
    virtual int SetCrossLine(int nIndex, int Index, int IsDraw, int IsCenter, int OffX, int OffY,
                             COLORREF color, int Rotate) = 0;
    virtual int GetCrossLineCount() = 0;
    // The entry, or null outside the list; callers copy the whole entry.
    virtual CrossLineInfo* GetCrossLine(int nIndex) = 0;
    virtual int SetAEParam(int nValue) = 0;
    // Continuous auto exposure runs (region AE and AWB are offered only when it does not).
    virtual int IsAELiving() = 0;
    // 0: exposure in lines; 1: as time.
    virtual int GetExposureUnit() = 0;
    virtual int SetExposureUnit(int nUnit) = 0;
    virtual int SupportsExposureUnit() = 0;
    // Per-model values the kind publishes (the exposure range of CMOS and CCD devices: two
    // ints); null when none.
    virtual void* GetModelParams() = 0;
    virtual int SetZoomMode(int nMode) = 0;
    virtual int SetAEMode(int nMode) = 0;
    // The parameter file shown in the tool bar's parameter-file combo; -1 for none.
    virtual void SetParamFileIndex(int nIndex) = 0;
    // The parameter file last chosen in the kind's parameter dialog.
    virtual int GetChosenParamFileIndex() = 0;
    // Reads a camera parameter file (settings pointed at it) and applies it to the device.
    virtual void LoadParamFile(CIniSettings settings) = 0;
    // Copies the named parameter file's values into the kind's "Config.ini" section.
    virtual void AdoptParamFile(CString strName) = 0;
    virtual int IsMicroscopeCamera() = 0;
    virtual int IsMicroAutoExposureOn() = 0;
};
