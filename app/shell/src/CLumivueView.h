// CLumivueView: the view of Lumivue's single-document template and the centre of the program.
// It owns the current camera object (never null once the window exists), one image canvas per
// open picture (m_canvases) plus the empty canvas while none is current, the four layered
// overlay windows laid over the live video, the DXF overlay and the crosshair painter, and
// routes the commands, input and private messages to them.
//
// The target of picture, drawing and edit commands is GetActiveCanvas: the current canvas
// while the camera neither previews nor records, otherwise none. Mouse, key, wheel and scroll
// messages go to the same canvas; without one, while live video runs, a left drag armed by the
// region menu selects a band of the video for a one-shot white balance or auto exposure.
//
// Start-up (OnInitialUpdate): the picture list and the file list re-read their folders and the
// view keeps the found paths for the start-up loading; the cameras of every loaded backend are
// listed in the camera tree; the tree's default entry decides the camera object (its own kind
// and device index); the rulers, the parameter-file index, the DXF overlay and the crosshair
// painter are set up. Live video is not started.
//
// Camera replacement keeps m_pCamera valid at every moment another object can see it: the old
// object is deleted (it stops its device) and the new one takes its place in one step, and the
// crosshair painter follows.
//
// Thread context: bound to the user-interface thread.
#pragma once

#include "COverlayPopupDlg.h"
#include "CRulerSplitter.h"
#include "CameraChoice.h"
#include "PictureFileNames.h"

#include "dialogs/ActiveFrame.h"
#include "store/CHistoryListBox.h"
#include "store/CounterKind.h"

#include "mfc/CGeometry.h"
#include "mfc/CList.h"
#include "mfc/CScrollView.h"
#include "mfc/CString.h"

#include <memory>
#include <vector>

class CCameraDevice;
class CCrosshairPainter;
class CFullScreenDlg;
class CDeviceTree;
class CDxfOverlay;
class CImageCanvas;
class COverlayCanvas;
class CMainFrame;
class CMeasuringRuler;
class CxImage;
class CScrollBar;
class CCmdUI;
class CUIThread;
namespace shell {
struct PictureFacts;
}

class CLumivueView : public CScrollView {
    DECLARE_DYNCREATE(CLumivueView)
public:
    // Templates of the four overlay windows.
    static constexpr UINT kGridOverlayTemplate = 101;
    static constexpr UINT kRulerOverlayTemplate = 254;
    static constexpr UINT kObjectOverlayTemplate = 196;
    static constexpr UINT kRegionOverlayTemplate = 260;

    CLumivueView();
    ~CLumivueView() override;

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;

    // The canvas view commands work on; null while live video or recording runs.
    CImageCanvas* GetActiveCanvas();
    // Live video or recording runs.
    BOOL IsCameraActive() const;
    // Hands key messages to the canvas of the camera state before the normal dispatch; the
    // base class's answer decides, so accelerators and OnKeyDown still see the message.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The folder browser's callback: at its initialisation selects the folder named by the
    // display-name field of the browse record lParam points to; 1 without browse data.
    static int CALLBACK BrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

    // --- Cameras ---
    // Lists the devices of every present kind in the tree, with a temporary object per kind.
    void ListCameras(CDeviceTree* pTree, const bool (&backendLoaded)[6], bool bGigEEnabled);
    // Builds the camera object for the choice in place of the current one; with a null result
    // a DirectShow object without a device takes its place.
    void ReplaceCamera(const shell::CameraChoice& choice);
    // The camera object for the tree's selection (its own kind and index).
    shell::CameraChoice ChooseCameraOf(const CDeviceTree& tree) const;
    // Reads the named parameter file of the camera's kind ("Params" folder) into the camera
    // and adopts it into the kind's "Config.ini" section.
    void LoadParamFile(CString strName);

    // --- Layout, overlays and rulers ---
    // Hands the rulers the geometry of the picture or of the live video, then lets the main
    // frame show or hide them; nothing before the main window exists.
    void RefreshRulers(int nMode, int nScrollX, int nScrollY, int nMarkerX, int nMarkerY);
    // The ruler geometry RefreshRulers hands on.
    RulerParams BuildRulerParams(int nMode, int nScrollX, int nScrollY, int nMarkerX, int nMarkerY);
    void SetLiveOverlay(BOOL bOn);
    // The overlay canvas takes the zoom display width / frame width and the frame size and
    // redraws its surface at that size.
    void FitOverlayToVideo();
    void PlaceObjectOverlay();
    void PlaceGridOverlay();
    // Over live video in full screen the ruler overlay covers the screen, topmost with the
    // focus in the full-screen window, or not topmost (bTopmostOff) with the focus in the view.
    void PlaceRulerOverlay(BOOL bTopmostOff);

