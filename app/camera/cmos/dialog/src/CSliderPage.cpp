// The rows of slider and edit, the exposure row and the crossline boxes of the camera parameter
// dialogs' picture pages.
#include "cmos/CSliderPage.h"

#include "CCameraDevice.h"
#include "cmos/PageControls.h"

#include "mfc/CString.h"

#include <algorithm>
#include <cwchar>

using namespace lumivue::cmosdlg;

namespace {

// Sets bFlag for the life of the object and puts its old value back afterwards.
class FillingScope {
public:
    // The old value is kept because scopes nest: ShowRow can run while OnInitDialog has the flag
    // set, and leaving the inner scope must not clear it.
    explicit FillingScope(bool& bFlag) : m_bFlag(bFlag), m_bWas(bFlag) { m_bFlag = true; }
    ~FillingScope() { m_bFlag = m_bWas; }
    // A copy would put the old value back a second time, possibly after the flag had changed
    // again.
    FillingScope(const FillingScope&) = delete;
    FillingScope& operator=(const FillingScope&) = delete;

private:
    bool& m_bFlag;
    bool m_bWas;
};

} // namespace

BOOL CSliderPage::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!HasInput()) {
        DestroyWindow();
        return FALSE;
    }
    // Writing text into an edit raises its change notification. With the flag set, TakeEditValue
    // ignores those, so the initial fill is not taken for typing.
    m_bFilling = true;
    m_exposureSlider.SubclassDlgItem(IDC_EXPOSURE_SLIDER, this);
    SetUpRanges();
    BindPage();
    // BindRows must have run by now, because this loop depends on the row count and on both
    // arrays.
    for (int i = 0; i < m_nRows; ++i)
        m_pSliders[i].SubclassDlgItem(m_pRows[i].nSliderId, this);
    ReadInitialValues();
    AdaptToCamera();
    ShowAll();
    m_bFilling = false;
    return TRUE;
}

// Stores the pointers without copying, so both arrays must outlive their use by the page. Row i
// and slider i belong together. With kNoRow for either line row, ApplyCrossLine does nothing.
void CSliderPage::BindRows(IntControl* pRows, CSliderCtrl* pSliders, int nCount, int nVLineRow,
                           int nHLineRow)
{
    m_pRows = pRows;
    m_pSliders = pSliders;
    m_nRows = nCount;
    m_nVLineRow = nVLineRow;
    m_nHLineRow = nHLineRow;
}

void CSliderPage::ShowRows()
{
    for (int i = 0; i < m_nRows; ++i) {
        // The range is set before the position, because a slider limits its position to the range
        // it has at that moment.
        m_pSliders[i].SetRange(m_pRows[i].nSliderMin, m_pRows[i].nSliderMax);
        ShowRow(i);
    }
}

void CSliderPage::ShowRow(int nRow)
{
    const FillingScope filling(m_bFilling);
    CString strText;
    strText.Format(L"%d", m_pRows[nRow].nValue);
    SetDlgItemText(m_pRows[nRow].nEditId, strText);
    m_pSliders[nRow].SetPos(m_pRows[nRow].nValue);
}

// The member pointer selects the id to compare, so one search serves both slider ids and edit ids.
int CSliderPage::RowOf(int IntControl::*pId, int nId) const
{
    for (int i = 0; i < m_nRows; ++i) {
        if (m_pRows[i].*pId == nId)
            return i;
    }
    return kNoRow;
}

int CSliderPage::TakeSliderPosition(int nSliderId)
{
    const int nRow = RowOf(&IntControl::nSliderId, nSliderId);
    if (nRow == kNoRow)
        return kNoRow;
    m_pRows[nRow].nValue = m_pSliders[nRow].GetPos();
    ShowRow(nRow);
    return nRow;
}

