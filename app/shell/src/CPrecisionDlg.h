// CPrecisionDlg: the decimals dialog (template 159 "数据精度设置" of the language library). Edit
// 1086 holds the number of decimals that measurement labels show, kept to 0..5 by the data
// exchange's range check (which shows its standard message and keeps the dialog open).
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"

class CPrecisionDlg : public CDialog {
public:
    enum { IDD = 159 };
    static constexpr int IDC_DECIMALS = 1086;
    static constexpr UINT kMaxDecimals = 5;

    explicit CPrecisionDlg(UINT nDecimals, CWnd* pParent = NULL);
    ~CPrecisionDlg() override;

    UINT m_nDecimals;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