    // --- Overlay windows and the moved main window (LumivueViewOverlays.cpp) ---
    // The grid overlay over live video with live measurement, or the grid plate of the picture
    // while the camera is idle; hiding takes both away. The view repaints.
    void ShowGridOverlay(BOOL bShow);
    // The measuring ruler's overlay over the live video, repainted from the current
    // calibration; or hidden.
    void ShowRulerOverlay(BOOL bShow);
    // While live video runs the region overlay covers the shown frame, clipped to the view's
    // client area; nothing for a frame without size.
    void LayoutRegionOverlay();
    // The main window moved: the picture is shown again from its top-left corner, or the live
    // video and its overlay windows are laid out again.
    void OnFrameMoved();

    // The background picture's path: program folder + "img/AD.jpg".
    CString BackgroundPicturePath() const;

    // --- Live video (LumivueViewLive.cpp) ---
    // Refills the main frame's resolution combo from the camera's resolution list and selects
    // the entry of that size; nothing without a list.
    void FillResolutionCombo(int nWidth, int nHeight);
    // Status-bar panes 2 and 3: the frame rate and the resolution while the camera is active,
    // empty otherwise; pane 1 empty.
    void UpdateStatusBar();
    // A recording whose movie can no longer be written (a full disk) is stopped as by the
    // stop command, and the user is told which file it was; asked at every status tick, since
    // the camera library reports the failure only when asked.
    void CheckRecording();
    // The interval box's number of seconds; FALSE, after telling the user, when the box is
    // empty or does not begin with a usable positive number.
    BOOL GetTimedInterval(float* pSeconds);

    // --- Naming a snapshot (LumivueViewSettings.cpp) ---
    // The path a new snapshot ends with: unchanged unless the camera asks for user names and no
    // timed series runs; then the user names it in the name dialog and the file is renamed
    // beside the temporary name. Empty when the user cancels (the file keeps its temporary
    // name); the unchanged path when the rename is refused.
    CString NameSnapshot(CString strPath);

    // --- Start-up loading (LumivueViewLoading.cpp) ---
    // With pictures or files found in the folders, the loading dialog runs on its thread and
    // the chosen kinds are loaded, last found first, until the user stops; the loading thread
    // has ended when this returns.
    void RunStartupLoading();
    // Puts an exported file back at the top of the file list.
    void AddExportFile(CString strPath);

    // --- Opening pictures and measurement files (LumivueViewOpen.cpp) ---
    // Opens a picture or measurement file (by its extension) into a new canvas and lists it
    // first in the picture list; the current canvas stays. Null, after the failure is
    // reported, when the file cannot be opened.
    CImageCanvas* OpenFileInNewCanvas(CString strPath);
    // As OpenFileInNewCanvas for a picture, with typed copies of the given objects and a copy
    // of the counter kinds (the overlay canvas's) in the new canvas.
    CImageCanvas* OpenSnapshotWithObjects(CString strPath, CObList* pObjects,
                                          std::vector<CounterKind*>* pKinds);
    // Makes the first canvas of that picture path current (exact comparison) and shows it.
    void ActivatePicture(CString strPath);
    // Drops every canvas of that picture path, deleting its files first when asked.
    void CloseCanvasesOfFile(CString strPath, BOOL bDeleteFiles);
    // The picture path of m_canvases[nIndex]; empty outside the list.
    CString GetCanvasPath(int nIndex) const;
    // The first canvas of that picture path; null when none is open.
    CImageCanvas* CanvasOfPath(const CString& strPath) const;
    // The current canvas has a picture and the camera is neither live nor recording: the
    // picture file commands 37009, 37011 and 37012 may run.
    BOOL CanEditPicture() const;