// Returns the changed row, or kNoRow if the edit belongs to no row or the page itself is writing.
int CSliderPage::TakeEditValue(UINT nEditId)
{
    const int nRow = RowOf(&IntControl::nEditId, static_cast<int>(nEditId));
    if (m_bFilling || nRow == kNoRow)
        return kNoRow;
    BOOL bNumber = FALSE;
    const int nTyped = static_cast<int>(GetDlgItemInt(static_cast<int>(nEditId), &bNumber, TRUE));
    IntControl& row = m_pRows[nRow];
    // Text that is not a number counts as 0 and is then limited. With limits 1 to 63, an empty
    // edit gives 1 and 200 gives 63.
    row.nValue = std::clamp(bNumber ? nTyped : 0, row.nEditMin, row.nEditMax);
    // The edit is rewritten only if its text differs from the stored value. Otherwise just the
    // slider moves, which leaves the caret where the user is typing.
    if (!bNumber || row.nValue != nTyped) {
        ShowRow(nRow);
    } else {
        const FillingScope filling(m_bFilling);
        m_pSliders[nRow].SetPos(row.nValue);
    }
    return nRow;
}

void CSliderPage::ApplyCrossLine()
{
    if (m_pCamera == nullptr || m_nVLineRow == kNoRow || m_nHLineRow == kNoRow)
        return;
    m_pCamera->EnableCrossLine(m_bCrossLine, m_pRows[m_nVLineRow].nValue,
                               m_pRows[m_nHLineRow].nValue);
}

void CSliderPage::OnCrossLine()
{
    m_bCrossLine = IsChecked(*this, IDC_CROSSLINE);
    ApplyCrossLine();
}

void CSliderPage::OnCrossCentered()
{
    m_bCrossCentered = IsChecked(*this, IDC_CROSS_CENTERED);
    ApplyCrossLine();
    if (m_pCamera != nullptr)
        m_pCamera->SetCrossLineCentered(m_bCrossCentered);
}

void CSliderPage::OnAeLiving()
{
    m_bAeLiving = IsChecked(*this, IDC_AE_LIVING);
    if (m_pCamera != nullptr)
        m_pCamera->SetAEParam(m_bAeLiving);
}

// Keeps a pointer to the scale, so the scale must live as long as the page uses it.
void CSliderPage::BindExposure(const CmosExposureScale* pScale, int nEditId, int nUnitId)
{
    m_pScale = pScale;
    m_nExposureEditId = nEditId;
    m_nExposureUnitId = nUnitId;
}

void CSliderPage::ShowExposureRange()
{
    m_exposureSlider.SetRange(1, m_pScale->SliderMax());
}

// With bMoveSlider false only the texts change, which leaves the slider's position to the caller.
void CSliderPage::ShowExposure(DWORD dwExposure, bool bMoveSlider)
{
    const FillingScope filling(m_bFilling);
    CmosExposureScale::Unit unit = CmosExposureScale::Unit::Lines;
    const double dShown = m_pScale->DisplayOf(dwExposure, &unit);
    SetDlgItemText(m_nExposureEditId, CmosExposureScale::FormatValue(dShown, unit).c_str());
    SetDlgItemText(m_nExposureUnitId, CmosExposureScale::UnitText(unit));
    if (bMoveSlider)
        m_exposureSlider.SetPos(m_pScale->PositionOf(dwExposure));
}

DWORD CSliderPage::TakeTypedExposure()
{
    CString strText;
    GetDlgItemText(m_nExposureEditId, strText);
    CString strUnit;
    GetDlgItemText(m_nExposureUnitId, strUnit);
    // The unit label on screen decides what the typed number means, so it has to be read before
    // ShowExposure can change it.
    const auto shown = !m_pScale->IsTime()         ? CmosExposureScale::Unit::Lines
                       : strUnit == CString(L"ms") ? CmosExposureScale::Unit::Milli
                                                   : CmosExposureScale::Unit::Micro;
    // Text without a number gives 0, which ExposureOfTyped raises to the smallest exposure.
    const double dTyped = std::wcstod(static_cast<LPCTSTR>(strText), nullptr);
    CmosExposureScale::Unit unit = shown;
    const DWORD dwExposure = m_pScale->ExposureOfTyped(dTyped, shown, &unit);
    CmosExposureScale::Unit displayUnit = shown;
    const double dShown = m_pScale->DisplayOf(dwExposure, &displayUnit);
    // Typing 0.5 beside ms gives 500 us, so text and unit are rewritten. An accepted 500 beside us
    // stays as typed and only the slider moves.
    if (displayUnit != shown || dShown != dTyped) {
        ShowExposure(dwExposure, true);
    } else {
        const FillingScope filling(m_bFilling);
        m_exposureSlider.SetPos(m_pScale->PositionOf(dwExposure));
    }
    return dwExposure;
}
