// The "参数调节" page of the CCD parameter dialog: sliders with their edits, applied at once.
#include "ccd/CCcdParamPage1.h"

#include "BackendCall.h"
#include "CCameraDevice.h"
#include "ChargelynxApi.h"
#include "cmos/PageControls.h"

#include "mfc/CControls.h"

#include <algorithm>
#include <cwchar>

using namespace lumivue::cmosdlg;
using camera::CallBackend;
using camera::ReadBackendInt;

// Keeps a working copy of the exposure, gains, image values and crossline in m_slots and
// m_dwExposure, and sends each change to the camera as it is made. A slider move or a typed value
// is first turned into a row of m_slots, and ApplySlot then picks the call that carries that row.
// The caller's capture record is read throughout but written only by SaveCapInfo, so until OK it
// still holds the opening exposure and gains. RestoreValues relies on that, together with the copy
// in m_open.
BEGIN_MESSAGE_MAP(CCcdParamPage1, CSliderPage)
ON_WM_HSCROLL()
ON_EN_CHANGE(CCcdParamPage1::IDC_EXPOSURE, &CCcdParamPage1::OnExposureEdit)
ON_CONTROL_RANGE(EN_CHANGE, CCcdParamPage1::IDC_CONTRAST, CCcdParamPage1::IDC_SATURATION,
                 &CCcdParamPage1::OnValueEdit)
ON_BN_CLICKED(CCcdParamPage1::IDC_CROSSLINE, &CCcdParamPage1::OnCrossLine)
ON_BN_CLICKED(CCcdParamPage1::IDC_CROSS_CENTERED, &CCcdParamPage1::OnCrossCentered)
ON_BN_CLICKED(CCcdParamPage1::IDC_AE_LIVING, &CCcdParamPage1::OnAeLiving)
END_MESSAGE_MAP()

namespace {

// Exposures shown in milliseconds go up to one second; line counts up to 10000.
constexpr double kMilliDisplayMax = 1000.0;
constexpr int kMaxLines = 10000;

} // namespace

CCcdParamPage1::CCcdParamPage1() : CSliderPage(IDD) {}

CCcdParamPage1::~CCcdParamPage1() = default;

void CCcdParamPage1::SetInput(const CcdDialogInput& input)
{
    m_input = input;
}

// ReadInitialValues and WorkRecord dereference pCapInfo without a test of their own, so they
// depend on this being true.
bool CCcdParamPage1::HasInput() const
{
    return !(m_input.hCamera == nullptr || m_input.pCapInfo == nullptr);
}

void CCcdParamPage1::BindPage()
{
    BindRows(m_slots, m_sliders, kSlotCount, kVLine, kHLine);
    BindCamera(m_input.pCamera);
    BindExposure(&m_exposure, IDC_EXPOSURE, IDC_EXPOSURE_UNIT);
}

// Has to run before ReadInitialValues: put replaces the whole slot, so a value read earlier would
// be lost.
void CCcdParamPage1::SetUpRanges()
{
    const auto put = [this](Slot slot, int nSlider, int nEdit, int nMin, int nMax) {
        m_slots[slot] = {nSlider, nEdit, nMin, nMax, nMin, nMax, 0};
    };
    put(kContrast, IDC_CONTRAST_SLIDER, IDC_CONTRAST, 1, 32);
    put(kGainR, IDC_GAIN_R_SLIDER, IDC_GAIN_R, 1, 63);
    put(kGainG, IDC_GAIN_G_SLIDER, IDC_GAIN_G, 1, 63);
    put(kGainB, IDC_GAIN_B_SLIDER, IDC_GAIN_B, 1, 63);
    put(kAd, IDC_AD_SLIDER, IDC_AD, 1, 255);
    put(kGamma, IDC_GAMMA_SLIDER, IDC_GAMMA, 1, 32);
    put(kSaturation, IDC_SATURATION_SLIDER, IDC_SATURATION, 1, 16);
    put(kSharpness, IDC_SHARPNESS_SLIDER, IDC_SHARPNESS, 1, 8);
    // A negative limit would put the maximum below the minimum. With -1 the range becomes 0 to 0,
    // a slider with a single position.
    put(kVLine, IDC_VLINE_SLIDER, IDC_VLINE, 0, std::max(0, m_input.nWidthLimit));
    put(kHLine, IDC_HLINE_SLIDER, IDC_HLINE, 0, std::max(0, m_input.nHeightLimit));

    CCameraDevice* pCamera = m_input.pCamera;
    // The parameters are read as two ints, minimum first, which is the layout of CcdExposureRange;
    // reordering that struct would swap the limits here. Without exposure unit support pRange
    // stays null.
    const int* pRange = pCamera != nullptr && pCamera->SupportsExposureUnit() != 0
                            ? static_cast<const int*>(pCamera->GetModelParams())
                            : nullptr;
    // A non-null pRange implies a non-null pCamera, so the second test may use the pointer.
    // Supporting time units is not enough: the camera must also be set to them, otherwise the
    // scale counts lines.
    if (pRange != nullptr && pCamera->GetExposureUnit() != 0)
        m_exposure = CmosExposureScale::Time(pRange[0], pRange[1], kMilliDisplayMax);
    else
        m_exposure = CmosExposureScale::LinesUpTo(kMaxLines);
}