    int m_bPrinting = 0;
    int m_bLiveMeasure = 1;
    CxImage* m_pAdImage = nullptr; // owned; loaded on first use
    int m_nNextCanvasId = 0;
    CImageCanvas* m_pCanvas = nullptr;     // owned when it has no window; else one of m_canvases
    std::vector<CImageCanvas*> m_canvases; // owned, in opening order
    CCameraDevice* m_pCamera = nullptr;    // owned
    COverlayCanvas* m_pOverlay = nullptr;  // owned: the canvas over the live video
    int m_bFullScreen = 0;
    // The full-screen window, created hidden with the view's window.
    std::unique_ptr<CFullScreenDlg> m_pFullScreenDlg;
    // The scroll position LayoutRegionOverlay laid the region overlay out for.
    CPoint m_ptVideoScroll{0, 0};
    COverlayPopupDlg m_wndObjectOverlay;
    COverlayPopupDlg m_wndGridOverlay;
    COverlayPopupDlg m_wndRulerOverlay;
    int m_nCursorKind = 1;
    int m_bGridPlate = 0;
    CRect m_rcRegion{0, 0, 0, 0};
    float m_fRegionZoom = 1.0f;
    CPoint m_ptVideoOrigin{0, 0};
    COverlayPopupDlg m_wndRegionOverlay;
    int m_bRegionWhiteBalance = 0;
    int m_bRegionExposure = 0;
    CUIThread* m_pLoadThread = nullptr; // the loading thread while the start-up loading runs
    int m_bHadPictures = 0;
    int m_bHadFiles = 0;
    int m_bFitNextPicture = 1;
    CDxfOverlay* m_pDxf = nullptr;             // owned
    CCrosshairPainter* m_pCrosshair = nullptr; // owned
    // A USB CMOS device is listed under the CCD root.
    int m_bCmosListedAsCcd = 0;
    // The USB CMOS entries listed under the CCD root (they are driven as USB CMOS devices).
    std::vector<CameraDeviceEntry> m_cmosUnderCcd;
    // What the folders held at the initial update, for the start-up loading.
    std::vector<CString> m_startupPictures;
    std::vector<CString> m_startupFiles;

    // What the main frame's undo and redo lists act on: the active canvas with a picture.
    class CHistoryTarget : public CHistoryStepTarget {
    public:
        explicit CHistoryTarget(CLumivueView* pView);
        BOOL CanGoToStep() override;
        std::vector<HistoryStep*> GetHistorySteps() override;
        std::vector<HistoryStep*> GetRedoSteps() override;
        void GoToStep(int nStep) override;

    private:
        CImageCanvas* Canvas() const;
        CLumivueView* m_pView; // the owner
    };
    CHistoryTarget m_historyTarget{this};

    // The measuring ruler; owned, created at the initial update and handed to every canvas.
    CMeasuringRuler* m_pRuler = nullptr;
    // What the measuring ruler asks of the view: the size it shows, the calibration position
    // of the tool bar and a repaint. Installed while the ruler exists.
    class CRulerFrame : public measure::IActiveFrame {
    public:
        explicit CRulerFrame(CLumivueView* pView) : m_pView(pView) {}
        SIZE GetActiveFrameSize(int nFlag) override;
        int GetCalibrationPosition() override;
        void InvalidateActiveView() override;

    private:
        CLumivueView* m_pView; // the owner
    };
    CRulerFrame m_rulerFrame{this};

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLiveMeasure();
    afx_msg void OnCancelDrawing();
    // WM_DEVICECHOSEN from the camera tree: after confirmation, stops recording and live video
    // and selects the chosen device on the camera object, or replaces the object by one of
    // the chosen kind; live video stays off.
    afx_msg LRESULT OnDeviceChosen(WPARAM wParam, LPARAM lParam);

    // --- Input (LumivueViewInput.cpp) ---
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnRegionWhiteBalance();
    afx_msg void OnRegionExposure();

    // --- Drawing, edit, zoom and undo commands (LumivueViewCommands.cpp) ---
    afx_msg void OnToolCommand(UINT nID);
    afx_msg void OnSelectObjects();
    afx_msg void OnDeselectAll();
    afx_msg void OnDeleteSelected();
    afx_msg void OnToggleLabelBackground();
    afx_msg void OnLabelMode(UINT nID);
    afx_msg void OnUndo();
    afx_msg void OnRedo();
    afx_msg void OnUnitSwitch();
    afx_msg void OnZoomCommand(UINT nID);
    afx_msg void OnCopy();
    afx_msg void OnCut();
    afx_msg void OnPaste();
    afx_msg void OnRegionMode();
    afx_msg void OnUpdateEditCommand(CCmdUI* pCmdUI);
    // --- Drawing settings commands (LumivueViewCommands.cpp) ---
    afx_msg void OnDrawColor();
    afx_msg void OnSelectColor();
    afx_msg void OnLabelBackColor();
    afx_msg void OnDrawFont();
    afx_msg void OnLineWidth();
    afx_msg void OnPrecision();
    afx_msg void OnCounterSettings();
    afx_msg void OnScaleBar();
    afx_msg void OnPrintCommand();

