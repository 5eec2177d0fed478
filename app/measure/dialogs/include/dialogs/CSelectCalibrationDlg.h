// CSelectCalibrationDlg: the choose-calibration dialog (template 155). It lists the entries of
// "scale.ini"; OK hands on the selected one (value, unit and name; "Default" at 1.0 μm per
// pixel when no row is selected). "Delete" (3) removes the selected entry and renumbers the
// later ones; "Delete all" (4) asks first and then deletes the whole file. Deleting neither
// closes the dialog nor refreshes the tool bar's calibration list.
// Thread context: bound to the user-interface thread.
#pragma once

#include "dialogs/CCalibrationListDlg.h"

class CSelectCalibrationDlg : public CCalibrationListDlg {
public:
    enum { IDD = 155 };
    static constexpr int IDC_DELETE = 3;
    static constexpr int IDC_DELETE_ALL = 4;
    // The question asked before everything is deleted.
    static constexpr UINT kIdsDeleteAll = 47033;

    explicit CSelectCalibrationDlg(CWnd* pParent = NULL);
    ~CSelectCalibrationDlg() override;

    float m_fValue = 1.0f;
    CString m_strUnit;
    CString m_strName;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDelete();
    afx_msg void OnDeleteAll();
    DECLARE_MESSAGE_MAP()
};
