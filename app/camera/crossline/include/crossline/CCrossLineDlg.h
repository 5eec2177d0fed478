// CCrossLineDlg: the crossline settings dialog (template 246 "十字线设置"), which edits the
// current camera's user crosslines while live video runs.
//
// The dialog shows how many lines the user works with (0 to 100; the camera's list grows to
// that number and never shrinks), lets them pick one line and sets its column, row, rotation,
// hidden and centred marks and colour. Every change goes to the camera at once with
// SetCrossLine, and the main frame's active view is invalidated so that the crosshair painter
// redraws; OK and Cancel only close the dialog. The colour control 1064 is a colour button with
// the default texts and no tracking; its choice comes through WM_COLORBUTTON_SELENDOK (wParam
// the colour) and goes to the selected line.
//
// The creator sets m_pCamera (borrowed, not owned) before DoModal; without a camera the dialog
// shows empty controls and changes nothing.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CColorButton.h"
#include "CameraTypes.h"

#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CDialog.h"
#include "win32/gdi_types.h"

class CCameraDevice;

class CCrossLineDlg : public CDialog {
public:
    enum { IDD = 246 };
    static constexpr int IDC_LINE_COUNT = 1152;
    static constexpr int IDC_SHOW_ALL = 1153;
    static constexpr int IDC_HIDE_ALL = 1154;
    static constexpr int IDC_CURRENT_LINE = 1002;
    static constexpr int IDC_COLUMN_SLIDER = 1010;
    static constexpr int IDC_ROW_SLIDER = 1011;
    static constexpr int IDC_ROTATE_SLIDER = 1012;
    static constexpr int IDC_COLUMN = 1118;
    static constexpr int IDC_ROW = 1119;
    static constexpr int IDC_ROTATE = 1120;
    static constexpr int IDC_HIDDEN = 1155;
    static constexpr int IDC_CENTERED = 1146;
    static constexpr int IDC_COLOR = 1064;
    static constexpr int kMaxRotation = 90;

    explicit CCrossLineDlg(CWnd* pParent = NULL);
    ~CCrossLineDlg() override;

    CCameraDevice* m_pCamera = nullptr;
    COLORREF m_currentColor = RGB(0, 0, 255);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnLineCountChange();
    afx_msg void OnShowAll();
    afx_msg void OnHideAll();
    afx_msg void OnHidden();
    afx_msg void OnCentered();
    afx_msg void OnCurrentLineChange();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPositionChange();
    afx_msg LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Reads the controls into the members; false while the dialog fills its own controls, when
    // there is no camera, or when a value does not pass (the standard message was shown).
    bool ReadControls();
    // The handlers of a line: false without a camera or without lines.
    bool HasLines() const;
    // Reads the controls and copies the selected line, whose position becomes the members';
    // false when there is none.
    bool TakeSelected(CrossLineInfo* pLine);
    void FillLineList();
    // Puts the line's values into the controls and the members.
    void ShowLine(int nLine);
    // Writes one field set into the selected line, keeping the others, and redraws the view.
    void WriteSelected(int bDraw, int bCenter, COLORREF color);
    void WriteSelectedPosition();
    void SetAllDrawn(int bDraw);
    // Puts a value into an edit and its slider without running the edit's handler.
    void ShowValue(int nEditId, CSliderCtrl& slider, int nValue);
    CSize StreamSize() const;
    void InvalidateView();

    int m_nLineCount = 0;
    int m_nCurrent = -1;
    int m_nColumn = 0;
    int m_nRow = 0;
    int m_nRotate = 0;
    int m_bHidden = 0;
    int m_bCentered = 0;
    bool m_bFilling = false;
    CComboBox m_lineList;
    CSliderCtrl m_columnSlider;
    CSliderCtrl m_rowSlider;
    CSliderCtrl m_rotateSlider;
    CColorButton m_colorButton;
};
