// CRotateDlg: the choice of a quarter turn (template 143): combo box 1002 with "90", "180" and
// "270", item 0 selected at the start; each change of selection is kept in m_nIndex.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"

class CRotateDlg : public CDialog {
public:
    enum { IDD = 143 };
    static constexpr int IDC_ANGLE = 1002;

    explicit CRotateDlg(CWnd* pParent = NULL);

    int m_nIndex = 0;

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSelectAngle();
    DECLARE_MESSAGE_MAP()
};
