// The host of the GigE parameter dialog: the tab control with its two pages, OK, Cancel and the
// parameter files.
#include "gige/CGigEParamDlg.h"

#include "cmos/PageControls.h"

#include "mfc/CDataExchange.h"
#include "params/CParamFileDlg.h"

using namespace lumivue::cmosdlg;

// OK and Cancel need no entry, since CDialog routes them to the virtual OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CGigEParamDlg, CDialog)
ON_NOTIFY(TCN_SELCHANGE, CGigEParamDlg::IDC_TABS, &CGigEParamDlg::OnTabChange)
ON_BN_CLICKED(CGigEParamDlg::IDC_PARAM_FILES, &CGigEParamDlg::OnParamFiles)
END_MESSAGE_MAP()

namespace {

constexpr WCHAR kGigEKindLetter = L'2';

} // namespace

CGigEParamDlg::CGigEParamDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CGigEParamDlg::~CGigEParamDlg() = default;

// Has to run before DoModal, because the pages are created from this input in OnInitDialog.
// Resetting the chosen set to -1 keeps a choice from an earlier run from being reported again.
void CGigEParamDlg::SetInput(const GigEDialogInput& input)
{
    m_input = input;
    m_nParamFileIndex = input.nParamFileIndex;
    m_nChosenParamFile = -1;
    m_page2.SetInput(input);
    m_page1.SetInput(input);
}

void CGigEParamDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TABS, m_tabs);
}

BOOL CGigEParamDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_tabs, which CreateTabPages then needs.
    CDialog::OnInitDialog();
    CreateTabPages(m_tabs, IDS_TAB_IMAGE, IDS_TAB_ADVANCED, m_page2, CGigEParamPage2::IDD, m_page1,
                   CGigEParamPage1::IDD);
    ShowPage(0);
    return TRUE;
}

void CGigEParamDlg::ShowPage(int nSelection)
{
    ShowTabPage(m_page2, m_page1, nSelection);
}

void CGigEParamDlg::OnTabChange(NMHDR* /*pNotify*/, LRESULT* pResult)
{
    ShowPage(m_tabs.GetCurSel());
    *pResult = 0;
}

// The values as the pages show them, the exposure in milliseconds.
void CGigEParamDlg::OnParamFiles()
{
    const GigEDialogValues v = GetValues();
    ParamFileValues values;
    // The pages hold microseconds: 480 becomes 0.48 ms here, while the exposure field below keeps
    // the 480.
    values.exposureTime = v.nExposure * 0.001;
    values.exposureUnit = L"ms";
    values.exposure = v.nExposure;
    values.contrast = v.nContrast;
    values.gainAD = v.nGlobalGain;
    values.gainR = v.nGainR;
    values.gainG = v.nGainG;
    values.gainB = v.nGainB;
    values.gamma = v.nGamma;
    values.saturation = v.nSaturation;
    values.sharpness = v.nSharpness;
    values.flipMode = v.nFlipMode;
    values.colorMode = v.nColorMode;
    values.kindLetter = kGigEKindLetter;
    values.currentIndex = m_nParamFileIndex;

    CParamFileDlg dlg(this);
    dlg.SetValues(values);
    dlg.m_nAvgR = m_input.nAwbR;
    dlg.m_nAvgG = m_input.nAwbG;
    dlg.m_nAvgB = m_input.nAwbB;
    dlg.DoModal();
    // Both indices are taken over however the dialog was closed, so a later visit replaces the
    // result of an earlier one.
    m_nChosenParamFile = dlg.m_nSavedIndex;
    m_nParamFileIndex = dlg.m_nCurrentIndex;
}

void CGigEParamDlg::OnOK()
{
    // A page may have no window, as the advanced page destroys its own when there is no camera
    // index; such a page is skipped.
    if (m_page2.GetSafeHwnd() != nullptr)
        m_page2.TakeValues();
    EndDialog(IDOK);
}

void CGigEParamDlg::OnCancel()
{
    // The changes have already reached the camera, so closing alone would undo nothing; each page
    // sends its opening values back.
    if (m_page2.GetSafeHwnd() != nullptr)
        m_page2.RestoreValues();
    if (m_page1.GetSafeHwnd() != nullptr)
        m_page1.RestoreValues();
    EndDialog(IDCANCEL);
}

BOOL CGigEParamDlg::PreTranslateMessage(MSG* pMsg)
{
    // Swallowed because Enter would otherwise press the default button and close the dialog while
    // a value is being typed.
    if (IsEnterKeyDown(pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

GigEDialogValues CGigEParamDlg::GetValues() const
{
    GigEDialogValues values;
    // Both pages fill the same structure. The advanced page writes only its own fields, so the
    // image values set first survive.
    m_page2.GetValues(&values);
    m_page1.GetValues(&values);
    return values;
}

GigEDialogValues CGigEParamDlg::GetOpenValues() const
{
    GigEDialogValues values;
    m_page2.GetOpenValues(&values);
    m_page1.GetOpenValues(&values);
    return values;
}
