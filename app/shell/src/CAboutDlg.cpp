// The About box: the version line and the product name.
#include "CAboutDlg.h"

#include <utility>

CAboutDlg::CAboutDlg(CString strVersion, CWnd* pParent)
    : CDialog(IDD, pParent), m_strVersion(std::move(strVersion))
{}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_VERSION, L"Version: " + m_strVersion);
    SetDlgItemText(IDC_PRODUCT, L"Scopyra Viewer");
    return TRUE;
}
