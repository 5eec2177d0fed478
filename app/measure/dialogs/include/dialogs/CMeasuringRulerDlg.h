// CMeasuringRulerDlg: the measuring ruler's settings dialog (template 255), without OK or
// Cancel: it is closed with its close box. Every change shows at once (the ruler reads the
// dialog's fields while it runs and the active view is repainted); when the window goes, the
// settings are stored: "Config.ini" [Ruler] "RulerColor", "Middle" and "Show" always,
// "RulerX" and "RulerY" only for a slider that was moved, and the tick spacing as
// "RulerScale" of the current calibration's section of "scale.ini".
//
// While the active view shows nothing (a size of 0), the sliders have the range 1..1 and no
// position is written.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CColorButton.h"

#include "mfc/CCommonControls.h"
#include "mfc/CDialog.h"

class CMeasuringRulerDlg : public CDialog {
public:
    enum { IDD = 255 };
    static constexpr int IDC_MIDDLE = 1172;
    static constexpr int IDC_SHOW = 1173;
    static constexpr int IDC_HORIZONTAL = 1174;
    static constexpr int IDC_VERTICAL = 1175;
    static constexpr int IDC_COLOR = 1064;
    static constexpr int IDC_SCALE = 1177;
    static constexpr int IDC_UNIT = 1178;

    explicit CMeasuringRulerDlg(CWnd* pParent = NULL);
    ~CMeasuringRulerDlg() override;

    BOOL IsShown() const { return m_bShown; }
    BOOL IsMiddle() const { return m_bMiddle; }
    // The horizontal, then the vertical slider position.
    void GetPosition(int* pHorizontal, int* pVertical) const;
    COLORREF GetColor() const { return m_crColor; }
    int GetRulerScale() const { return m_nTickSpacing; }

    int m_bShown = 0;
    int m_bMiddle = 0;
    int m_nHorizontal = 0;
    int m_nVertical = 0;
    COLORREF m_crColor = 16777215;
    int m_nTickSpacing = 10;
    CString m_strUnit;
    int m_nStoredX = 100;
    int m_nStoredY = 100;
    CSliderCtrl m_horizontalSlider;
    CSliderCtrl m_verticalSlider;
    CColorButton m_colorButton;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnSettingChanged();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnScaleChanged();
    afx_msg LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColorNotice(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ReadControls();
    void InvalidateView();

    int m_nInitialHorizontal = 0;
    int m_nInitialVertical = 0;
    // The sizes (W0, H0, W1, H1) the sliders were set up for; all 0 when nothing is shown.
    int m_nW0 = 0, m_nH0 = 0, m_nW1 = 0, m_nH1 = 0;
    bool m_bFilling = false;
};
