// CLineWidthDlg: the line-width dialog (template 142 "线宽" of the language library). Edit 1024
// holds the width, kept to 1..10 by the data exchange's range check (which shows its standard
// message and keeps the dialog open); the up-down control 1025 beside it steps the width
// within the same range and wraps.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CCommonControls.h"
#include "mfc/CDialog.h"

class CLineWidthDlg : public CDialog {
public:
    enum { IDD = 142 };
    static constexpr int IDC_WIDTH = 1024;
    static constexpr int IDC_WIDTH_SPIN = 1025;
    static constexpr int kMinWidth = 1;
    static constexpr int kMaxWidth = 10;

    explicit CLineWidthDlg(CWnd* pParent = NULL);
    ~CLineWidthDlg() override;

    int m_nWidth = 1;
    CSpinButtonCtrl m_spin;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