    // --- Live video commands and timers (LumivueViewLive.cpp) ---
    afx_msg void OnVideoOpen();
    afx_msg void OnVideoClose();
    afx_msg void OnRecordStart();
    afx_msg void OnRecordStop();
    afx_msg void OnSnapshot();
    afx_msg void OnObjectSnapshot();
    afx_msg void OnFixedSnapshot();
    afx_msg void OnTimedSnapshot();
    afx_msg void OnAutoExposure();
    afx_msg void OnAutoWhiteBalance();
    afx_msg void OnCrossLine();
    afx_msg void OnCrossLineSettings();
    afx_msg void OnStretch();
    afx_msg void OnBlackWhite();
    afx_msg void OnBadPixelFix();
    afx_msg void OnLightAverage();
    afx_msg void OnClearView();
    afx_msg void OnVideoZoom();
    afx_msg void OnCameraParams();
    afx_msg void OnFormatDialog();
    afx_msg void OnCompressor();
    // 35008: live video moves into the full-screen window.
    afx_msg void OnFullScreen();
    // Timer 2 takes a timed snapshot, timer 3 refreshes the frame rate and resolution.
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnResolutionChosen(WPARAM wParam, LPARAM lParam);

    // --- Opening pictures and measurement files (LumivueViewOpen.cpp) ---
    // The picture list made an item current: shows its canvas, ending live video first.
    afx_msg LRESULT OnOpenPicture(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSaveMeasurement();
    afx_msg void OnOpenMeasurement();
    afx_msg void OnAssociate();
    afx_msg void OnDissociate();
    // A record whose size matches its text and whose reduced path names a measurement file
    // opens that file in a new canvas and shows it; any other record is ignored.
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);

    // --- Calibration and the measuring ruler (LumivueViewCalibration.cpp) ---
    // 32817: the choose-calibration dialog; its entry applies to the target canvas.
    afx_msg void OnChooseCalibration();
    // 32820: the print-at-calibrated-scale dialog; the canvas zooms to the printed size.
    afx_msg void OnScalePrint();
    // The Office exports (LumivueViewOffice.cpp): the current picture's table and picture into
    // Excel (32818) and Word (32819); while live video runs with live measurement on, the
    // overlay's table, with a snapshot for Word and for Excel with its picture option (the
    // main frame's pending flag, then WM_EXPORTSNAPSHOT). The Word template export (40008) and
    // the Excel export settings (32858).
    afx_msg void OnExportExcel();
    afx_msg void OnExportWord();
    afx_msg void OnExportWordTemplate();
    afx_msg void OnExcelExportSettings();
    // WM_EXPORTSNAPSHOT: wParam points to the saved snapshot's path, lParam 1 for Excel and
    // anything else for Word. While live measurement still runs the overlay exports with that
    // picture; the snapshot file is deleted in every case.
    afx_msg LRESULT OnExportSnapshot(WPARAM wParam, LPARAM lParam);
    // The current picture canvas, readied for an export (tool cancelled, options read), when
    // the camera is idle and it shows a picture; otherwise null.
    CImageCanvas* IdleExportCanvas();
    // Sets the main frame's pending Word or Excel export and takes a snapshot for it.
    void ExportThroughSnapshot(bool bWord);
    // 35023: the measuring ruler's settings dialog.
    afx_msg void OnRulerSettings();
    // WM_CALIBRATIONCHANGED: the combo box is refilled and shows the canvas's calibration.
    afx_msg LRESULT OnCalibrationChanged(WPARAM wParam, LPARAM lParam);
    // WM_CALIBRATIONCHOSEN: the record's value and unit apply to the target canvas.
    afx_msg LRESULT OnCalibrationChosen(WPARAM wParam, LPARAM lParam);

