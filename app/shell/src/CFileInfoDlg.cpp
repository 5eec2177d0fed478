// The file-information dialog.
#include "CFileInfoDlg.h"

#include "mfc/CDataExchange.h"

// Shows a text: the data exchange puts m_strText into the static when the dialog opens.
CFileInfoDlg::CFileInfoDlg(CString strText, CWnd* pParent)
    : CDialog(IDD, pParent), m_strText(std::move(strText))
{}

CFileInfoDlg::~CFileInfoDlg() = default;

void CFileInfoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT, m_strText);
}
