// The decimals dialog.
#include "CPrecisionDlg.h"

#include "mfc/CDataExchange.h"

// Carries the number of decimals through the data exchange: the constructor seeds the member, the
// edit shows it, and confirming writes the range-checked value back.
CPrecisionDlg::CPrecisionDlg(UINT nDecimals, CWnd* pParent)
    : CDialog(IDD, pParent), m_nDecimals(nDecimals)
{}

CPrecisionDlg::~CPrecisionDlg() = default;

void CPrecisionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DECIMALS, m_nDecimals);
    DDV_MinMaxUInt(pDX, m_nDecimals, 0, kMaxDecimals);
}
