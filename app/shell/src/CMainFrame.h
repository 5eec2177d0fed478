// CMainFrame: Lumivue's main window, the frame of the single-document template, built on the
// kit's frame (menu bar, main tool bar and status bar). It adds the video, measurement and
// picture tool bars with their combo boxes (timed-snapshot interval, resolution, parameter
// file, calibration), the composite bar docked at the left and the measurement result bar at
// the bottom, the ruler splitter as its client area, and the undo and redo drop-down lists on
// the main tool bar.
//
// Its title is exactly "Scopyra Viewer" (a second instance finds the first by it). It keeps
// which bars are shown in "Config.ini" section "ShowBar": the eight flags are read when the
// frame is built and written back when it is destroyed; the docking bars start hidden when
// "Server" or "Output" is 0, the tool bars always start shown. It handles the commands that
// show and hide bars and rulers, the language switch and the exit confirmation (both through
// the message dialog), and the camera objects' WM_SNAPSHOTSAVED and WM_RESOLUTIONCHANGED.
//
// Ownership: the bars, combo boxes, lists and the splitter are members; the image lists of the
// tool bars too (the bars only borrow them). The frame deletes itself with its window.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CCalibrationCombo.h"
#include "CCompositeBar.h"
#include "CMeasureResultBar.h"
#include "CParamFileCombo.h"
#include "CResolutionCombo.h"
#include "CRulerSplitter.h"
#include "IniSettings.h"

#include "guitk/CGuiComboBoxExt.h"
#include "guitk/CGuiFrameWnd.h"
#include "guitk/CGuiToolBarWnd.h"
#include "store/CHistoryListBox.h"

#include "mfc/CImageList.h"

// The main window's title, also the name of the single-instance mutex.
inline constexpr WCHAR kMainWindowTitle[] = L"Scopyra Viewer";

class CLumivueView;