    // --- History lists (LumivueViewHistory.cpp) ---
    // WM_HISTORYCHANGED: the undo and redo lists show the target canvas's steps.
    afx_msg LRESULT OnHistoryChanged(WPARAM wParam, LPARAM lParam);

    // --- Picture operations (LumivueViewPicture.cpp) ---
    // 37000 to 37008: blur, sharpen, emboss, mirror, negative, edges, rotation, hue and
    // saturation, RGB, on the current canvas's picture (one history step each).
    afx_msg void OnPictureCommand(UINT nID);
    // 37000 to 45000: the states of the picture, file, counting, tool and export commands
    // (shell::PictureCommandState).
    afx_msg void OnUpdatePictureRangeCommand(CCmdUI* pCmdUI);
    // 32863: the DXF import settings over the current canvas's picture.
    afx_msg void OnDxfImport();
    afx_msg void OnUpdateDxfImport(CCmdUI* pCmdUI);

    // --- Picture files (LumivueViewPictureFiles.cpp) ---
    // 37010: the chosen files, each in a new canvas; the first of the list is shown.
    afx_msg void OnOpenPictureFiles();
    // 37011: a measurement file is written back; a picture with its objects drawn in goes to
    // a new, free stamped name beside it and opens in a new canvas.
    afx_msg void OnSavePicture();
    // 37012: a picture file of the chosen picture type, or a measurement file, which opens.
    afx_msg void OnSavePictureAs();
    // 37009: after confirmation the picture leaves the list and its canvases and file go.
    afx_msg void OnDeletePicture();
    // 37015: the file information of the current canvas's picture.
    afx_msg void OnFileInfo();
    // 40005: the stitching dialog, with or without a canvas; nothing while live video runs or
    // a movie records.
    afx_msg void OnImageStitching();
    // 40000: the image fusion dialog, modal and without parent; nothing while live video runs
    // or a movie records.
    afx_msg void OnImageFusion();
    // 40006: the movie player on the video and picture folders; nothing while live video runs
    // or a movie records.
    afx_msg void OnAviPlayer();
    // 37016 to 37034: the counting commands on the current canvas (LumivueViewCounting.cpp).
    afx_msg void OnCountCommand(UINT nID);
    // What the picture-range rules read of the view now.
    shell::PictureFacts ReadPictureFacts() const;
    // 37019: measures the counted objects under the busy popup, then shows the results.
    void MeasureCount();
    // 37033: the grid plate on or off, on the picture or over the live video.
    void ToggleGridPlate();
    // 37034: the grid plate settings; after OK the canvas that shows the plate loads it again.
    void RunGridSettings();
    // The picture list's context item: 32847 saves its file under another name, 32848 closes
    // its canvases and deletes its file (the list removed it already), 32849 renames it.
    afx_msg void OnPictureItemSaveAs();
    afx_msg void OnPictureItemDelete();
    afx_msg void OnPictureItemRename();

    // --- Settings commands and private messages (LumivueViewSettings.cpp) ---
    // 35018: the snapshot settings dialog; OK hands the chosen type, naming and fixed
    // resolution to the camera.
    afx_msg void OnSnapshotSettings();
    // 35024 exposure in lines, 35025 exposure as time, while live video runs.
    afx_msg void OnExposureUnit(UINT nID);
    // 32850 arrow, 32851 cross as the drawing cursor.
    afx_msg void OnCursorKind(UINT nID);
    // 37013, 37014, 32852: the folder browser chooses the picture, movie or export folder.
    afx_msg void OnPictureFolder();
    afx_msg void OnVideoFolder();
    afx_msg void OnExportFolder();
    // WM_OPENIMAGEFILE: lParam a null-terminated path, opened in a new canvas and shown.
    afx_msg LRESULT OnOpenImageFile(WPARAM wParam, LPARAM lParam);
    // WM_PARAMFILECHOSEN: lParam the parameter file's position in the tool bar's combo box.
    afx_msg LRESULT OnParamFileChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CMainFrame* MainFrame() const;
    void CreateOverlayWindows();
    void ReadStartupFolders();
    void ChooseStartupCamera();
    void LoadStartupItems(CUIThread& thread, int nPictures, int nFiles);
    // The main frame's undo and redo lists act on the view's active canvas.
    void ConnectHistoryLists();
    void DrawBackgroundPicture(CDC* pDC);
    void RelabelPreviewBar();
    // The common steps of placing an overlay window over the video.
    void PlaceOverlay(COverlayPopupDlg& overlay, HWND hInsertAfter, BOOL bClipZeroWidth);
    void LayoutPicture();
    void LayoutVideo();
    // Input helpers.
    void ShowMouseReadouts(CImageCanvas* pCanvas, CPoint point);
    void ShowRegionMenu(CPoint point);
    // The point held inside the video rectangle.
    CPoint ClampToVideo(CPoint point);
    void DrawRegionBand();
    void EndRegionBand(CPoint point);
    // The band in frame pixels, normalised.
    CRect RegionInFrame();
    void HandRegionToCamera(void (CCameraDevice::*pDo)(CRect));
    void DoRegionWhiteBalance();
    void DoRegionExposure();
    void ForgetParamFile();
    void ScrollCanvasTo(UINT nSBCode, int nPos, BOOL bHorizontal);
    // The picture canvas for zoom and clipboard commands; null while the camera is active.
    CImageCanvas* PictureCanvas();
    // Ends a drag of the target canvas and runs the operation on it.
    void AfterTracking(void (CImageCanvas::*pOperation)());
    // The target canvas when it has a window (the settings commands need one).
    CImageCanvas* SettingsCanvas();
    void ChooseCanvasColor(COLORREF CImageCanvas::*pColor,
                           void (CImageCanvas::*pSetColor)(COLORREF));

