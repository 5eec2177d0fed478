// CCountGridDlg: the counting grid plate settings (template 253). Combo 1166 lists "Default"
// and the calibrations of "scale.ini"; for the chosen one the dialog shows its picture size,
// value and unit (1167 to 1169) and edits its grid: cell width 1164 and height 1165 in the
// calibration's unit and the line colour (colour button 1064). OK writes the grid into the
// chosen calibration's section when both sizes are at least 1 and otherwise says so and stays
// open; Cancel writes nothing. The dialog never changes which calibration is current.
// Thread context: bound to the user-interface thread.
#pragma once

#include "CColorButton.h"
#include "CCountGridSettings.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CCountGridDlg : public CDialog {
public:
    enum { IDD = 253 };
    static constexpr int IDC_CALIBRATION = 1166;
    static constexpr int IDC_GRID_WIDTH = 1164;
    static constexpr int IDC_GRID_HEIGHT = 1165;
    static constexpr int IDC_RESOLUTION = 1167;
    static constexpr int IDC_VALUE = 1168;
    static constexpr int IDC_UNIT = 1169;
    static constexpr int IDC_COLOR = 1064;
    static constexpr UINT kIdsTooSmall = 47111;

    // The dialog opens on calibration nCurrent (the position of the main frame's calibration
    // combo) of the "scale.ini" at strScalePath.
    CCountGridDlg(const CString& strScalePath, int nCurrent, CWnd* pParent = NULL);

    float m_fGridWidth = 10.0f;
    float m_fGridHeight = 10.0f;
    COLORREF m_color = 0xFFFFFF;
    CString m_strResolution = L"0*0";
    CString m_strValue = L"1.0";
    CString m_strUnit = L"null";

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCalibrationChanged();
    afx_msg LRESULT OnColorPicked(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowCalibration(int nIndex);

    CCountGridSettings m_settings;
    int m_nCurrent;
    int m_nCount = 0;
    CComboBox m_calibrationCombo;
    CColorButton m_colorButton;
};