void CCcdParamPage1::ReadInitialValues()
{
    const HANDLE h = m_input.hCamera;
    const CapInfo& record = *m_input.pCapInfo;
    IntControl* s = m_slots;
    // The last arguments, 16, 16, 8 and 1, equal the defaults in CcdDialogValues; keep the two in
    // step.
    s[kContrast].nValue = ReadBackendInt(ChargelynxApi.QM_GetContrastValue, h, 16);
    s[kGamma].nValue = ReadBackendInt(ChargelynxApi.QM_GetGamma, h, 16);
    s[kSaturation].nValue = ReadBackendInt(ChargelynxApi.QM_GetSaturation, h, 8);
    s[kSharpness].nValue = ReadBackendInt(ChargelynxApi.QM_GetSharpness, h, 1);
    s[kGainR].nValue = record.Gain[0];
    s[kGainG].nValue = record.Gain[1];
    s[kGainB].nValue = record.Gain[2];
    // 255 is the upper end of the kAd row, so a record with 300 shows 255, and WorkRecord then
    // sends 255 as well.
    s[kAd].nValue = static_cast<int>(std::min<DWORD>(record.HOff, 255));
    int nX = 0, nY = 0;
    if (CCameraDevice* pCamera = m_input.pCamera) {
        pCamera->GetCrossLineStatus(&m_bCrossLine, &nX, &nY);
        m_bCrossCentered = pCamera->IsCrossLineCentered();
        m_bAeLiving = pCamera->IsAELiving();
    }
    s[kVLine].nValue = nX;
    s[kHLine].nValue = nY;
    m_dwExposure = record.Exposure;

    // The opening state is copied from the slots, after the clamp above, so that an untouched page
    // reports equal values from GetValues and GetOpenValues.
    for (int i = 0; i < kSlotCount; ++i)
        m_open.nControls[i] = s[i].nValue;
    m_open.dwExposure = m_dwExposure;
    m_open.bCrossLine = m_bCrossLine;
    m_open.bCrossCentered = m_bCrossCentered;
    m_open.bAeLiving = m_bAeLiving;
}

void CCcdParamPage1::AdaptToCamera()
{
    // A monochrome camera has one gain, which uses the red row under a neutral label. The green
    // and blue rows are only hidden; their slots still go out with every WorkRecord.
    if (m_input.bMonochrome != 0) {
        for (int nId : {IDC_GAIN_G_SLIDER, IDC_GAIN_B_SLIDER, IDC_GAIN_G, IDC_GAIN_B,
                        IDC_GAIN_G_LABEL, IDC_GAIN_B_LABEL})
            ShowDlgControl(*this, nId, false);
        CString strText;
        // If the string cannot be loaded, the label keeps the text of the template.
        if (strText.LoadString(IDS_GAIN))
            SetDlgItemText(IDC_GAIN_R_LABEL, strText);
        for (int nId : {IDC_SATURATION_SLIDER, IDC_SATURATION})
            EnableDlgControl(*this, nId, false);
    }
    ShowDlgControl(*this, IDC_EXPOSURE_UNIT, m_exposure.IsTime());
}

void CCcdParamPage1::ShowAll()
{
    // The range goes first because a trackbar limits a position to the range it has at that
    // moment.
    ShowExposureRange();
    ShowExposure(m_dwExposure, true);
    ShowRows();
    SetChecked(*this, IDC_CROSSLINE, m_bCrossLine);
    SetChecked(*this, IDC_CROSS_CENTERED, m_bCrossCentered);
    SetChecked(*this, IDC_AE_LIVING, m_bAeLiving);
}

// Starts from a copy of the caller's record so that the fields this page does not edit, such as
// the frame size and the buffer, reach the camera unchanged. The gain rows end at 63, so the casts
// to BYTE lose nothing within the slider ranges.
CapInfo CCcdParamPage1::WorkRecord() const
{
    CapInfo work = *m_input.pCapInfo;
    work.Exposure = m_dwExposure;
    work.Gain[0] = static_cast<BYTE>(m_slots[kGainR].nValue);
    work.Gain[1] = static_cast<BYTE>(m_slots[kGainG].nValue);
    work.Gain[2] = static_cast<BYTE>(m_slots[kGainB].nValue);
    work.HOff = static_cast<DWORD>(m_slots[kAd].nValue);
    return work;
}

// Exposure, the three gains and the AD value travel in one record, so changing one of them resends
// the others at their current working values.
void CCcdParamPage1::ApplyCapInfo()
{
    CapInfo work = WorkRecord();
    CallBackend(ChargelynxApi.QM_SetCapInfo, m_input.hCamera, &work);
}

