// The text-input dialog.
#include "CInputTextDlg.h"

#include "mfc/CDataExchange.h"

// Asks for a text at a given screen point: OnInitDialog moves the dialog there, keeping its
// template size, and the data exchange carries m_strText into the edit and back on OK.
CInputTextDlg::CInputTextDlg(int nScreenX, int nScreenY, CWnd* pParent)
    : CDialog(IDD, pParent), m_nScreenX(nScreenX), m_nScreenY(nScreenY)
{}

CInputTextDlg::~CInputTextDlg() = default;

void CInputTextDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT, m_strText);
}

BOOL CInputTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, m_nScreenX, m_nScreenY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    if (CWnd* pEdit = GetDlgItem(IDC_TEXT))
        pEdit->SetFocus();
    return TRUE;
}
