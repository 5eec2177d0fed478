// The host of the CMOS parameter dialog: the tab control with its two pages, OK and Cancel.
#include "cmos/CCmosParamDlg.h"

#include "cmos/PageControls.h"

#include "mfc/CDataExchange.h"

using namespace lumivue::cmosdlg;

// Hosts the two parameter pages on a tab control and decides how their changes end. SetInput hands
// the same camera values to both pages and has to run before the dialog opens, because
// OnInitDialog creates the pages. Page changes reach the camera at once, so OK only refreshes the
// caller's record, while Cancel writes the values from open back.
BEGIN_MESSAGE_MAP(CCmosParamDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CCmosParamDlg::IDC_TABS, &CCmosParamDlg::OnTabChange)
ON_BN_CLICKED(CCmosParamDlg::IDC_PARAM_FILES, &CCmosParamDlg::OnParamFiles)
END_MESSAGE_MAP()

namespace {

// The colour-mode index ("RGB24_CLEAR") at which the global gain is not adjustable.
constexpr int kClearColorIndex = 1;

} // namespace

CCmosParamDlg::CCmosParamDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CCmosParamDlg::~CCmosParamDlg() = default;

void CCmosParamDlg::SetInput(const CmosDialogInput& input)
{
    m_input = input;
    m_page1.SetInput(input);
    m_page2.SetInput(input);
}

void CCmosParamDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
}

BOOL CCmosParamDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CreateTabPages(m_tabs, IDS_TAB_IMAGE, IDS_TAB_ADVANCED, m_page1, CCmosParamPage1::IDD, m_page2,
                   CCmosParamPage2::IDD);
    ShowPage(0);
    return TRUE;
}

void CCmosParamDlg::ShowPage(int nSelection)
{
    ShowTabPage(m_page1, m_page2, nSelection);
    ApplyGlobalGainRule();
}

// The colour mode is chosen on the second page and the gain sits on the first, so checking at each
// page switch is enough. Index 1 locks the gain on an ordinary camera; on a microscope type the
// same index leaves it enabled.
void CCmosParamDlg::ApplyGlobalGainRule()
{
    if (m_page1.GetSafeHwnd() == nullptr)
        return;
    const bool bLocked =
        m_page2.GetColorModeIndex() == kClearColorIndex && !IsMicroscopeType(m_input.nDeviceType);
    m_page1.EnableGlobalGain(!bLocked);
}

void CCmosParamDlg::OnTabChange(NMHDR* /*pNotify*/, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

void CCmosParamDlg::OnParamFiles()
{
    if (m_page2.GetSafeHwnd() != nullptr)
        m_page2.OpenParamFiles();
}

void CCmosParamDlg::OnOK()
{
    if (m_page1.GetSafeHwnd() != nullptr)
        m_page1.SaveCapInfo();
    EndDialog(IDOK);
}

void CCmosParamDlg::OnCancel()
{
    // A page that found no camera input has closed itself and has no window, so there is nothing
    // to put back for it.
    if (m_page1.GetSafeHwnd() != nullptr)
        m_page1.RestoreValues();
    if (m_page2.GetSafeHwnd() != nullptr)
        m_page2.RestoreValues();
    EndDialog(IDCANCEL);
}

BOOL CCmosParamDlg::PreTranslateMessage(MSG* pMsg)
{
    if (IsEnterKeyDown(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

CmosDialogValues CCmosParamDlg::GetValues() const
{
    CmosDialogValues values;
    m_page1.GetValues(&values);
    m_page2.GetValues(&values);
    return values;
}

CmosDialogValues CCmosParamDlg::GetOpenValues() const
{
    CmosDialogValues values;
    m_page1.GetOpenValues(&values);
    m_page2.GetOpenValues(&values);
    return values;
}