void CCcdParamPage1::ApplySlot(Slot slot)
{
    const HANDLE h = m_input.hCamera;
    const int nValue = m_slots[slot].nValue;
    switch (slot) {
    case kContrast:
        CallBackend(ChargelynxApi.QM_SetContrastValue, h, nValue);
        break;
    case kGamma:
        CallBackend(ChargelynxApi.QM_SetGamma, h, nValue);
        break;
    case kSaturation:
        CallBackend(ChargelynxApi.QM_SetSaturation, h, nValue);
        break;
    case kSharpness:
        CallBackend(ChargelynxApi.QM_SetSharpness, h, nValue);
        break;
    case kGainR:
    case kGainG:
    case kGainB:
    case kAd:
        ApplyCapInfo();
        break;
    case kVLine:
    case kHLine:
        ApplyCrossLine();
        break;
    case kSlotCount:
        break;
    }
}

// The exposure slider shows the exposure the backend kept.
void CCcdParamPage1::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    // pScrollBar is null when the message comes from a scroll bar of the window itself rather than
    // from a control. While m_bFilling is set, the positions come from code and must not be sent
    // back to the camera.
    if (m_bFilling || pScrollBar == nullptr)
        return;
    const int nId = pScrollBar->GetDlgCtrlID();
    if (nId == IDC_EXPOSURE_SLIDER) {
        m_dwExposure = m_exposure.ExposureOf(m_exposureSlider.GetPos());
        CapInfo work = WorkRecord();
        CallBackend(ChargelynxApi.QM_SetCapInfo, m_input.hCamera, &work);
        // The camera may keep a different exposure from the one asked for. If it kept 1180 for a
        // requested 1200, m_dwExposure becomes 1180 and the display follows; if the read fails,
        // work is not used and 1200 stays.
        if (CallBackend(ChargelynxApi.QM_GetCapInfo, m_input.hCamera, &work) == 0)
            m_dwExposure = work.Exposure;
        ShowExposure(m_dwExposure, false);
        return;
    }
    // kNoRow means that the control belongs to no row or gave nothing to apply, so the camera is
    // left alone.
    const int nRow = TakeSliderPosition(nId);
    if (nRow != kNoRow)
        ApplySlot(static_cast<Slot>(nRow));
}

void CCcdParamPage1::OnExposureEdit()
{
    // Setting an edit's text from code raises EN_CHANGE too; without this test, showing an
    // exposure would send it again.
    if (m_bFilling)
        return;
    m_dwExposure = TakeTypedExposure();
    ApplyCapInfo();
}

void CCcdParamPage1::OnValueEdit(UINT nId)
{
    const int nRow = TakeEditValue(nId);
    if (nRow != kNoRow)
        ApplySlot(static_cast<Slot>(nRow));
}

void CCcdParamPage1::SaveCapInfo()
{
    if (m_input.pCapInfo == nullptr)
        return;
    // Only exposure, gains and the AD value are copied back, so the rest of the caller's record
    // stays as it is.
    const CapInfo work = WorkRecord();
    CapInfo& record = *m_input.pCapInfo;
    record.Exposure = work.Exposure;
    std::copy(std::begin(work.Gain), std::end(work.Gain), std::begin(record.Gain));
    record.HOff = work.HOff;
}

void CCcdParamPage1::RestoreValues()
{
    const HANDLE h = m_input.hCamera;
    if (h == nullptr || m_input.pCapInfo == nullptr)
        return;
    const int* v = m_open.nControls;
    // This record still has the opening exposure and gains, because Cancel does not pass through
    // SaveCapInfo. A local copy is sent, so the call cannot change the caller's record.
    CapInfo record = *m_input.pCapInfo;
    CallBackend(ChargelynxApi.QM_SetCapInfo, h, &record);
    CallBackend(ChargelynxApi.QM_SetContrastValue, h, v[kContrast]);
    CallBackend(ChargelynxApi.QM_SetGamma, h, v[kGamma]);
    CallBackend(ChargelynxApi.QM_SetSaturation, h, v[kSaturation]);
    CallBackend(ChargelynxApi.QM_SetSharpness, h, v[kSharpness]);
    if (CCameraDevice* pCamera = m_input.pCamera) {
        pCamera->EnableCrossLine(m_open.bCrossLine, v[kVLine], v[kHLine]);
        pCamera->SetCrossLineCentered(m_open.bCrossCentered);
        pCamera->SetAEParam(m_open.bAeLiving);
    }
    // Takes the working values back as well, so that GetValues after Cancel reports the opening
    // values.
    for (int i = 0; i < kSlotCount; ++i)
        m_slots[i].nValue = v[i];
    m_dwExposure = m_open.dwExposure;
}

void CCcdParamPage1::GetValues(CcdDialogValues* pValues) const
{
    pValues->nContrast = m_slots[kContrast].nValue;
    pValues->nGamma = m_slots[kGamma].nValue;
    pValues->nSaturation = m_slots[kSaturation].nValue;
    pValues->nSharpness = m_slots[kSharpness].nValue;
}

void CCcdParamPage1::GetOpenValues(CcdDialogValues* pValues) const
{
    pValues->nContrast = m_open.nControls[kContrast];
    pValues->nGamma = m_open.nControls[kGamma];
    pValues->nSaturation = m_open.nControls[kSaturation];
    pValues->nSharpness = m_open.nControls[kSharpness];
}
