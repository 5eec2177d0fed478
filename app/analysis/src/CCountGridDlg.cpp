// The counting grid plate settings dialog over the calibrations' grid keys.
#include "CCountGridDlg.h"

#include "AppStrings.h"
#include "CMessageDlg.h"
#include "LumivueMessages.h"

#include "mfc/CDataExchange.h"

#include <algorithm>

namespace {

// Edits the grid cell size and colour stored for each calibration. The combo position doubles as
// the calibration index: choosing an entry reads its settings into the members and controls, and
// OK writes size and colour back under the selected index. The colour travels outside the data
// exchange, through the button's message and SetColor. Resolution, value and unit are shown but
// not written.
constexpr UINT kIdsAutomatic = 47027;
constexpr UINT kIdsMoreColors = 47028;

} // namespace

BEGIN_MESSAGE_MAP(CCountGridDlg, CDialog)
ON_CBN_SELCHANGE(CCountGridDlg::IDC_CALIBRATION, &CCountGridDlg::OnCalibrationChanged)
ON_MESSAGE(WM_COLORBUTTON_SELENDOK, &CCountGridDlg::OnColorPicked)
END_MESSAGE_MAP()

CCountGridDlg::CCountGridDlg(const CString& strScalePath, int nCurrent, CWnd* pParent)
    : CDialog(IDD, pParent), m_settings(strScalePath), m_nCurrent(nCurrent)
{}

void CCountGridDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CALIBRATION, m_calibrationCombo);
    DDX_Control(pDX, IDC_COLOR, m_colorButton);
    DDX_Text(pDX, IDC_GRID_WIDTH, m_fGridWidth);
    DDX_Text(pDX, IDC_GRID_HEIGHT, m_fGridHeight);
    DDX_Text(pDX, IDC_RESOLUTION, m_strResolution);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
    DDX_Text(pDX, IDC_UNIT, m_strUnit);
}

BOOL CCountGridDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nCount = std::max(m_settings.CalibrationCount(), 0);
    // Entry 0 is the default, so a count of 3 gives four entries, 0 to 3. Their order must stay,
    // as positions are used as indexes.
    for (int i = 0; i <= m_nCount; ++i)
        m_calibrationCombo.AddString(m_settings.CalibrationName(i));
    const int nIndex = std::clamp(m_nCurrent, 0, m_nCount);
    m_calibrationCombo.SetCurSel(nIndex);
    m_colorButton.SetTrackSelection(1);
    m_colorButton.SetAutomaticText(appcore::LoadAppString(kIdsAutomatic));
    m_colorButton.SetMoreColorsText(appcore::LoadAppString(kIdsMoreColors));
    ShowCalibration(nIndex);
    return TRUE;
}

void CCountGridDlg::ShowCalibration(int nIndex)
{
    const CCountGridSettings::Calibration c = m_settings.Read(nIndex);
    m_strResolution = c.resolution;
    m_strValue = c.value;
    m_strUnit = c.unit;
    m_fGridWidth = c.gridWidth;
    m_fGridHeight = c.gridHeight;
    m_color = c.color;
    UpdateData(FALSE);
    m_colorButton.SetColor(m_color);
}

// Reading another calibration replaces sizes typed for the earlier one; only OK stores anything.
void CCountGridDlg::OnCalibrationChanged()
{
    const int nIndex = m_calibrationCombo.GetCurSel();
    if (nIndex >= 0)
        ShowCalibration(nIndex);
}

LRESULT CCountGridDlg::OnColorPicked(WPARAM wParam, LPARAM /*lParam*/)
{
    m_color = static_cast<COLORREF>(wParam);
    return 1;
}

void CCountGridDlg::OnOK()
{
    // A number that does not parse fails the exchange, and the dialog stays open with nothing
    // written.
    if (!UpdateData(TRUE))
        return;
    const int nIndex = std::max(m_calibrationCombo.GetCurSel(), 0);
    // Write refuses a side below 1 before touching a key, so after the message the user can
    // correct the entry.
    if (!m_settings.Write(nIndex, m_fGridWidth, m_fGridHeight, m_color)) {
        CMessageDlg message(appcore::LoadAppString(kIdsTooSmall), L"Scopyra", FALSE, this);
        message.DoModal();
        return;
    }
    EndDialog(IDOK);
}