class CMainFrame : public CGuiFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // Resources of the language library and control ids of the frame's bars.
    static constexpr UINT kMainMenuId = 128;
    static constexpr UINT kIconId = 130;
    static constexpr UINT kMainToolBarId = 128;
    static constexpr UINT kVideoToolBarId = 132;
    static constexpr UINT kMeasureToolBarId = 140;
    static constexpr UINT kPictureToolBarId = 149;
    static constexpr UINT kCompositeBarId = 2454;
    static constexpr UINT kResultBarId = 2453;
    static constexpr UINT kCompositeTitleId = 47038;
    static constexpr UINT kResultTitleId = 47035;
    static constexpr UINT kLanguageNoticeId = 47069;
    static constexpr UINT kExitQuestionId = 47076;
    // Buttons the combo boxes and drop-down lists take.
    static constexpr UINT kIntervalButton = 32772;
    static constexpr UINT kResolutionButton = 35020;
    static constexpr UINT kParamFileButton = 32856;
    static constexpr UINT kCalibrationButton = 45028;
    static constexpr UINT kUndoButton = 32773;
    static constexpr UINT kRedoButton = 33000;
    static constexpr UINT kHistoryListId = 1;
    // Widths of the status-bar panes 1 to 3 (pane 2 shows the frame rate, 3 the resolution).
    static constexpr int kPaneWidths[3] = {130, 110, 150};

    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CGuiComboBoxExt* GetIntervalBox() { return &m_wndIntervalBox; }
    CResolutionCombo* GetResolutionCombo() { return &m_wndResolutionCombo; }
    CCalibrationCombo* GetCalibrationCombo() { return &m_wndCalibrationCombo; }
    CParamFileCombo* GetParamFileCombo() { return &m_wndParamFileCombo; }
    CCompositeBar* GetCompositeBar() { return &m_wndCompositeBar; }
    CMeasureResultBar* GetResultBar() { return &m_wndResultBar; }
    CRulerSplitter* GetRulerSplitter() { return &m_wndSplitter; }
    CHistoryListBox* GetUndoList() { return &m_wndUndoList; }
    CHistoryListBox* GetRedoList() { return &m_wndRedoList; }
    CGuiToolBarWnd* GetVideoBar() { return &m_wndVideoBar; }
    CGuiToolBarWnd* GetMeasureBar() { return &m_wndMeasureBar; }
    CGuiToolBarWnd* GetPictureBar() { return &m_wndPictureBar; }

    // Shows or hides the rulers as m_bShowRuler says.
    void ShowRulers();
    // Passes the view's ruler geometry on to the splitter.
    void UpdateRulers(RulerParams params);
    // Shows a hidden docking bar or hides a shown one, also in the kit's auto-hide places.
    void ToggleBar(CGuiControlBar* pBar);
    // Whether the bar of command 32821 to 32825 is visible (measurement, picture, composite,
    // result, video); FALSE for other commands.
    BOOL IsBarCommandChecked(UINT nID) const;

    // Exports and snapshots of the live picture waiting for their snapshot file; set by the
    // view, cleared when the file arrives.
    int m_bWordExportPending = 0;
    int m_bExcelExportPending = 0;
    int m_bObjectSnapshotPending = 0;
    // [ShowBar] "Ruler", "Server", "Output", "Video", "CL", "IMG", "Main", "AVI".
    int m_bShowRuler = 1;
    int m_bShowServer = 1;
    int m_bShowOutput = 1;
    int m_bShowVideo = 1;
    int m_bShowCL = 1;
    int m_bShowIMG = 1;
    int m_bShowMain = 1;
    int m_bShowAVI = 1;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnMove(int x, int y);
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    afx_msg void OnViewMainToolBar();
    afx_msg void OnUpdateViewMainToolBar(CCmdUI* pCmdUI);
    afx_msg void OnViewMeasureToolBar();
    afx_msg void OnViewVideoToolBar();
    afx_msg void OnViewPictureToolBar();
    afx_msg void OnViewCompositeBar();
    afx_msg void OnViewResultBar();
    afx_msg void OnViewRuler();
    afx_msg void OnLanguageEnglish();
    afx_msg void OnLanguageChinese();
    // The state of the view's video (34001 to 35026, 32856), bar (32821 to 32825) and print
    // (57606, 57607) commands; the view leaves them to the frame.
    afx_msg void OnUpdateVideoCommand(CCmdUI* pCmdUI);
    afx_msg void OnUpdateBarCommand(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePrintCommand(CCmdUI* pCmdUI);
    afx_msg LRESULT OnSnapshotSaved(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnResolutionChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Creates a flat tool bar from resource nID and, on a high-colour display, gives it image
    // lists from the image and disabled-image bitmaps (masked on RGB(192,192,192)).
    BOOL CreateToolBar(CGuiToolBarWnd& bar, UINT nID, UINT nImageBitmap, UINT nDisabledBitmap,
                       CImageList& images, CImageList& disabledImages);
    BOOL CreateToolBars();
    BOOL CreateCombos();
    BOOL CreateDockingBars();
    BOOL CreateStatusPanes();
    BOOL CreateHistoryLists();
    void LoadIcon();
    // Inverts a tool bar's visibility; returns the new state.
    int ToggleToolBar(CControlBar& bar);
    // Asks the two-button message dialog; TRUE for OK.
    BOOL Confirm(UINT nTextId);
    void SwitchLanguage(int nLanguage);
    void ReadBarSettings();
    void WriteBarSettings();
    CLumivueView* GetLumivueView() const;
    // The saved snapshot opens in a new canvas; with live measurement on it first takes the
    // overlay's objects: drawn into the file for a pending object snapshot, else as copies.
    void OpenSavedSnapshot(CLumivueView* pView, const CString& strPath);
    // Clears the pending export a cancelled snapshot was for and deletes its temporary file.
    void DropPendingExport(const WCHAR* pszTemporary);

    CCompositeBar m_wndCompositeBar;
    CMeasureResultBar m_wndResultBar;
    CGuiToolBarWnd m_wndVideoBar;
    CGuiToolBarWnd m_wndMeasureBar;
    CGuiToolBarWnd m_wndPictureBar;
    CGuiComboBoxExt m_wndIntervalBox;
    CResolutionCombo m_wndResolutionCombo;
    CCalibrationCombo m_wndCalibrationCombo;
    CRulerSplitter m_wndSplitter;
    CParamFileCombo m_wndParamFileCombo;
    CIniSettings m_settings;
    HICON m_hIcon = nullptr;
    CHistoryListBox m_wndUndoList{TRUE};
    CHistoryListBox m_wndRedoList{FALSE};
    // The display has more than 8 bits per pixel: the tool bars get the bitmaps' image lists.
    BOOL m_bHighColor = FALSE;
    // Images and disabled images of the main, measurement, picture and video tool bars.
    CImageList m_toolBarImages[4];
    CImageList m_toolBarDisabledImages[4];
};
