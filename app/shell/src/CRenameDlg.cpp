// The name dialog of picture files.
#include "CRenameDlg.h"

#include "AppStrings.h"
#include "CMessageDlg.h"

#include "mfc/CDataExchange.h"

// Edits a name in a public member that the caller reads after the dialog closes with IDOK. The
// mode given at construction decides whether initialisation changes the caption and reveals the
// extension, which is never joined to the name here.
CRenameDlg::CRenameDlg(CString strName, CWnd* pParent) : CDialog(IDD, pParent), m_strName(strName)
{}

CRenameDlg::CRenameDlg(CString strName, int nMode, CString strExtension, CWnd* pParent)
    : CDialog(IDD, pParent), m_strName(strName), m_strExtension(strExtension), m_nMode(nMode)
{}

CRenameDlg::~CRenameDlg() = default;

void CRenameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_wndName);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Control(pDX, IDC_EXTENSION, m_wndExtension);
}

BOOL CRenameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // This has to follow the base call, whose data exchange attaches m_wndExtension to its
    // control.
    if (m_nMode == 1) {
        SetWindowText(appcore::LoadAppString(kIdsNamingCaption));
        m_wndExtension.ShowWindow(SW_SHOW);
        m_wndExtension.EnableWindow(TRUE);
        m_wndExtension.SetWindowText(m_strExtension);
    }
    return TRUE;
}

void CRenameDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // FindOneOf gives -1 when neither separator occurs, so "cell" closes the dialog while "a/b"
    // gives 1 and is refused.
    if (m_strName.FindOneOf(L"/\\") < 0) {
        EndDialog(IDOK);
        return;
    }
    CMessageDlg refused(appcore::LoadAppString(kIdsNameWithSeparator), L"Scopyra", FALSE, this);
    refused.DoModal();
    m_wndName.SetFocus();
}
