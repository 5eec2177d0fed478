// CScalePrintDlg: the print-at-calibrated-scale dialog (template 158). It lists the entries of
// "scale.ini" and asks for a magnification (at least 1, the range message keeps the dialog
// open); OK and "Preview" (1082) need a selected row (otherwise a message says so and the
// dialog stays open) and hand on the magnification, the entry's value and unit and whether a
// preview was asked for.
// Thread context: bound to the user-interface thread.
#pragma once

#include "dialogs/CCalibrationListDlg.h"

class CScalePrintDlg : public CCalibrationListDlg {
public:
    enum { IDD = 158 };
    static constexpr int IDC_MAGNIFICATION = 1084;
    static constexpr int IDC_PREVIEW = 1082;
    // The message shown when no row is selected.
    static constexpr UINT kIdsChooseFirst = 47055;

    explicit CScalePrintDlg(CWnd* pParent = NULL);
    ~CScalePrintDlg() override;

    int m_nMagnification = 100;
    float m_fValue = 1.0f;
    CString m_strUnit;
    BOOL m_bPreview = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnPreview();
    DECLARE_MESSAGE_MAP()

private:
    void TakeSelection();
};
