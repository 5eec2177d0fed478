// The set-calibration dialog.
#include "dialogs/CSetCalibrationDlg.h"

#include "LengthUnit.h"

#include "mfc/CDataExchange.h"

#include <cfloat>
#include <cmath>

// Derives a calibration from a line of known pixel length: the user enters its physical length,
// and OnOK stores the quotient under a name. Choosing an existing name shows the length that its
// stored value gives for this line. m_nCount is read at opening and decides in OnOK whether an
// entry is overwritten or appended.
BEGIN_MESSAGE_MAP(CSetCalibrationDlg, CDialog)
ON_CBN_SELCHANGE(CSetCalibrationDlg::IDC_NAME, &CSetCalibrationDlg::OnNameChosen)
END_MESSAGE_MAP()

CSetCalibrationDlg::CSetCalibrationDlg(CWnd* pParent)
    : CDialog(IDD, pParent), m_strUnit(LengthUnit::GetText(0))
{}

CSetCalibrationDlg::~CSetCalibrationDlg() = default;

// Rules out zero, negative, infinite and NaN lengths, and so guards the division in OnOK.
bool CSetCalibrationDlg::HasPixelLength() const
{
    return std::isfinite(m_fPixelLength) && m_fPixelLength > 0.0f;
}

// The physical length is bounded so that the value it gives stays a finite float above 0.
void CSetCalibrationDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_UNIT, m_unitCombo);
    DDX_Control(pDX, IDC_NAME, m_nameCombo);
    DDX_CBString(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_LENGTH, m_fPhysicalLength);
    if (HasPixelLength()) {
        // Dividing by a length below 1 enlarges the result, so the limit shrinks with it: at 0.5
        // pixels the maximum is FLT_MAX * 0.5, whose quotient is FLT_MAX again.
        const float fMax = m_fPixelLength < 1.0f ? FLT_MAX * m_fPixelLength : FLT_MAX;
        DDV_MinMaxFloat(pDX, m_fPhysicalLength, FLT_MIN, fMax);
    }
    DDX_Text(pDX, IDC_PIXELS, m_fPixelLength);
}

BOOL CSetCalibrationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < LengthUnit::kCount; ++i)
        m_unitCombo.AddString(LengthUnit::GetText(i));
    m_unitCombo.SetCurSel(0);
    m_nCount = m_table.GetCount();
    m_strName = L"Name";
    for (int n = 1; n <= m_nCount; ++n)
        m_nameCombo.AddString(m_table.ReadText(n, L"Name"));
    // An unknown name counts as 1.0 unit per pixel, so the suggested length then equals the pixel
    // length; a stored value of 0.5 with 200 pixels suggests 100.
    m_fPhysicalLength = LookUpName() * m_fPixelLength;
    UpdateData(FALSE);
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(HasPixelLength());
    return TRUE;
}

float CSetCalibrationDlg::LookUpName()
{
    const int nSection = m_table.FindByName(m_strName);
    if (nSection == 0)
        return measure::kDefaultCalibrationValue;
    // A stored unit that is not in the list leaves the current unit selection as it is.
    const int nUnit = LengthUnit::IndexOf(m_table.ReadText(nSection, L"Unit"));
    if (nUnit >= 0)
        m_unitCombo.SetCurSel(nUnit);
    return m_table.ReadValue(nSection);
}

void CSetCalibrationDlg::OnNameChosen()
{
    const int nItem = m_nameCombo.GetCurSel();
    if (nItem < 0)
        return;
    // Taken from the list because at CBN_SELCHANGE the combo box's edit part still holds the
    // previous text.
    m_nameCombo.GetLBText(nItem, m_strName);
    m_fPhysicalLength = LookUpName() * m_fPixelLength;
    SetDlgItemText(IDC_NAME, m_strName);
    CString strLength;
    // FLT_DIG is 6 significant digits, as many as a float reliably holds.
    strLength.Format(L"%.*g", FLT_DIG, static_cast<double>(m_fPhysicalLength));
    SetDlgItemText(IDC_LENGTH, strLength);
}

void CSetCalibrationDlg::OnOK()
{
    if (!HasPixelLength() || !UpdateData(TRUE))
        return;
    const float fValue = m_fPhysicalLength / m_fPixelLength;
    // A tiny length over a long line can still underflow to 0 despite the limits: FLT_MIN / 1e10
    // does. The dialog then stays open and nothing is written.
    if (!std::isfinite(fValue) || fValue <= 0.0f)
        return;
    m_fValue = fValue;
    const int nUnit = m_unitCombo.GetCurSel();
    if (nUnit >= 0)
        m_unitCombo.GetLBText(nUnit, m_strUnit);
    int nSection = m_table.FindByName(m_strName);
    int nRank = 0;
    if (nSection != 0)
        m_table.settings.ReadInt(&nRank, CalibrationTable::SectionOf(nSection), L"Rank", 0);
    // A known name with a rank in range overwrites the section of that rank. A new name, or a rank
    // outside 1 to m_nCount, is appended: with 3 entries it becomes section 4, and WriteEntry
    // stores the count 4 along with it.
    if (nRank >= 1 && nRank <= m_nCount) {
        nSection = nRank;
    } else {
        m_nCount += 1;
        nSection = m_nCount;
    }
    m_table.WriteEntry(m_nCount, nSection, m_strName, m_fValue, m_strUnit,
                       SIZE{m_nPictureWidth, m_nPictureHeight});
    EndDialog(IDOK);
}
