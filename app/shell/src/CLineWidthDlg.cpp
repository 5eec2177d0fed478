// The line-width dialog.
#include "CLineWidthDlg.h"

#include "mfc/CDataExchange.h"

#include "win32/commctrl.h"

// Asks for a line width, which the data exchange carries between m_nWidth and the edit.
CLineWidthDlg::CLineWidthDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CLineWidthDlg::~CLineWidthDlg() = default;

void CLineWidthDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WIDTH_SPIN, m_spin);
    DDX_Text(pDX, IDC_WIDTH, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, kMinWidth, kMaxWidth);
}

BOOL CLineWidthDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // UDM_SETRANGE expects the upper limit in the low word and the lower limit in the high word.
    m_spin.SendMessage(UDM_SETRANGE, 0, MAKELPARAM(kMaxWidth, kMinWidth));
    return TRUE;
}
