// The target filter dialog: the feature combo, the two sliders and their values over the
// filter model.
#include "CTargetFilterDlg.h"

#include "AppStrings.h"

#include "mfc/CDataExchange.h"

namespace {

// The feature names, in CountFeature order.
constexpr UINT kIdsFirstFeature = 47077;

} // namespace

// Lets the user narrow the filter one feature at a time with a pair of sliders. SetRanges and
// SetCalibration must run before the dialog opens, because OnInitDialog converts the model's
// records to slider positions straight away. Slider and combo messages change the model first,
// then ShowModel copies the whole state back to the controls.
BEGIN_MESSAGE_MAP(CTargetFilterDlg, CDialog)
ON_WM_HSCROLL()
ON_CBN_SELCHANGE(CTargetFilterDlg::IDC_FEATURE, &CTargetFilterDlg::OnFeatureChanged)
END_MESSAGE_MAP()

CTargetFilterDlg::CTargetFilterDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

void CTargetFilterDlg::SetRanges(const _tagOBJFILTER& ranges, const _tagOBJFILTER& filter)
{
    m_model.SetRanges(ranges, filter);
}

void CTargetFilterDlg::SetCalibration(float fScale, int nDecimals, const CString& strUnit)
{
    m_model.SetScale(fScale);
    m_nDecimals = nDecimals;
    m_strUnit = strUnit;
}

void CTargetFilterDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FEATURE, m_featureCombo);
    DDX_Control(pDX, IDC_LOWER_SLIDER, m_lowerSlider);
    DDX_Control(pDX, IDC_UPPER_SLIDER, m_upperSlider);
}

BOOL CTargetFilterDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The entries go in by feature number, because OnFeatureChanged takes the combo index as the
    // feature.
    for (int n = 0; n < countfeature::kCount; ++n)
        m_featureCombo.AddString(appcore::LoadAppString(kIdsFirstFeature + static_cast<UINT>(n)));
    m_featureCombo.SetCurSel(CF_AREA);
    m_model.FromRecords(CF_AREA);
    ShowModel();
    return TRUE;
}

// The sliders' ranges and thumbs, the hidden position texts and the two values. Only the
// dialog writes the value edits: a typed bound is not taken over.
void CTargetFilterDlg::ShowModel()
{
    // The ranges are set before the thumbs: a slider forces a position outside its current range
    // to the nearest end.
    m_lowerSlider.SetRange(m_model.lowerMin, m_model.lowerMax, TRUE);
    m_upperSlider.SetRange(m_model.upperMin, m_model.upperMax, TRUE);
    m_lowerSlider.SetPos(m_model.lowerPosition);
    m_upperSlider.SetPos(m_model.upperPosition);
    SetDlgItemText(IDC_UPPER_TEXT, m_model.upperText);
    SetDlgItemText(IDC_LOWER_TEXT, m_model.lowerText);
    CDataExchange exchange(this, FALSE);
    DDX_Text(&exchange, IDC_UPPER_VALUE, m_model.upperValue);
    DDX_Text(&exchange, IDC_LOWER_VALUE, m_model.lowerValue);
}

void CTargetFilterDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The message carries the slider as its scroll bar. The position is read from the control,
    // since nPos is meaningful only for some scroll codes.
    const HWND hScrolled = pScrollBar ? pScrollBar->GetSafeHwnd() : nullptr;
    if (!hScrolled ||
        (hScrolled != m_upperSlider.GetSafeHwnd() && hScrolled != m_lowerSlider.GetSafeHwnd())) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    const bool bUpper = hScrolled == m_upperSlider.GetSafeHwnd();
    m_model.MoveThumb(bUpper, bUpper ? m_upperSlider.GetPos() : m_lowerSlider.GetPos());
    ShowModel();
}

void CTargetFilterDlg::OnFeatureChanged()
{
    const int nFeature = m_featureCombo.GetCurSel();
    // A negative index means no selection. Choosing the feature already shown leaves its thumbs
    // alone.
    if (nFeature < 0 || nFeature == m_model.feature)
        return;
    m_model.FromRecords(nFeature);
    ShowModel();
}

void CTargetFilterDlg::OnOK()
{
    m_model.SetEnabled(true);
    CDialog::OnOK();
}

void CTargetFilterDlg::OnCancel()
{
    // Thumb moves are already in the model's filter through MoveThumb, and nothing here takes them
    // back.
    m_model.SetEnabled(false);
    CDialog::OnCancel();
}
