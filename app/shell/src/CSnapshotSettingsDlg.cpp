// The snapshot settings dialog.
#include "CSnapshotSettingsDlg.h"

#include "mfc/CDataExchange.h"

// Lets the user pick picture type, naming and resolution: the radio choices travel through
// DoDataExchange, while a resolution goes into m_resolution as soon as it is selected.
BEGIN_MESSAGE_MAP(CSnapshotSettingsDlg, CDialog)
ON_CBN_SELCHANGE(IDC_RESOLUTION, &CSnapshotSettingsDlg::OnResolutionChosen)
END_MESSAGE_MAP()

CSnapshotSettingsDlg::CSnapshotSettingsDlg(int nImageType, int nNameType, CWnd* pParent)
    : CDialog(IDD, pParent), m_nImageType(nImageType >= 1 && nImageType <= 3 ? nImageType - 1 : -1),
      m_nNameType(nNameType == 0 || nNameType == 1 ? nNameType : -1)
{}

CSnapshotSettingsDlg::~CSnapshotSettingsDlg() = default;

void CSnapshotSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RESOLUTION, m_wndResolution);
    DDX_Radio(pDX, IDC_BMP, m_nImageType);
    DDX_Radio(pDX, IDC_AUTOMATIC_NAMES, m_nNameType);
}

BOOL CSnapshotSettingsDlg::OnInitDialog()
{
    // Has to run first: its data exchange attaches m_wndResolution, which the loop below fills.
    CDialog::OnInitDialog();
    for (int j = 0; j < m_nResolutionCount; ++j) {
        const ResolutionEntry& entry = m_pResolutions[j];
        // InsertString keeps the given position even in a sorted list, so combo index and list
        // index agree, as OnResolutionChosen requires.
        m_wndResolution.InsertString(j, entry.label ? entry.label : L"");
        if (entry.width == m_resolution.width && entry.height == m_resolution.height)
            m_wndResolution.SetCurSel(j);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CSnapshotSettingsDlg::OnResolutionChosen()
{
    const int nChosen = m_wndResolution.GetCurSel();
    // GetCurSel gives -1 when nothing is selected.
    if (m_nResolutionCount <= 0 || nChosen < 0 || nChosen >= m_nResolutionCount)
        return;
    m_resolution.width = m_pResolutions[nChosen].width;
    m_resolution.height = m_pResolutions[nChosen].height;
}
