// CSetCalibrationDlg: the set-calibration dialog (template 154 of the language library), which
// turns a calibration line of a known physical length into an entry of "scale.ini".
//
// The caller sets the line's length in picture pixels and the picture size, runs the dialog
// and after IDOK reads m_fValue (units per pixel) and m_strUnit. The name combo lists the
// stored names (sorted); choosing or typing a stored name overwrites that entry, any other
// name adds one. The physical length must be a finite number above 0 (the range message keeps
// the dialog open), and OK stays disabled unless the pixel length is finite and above 0, so no
// entry is ever stored without a usable value.
// Thread context: bound to the user-interface thread.
#pragma once

#include "dialogs/CalibrationTable.h"

#include "mfc/CControls.h"
#include "mfc/CDialog.h"

class CSetCalibrationDlg : public CDialog {
public:
    enum { IDD = 154 };
    static constexpr int IDC_NAME = 1071;
    static constexpr int IDC_LENGTH = 1072;
    static constexpr int IDC_PIXELS = 1073;
    static constexpr int IDC_UNIT = 1074;

    explicit CSetCalibrationDlg(CWnd* pParent = NULL);
    ~CSetCalibrationDlg() override;

    void SetPixelLength(float fPixels) { m_fPixelLength = fPixels; }

    int m_nCount = 0;
    CalibrationTable m_table;
    float m_fValue = 1.0f;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    CString m_strUnit;
    CComboBox m_unitCombo;
    CComboBox m_nameCombo;
    CString m_strName;
    float m_fPhysicalLength = 0.0f;
    float m_fPixelLength = 0.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNameChosen();
    DECLARE_MESSAGE_MAP()

private:
    bool HasPixelLength() const;
    // The value of the first entry named m_strName, selecting its unit in the unit combo when
    // it is one of the six; 1.0 (and no change of the unit) when there is none.
    float LookUpName();
};