    // Calibration helpers.
    void CreateMeasuringRuler();
    void DestroyMeasuringRuler();
    // The ruler reloads its settings from the current calibration and the view repaints.
    void ReloadRuler();
    void RefreshGridAndRuler(CImageCanvas* pCanvas);
    void ApplyCalibration(CImageCanvas* pCanvas, float fValue, const CString& strUnit);
    // The target canvas when it has a window.
    CImageCanvas* CalibrationCanvas();

    // Live video helpers.
    // Starts live video (or recording) in the view and lays the view out for it; FALSE when
    // the camera is neither live nor recording afterwards.
    BOOL StartCameraVideo(BOOL bRecording);
    // The rulers in mode 1, then mode 2, at the current scroll position.
    void RefreshLiveRulers();
    void EmptyResolutionCombo();
    // Shows or hides the main, measurement and picture tool bars.
    void ShowEditingToolBars(BOOL bShow);
    void InvalidateSplitter();
    // Runs fn on the camera while live video runs.
    template <typename Fn>
    void WhileLive(Fn fn);

    // Opening helpers.
    // The canvas takes the next canvas number and its history folder.
    void NumberCanvas(CImageCanvas* pCanvas);
    // A new picture canvas for the path, numbered; null when the picture cannot be opened.
    CImageCanvas* NewPictureCanvas(const CString& strPath);
    // Appends the canvas to m_canvases and lists its picture first; passes null on.
    CImageCanvas* ListPictureCanvas(CImageCanvas* pCanvas);
    // A new canvas on the view loaded from the measurement file and listed at position 0
    // under the file's name; null after a reported failure.
    CImageCanvas* OpenMeasurementCanvas(const CString& strPath);
    // OpenMeasurementCanvas, then its list item is made current, which shows it.
    void OpenAndShowMeasurement(const CString& strPath);
    // Pane 3: the current canvas's picture size; panes 1 and 2 empty.
    void ShowPictureStatus();
    // The picture list makes no item and then its first one current, which shows it.
    void ShowFirstPicture();
    // The save-as dialog and the target its choice gives; FALSE on Cancel, and when the target
    // is a file the view extended the name to, exists, and the user keeps it.
    BOOL ChooseSaveAsTarget(shell::SaveAsTarget* pTarget);
    // Renames the file without ever replacing one; FALSE, after a message dialog says why, when
    // the new name exists or the rename fails (nothing changes then).
    BOOL RenamePictureFile(const CString& strPath, const CString& strNewPath);
    // The folder browser opened on strCurrent; on a choice the folder (ending in one '/') goes
    // to *pFolder and to [Option] pszKey of "Config.ini". FALSE when cancelled.
    BOOL ChooseWorkingFolder(const CString& strCurrent, CString* pFolder, LPCWSTR pszKey);
    // A new empty canvas without a window becomes current; the old one is deleted when it has
    // no window either.
    void UseEmptyCanvas();
};
