// The host of the CCD parameter dialog: the tab control with its two pages, OK and Cancel.
#include "ccd/CCcdParamDlg.h"

#include "cmos/PageControls.h"

#include "mfc/CDataExchange.h"

using namespace lumivue::cmosdlg;

// Hosts the two tab pages and turns their results into one answer. SetInput has to run before the
// dialog opens, because the pages fill their controls from copies of that input. The pages send
// changes to the camera at once, so OK only writes the capture record, while Cancel has to undo
// what was sent.
BEGIN_MESSAGE_MAP(CCcdParamDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CCcdParamDlg::IDC_TABS, &CCcdParamDlg::OnTabChange)
ON_BN_CLICKED(CCcdParamDlg::IDC_PARAM_FILES, &CCcdParamDlg::OnParamFiles)
END_MESSAGE_MAP()

CCcdParamDlg::CCcdParamDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CCcdParamDlg::~CCcdParamDlg() = default;

void CCcdParamDlg::SetInput(const CcdDialogInput& input)
{
    m_input = input;
    m_page1.SetInput(input);
    m_page2.SetInput(input);
}

void CCcdParamDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
}

BOOL CCcdParamDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateTabPages(m_tabs, IDS_TAB_IMAGE, IDS_TAB_ADVANCED, m_page1, CCcdParamPage1::IDD, m_page2,
                   CCcdParamPage2::IDD);
    ShowPage(0);
    return TRUE;
}

void CCcdParamDlg::ShowPage(int nSelection)
{
    ShowTabPage(m_page1, m_page2, nSelection);
}

void CCcdParamDlg::OnTabChange(NMHDR* /*pNotify*/, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

void CCcdParamDlg::OnParamFiles()
{
    // A page without a camera handle destroys its own window in OnInitDialog while the object
    // lives on, so the window handle tells whether the page can be used.
    if (m_page2.GetSafeHwnd() == nullptr)
        return;
    m_page2.SetWhiteBalance(m_input.nAwbR, m_input.nAwbG, m_input.nAwbB);
    m_page2.OpenParamFiles();
}

void CCcdParamDlg::OnOK()
{
    if (m_page1.GetSafeHwnd() != nullptr)
        m_page1.SaveCapInfo();
    EndDialog(IDOK);
}

void CCcdParamDlg::OnCancel()
{
    if (m_page1.GetSafeHwnd() != nullptr)
        m_page1.RestoreValues();
    if (m_page2.GetSafeHwnd() != nullptr)
        m_page2.RestoreValues();
    EndDialog(IDCANCEL);
}

BOOL CCcdParamDlg::PreTranslateMessage(MSG* pMsg)
{
    // Swallows Enter, which would otherwise press the default button and close the dialog in the
    // middle of typing.
    if (IsEnterKeyDown(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// Each page fills only its own fields, and from members rather than controls, so this works after
// the windows are gone.
CcdDialogValues CCcdParamDlg::GetValues() const
{
    CcdDialogValues values;
    m_page1.GetValues(&values);
    m_page2.GetValues(&values);
    return values;
}

CcdDialogValues CCcdParamDlg::GetOpenValues() const
{
    CcdDialogValues values;
    m_page1.GetOpenValues(&values);
    m_page2.GetOpenValues(&values);
    return values;
}
