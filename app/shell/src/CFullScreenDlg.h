// CFullScreenDlg: the full-screen window of live video (template 138 of the language library: a
// caption-less pop-up with the black-frame statics 1020 and 1021). The view creates it hidden
// with itself, shows it over the whole screen with command 35008 and starts live video in it.
//
// Keys while it is shown (PreTranslateMessage, on the main window's active view):
// | key   | action                                                               | consumed |
// |-------|----------------------------------------------------------------------|----------|
// | Enter | snapshot (35004), then "图像已保存" (string 45000) in red at (10, 10)   | yes      |
// | C     | cross line on or off (35009)                                          | yes      |
// | F     | the camera's parameter dialog (35014) below the ruler overlay        | yes      |
// | H     | the hot-key help (CHotkeyHelpDlg) below the ruler overlay            | yes      |
// | R     | the measuring ruler's settings (35023) below the ruler overlay       | yes      |
// | other | while live video runs with the cross line shown: Space centres it,  | no       |
// |       | A, D, W, S move it by one pixel (MoveCrossLine)                       |          |
// After each the measuring ruler repaints into its overlay. Enter never closes the window;
// Escape (OnCancel) leaves full screen: live video starts again in the view and the window
// hides.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CGeometry.h"
#include "mfc/CString.h"

class CLumivueView;
class CMeasuringRuler;

class CFullScreenDlg : public CDialog {
public:
    enum { IDD = 138 };
    static constexpr int IDC_SAVED_TEXT = 1020;
    static constexpr int IDC_BLACK_FRAME = 1021;
    static constexpr UINT kIdsSaved = 45000; // 图像已保存
    static constexpr COLORREF kSavedColor = RGB(255, 0, 0);

    explicit CFullScreenDlg(CWnd* pParent = NULL);
    ~CFullScreenDlg() override;

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The cross line's position after key nKey for a frame of that size: Space centres it at
    // (W / 2, H / 2 - 1), A, D, W, S move it by one; the result is held to 1..W - 2 and
    // 1..H - 1. FALSE, with *pPoint unchanged, for a frame narrower than 3 or lower than 2,
    // which has no such range.
    static BOOL MoveCrossLine(UINT nKey, CSize frame, CPoint* pPoint);

    CString m_strSaved;
    CMeasuringRuler* m_pRuler = nullptr; // the view's, borrowed; null until its initial update

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CLumivueView* View() const;
    void RepaintRuler();
    // Runs the view's command nID with the ruler overlay below the windows it opens.
    void CommandBelowRuler(CLumivueView* pView, UINT nID);
    void ShowHotkeyHelp(CLumivueView* pView);
    void ShowSaved();
    void MoveCrossLineBy(CLumivueView* pView, UINT nKey);
};
