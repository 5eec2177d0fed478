// CScaleBarDlg: the scale-bar dialog (template 156): the bar's length and unit, its width
// (rows of the bar), whether a background is drawn and its colour. The length must be a finite
// number above 0 and the width 0 to 100 (the range messages keep the dialog open); OK stores
// the background choice in "Config.ini" [CLDraw] "BCBG".
// Thread context: bound to the user-interface thread.
#pragma once

#include "CCL_BiaoChi.h"
#include "CColorButton.h"
#include "IniSettings.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CScaleBarDlg : public CDialog {
public:
    enum { IDD = 156 };
    static constexpr int IDC_LENGTH = 1074;
    static constexpr int IDC_WIDTH = 1076;
    static constexpr int IDC_UNIT = 1078;
    static constexpr int IDC_BACKGROUND = 1080;
    static constexpr int IDC_COLOR = 1064;
    static constexpr int kMaxWidth = CCL_BiaoChi::kMaxThickness;

    explicit CScaleBarDlg(COLORREF crColor, CWnd* pParent = NULL);
    ~CScaleBarDlg() override;

    COLORREF m_crColor;
    CColorButton m_colorButton;
    CComboBox m_unitCombo;
    int m_nUnit = 0;
    CString m_strUnit;
    int m_nWidth = 1;
    int m_bBackground = 0;
    float m_fLength = 100.0f;
    CIniSettings m_settings; // over "Config.ini"

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg LRESULT OnColorChosen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnColorNotice(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
