// The "参数调节" page of the CMOS parameter dialog: sliders with their edits, applied at once.
#include "cmos/CCmosParamPage1.h"

#include "CCameraDevice.h"
#include "CmosGainBytes.h"
#include "CmosPageRanges.h"
#include "PixlynxCalls.h"
#include "cmos/PageControls.h"

#include "mfc/CControls.h"
#include "protocol/DeviceTypes.h"

#include <algorithm>
#include <cwchar>

namespace protocol = pixlynx::protocol;

using namespace lumivue::cmosdlg;

// Keeps the page's integer settings as rows of m_slots, indexed by Slot, and sends each change to
// the camera as soon as a slider or edit moves. A handler lets the base class turn the control
// into a row value, then ApplySlot picks the Pixlynx call for that row. The exposure, the window
// offsets and the global gain of ordinary cameras travel together in one record through
// ApplyCapInfo. ReadInitialValues also stores everything in m_open, from which RestoreValues
// undoes the changes on Cancel.
BEGIN_MESSAGE_MAP(CCmosParamPage1, CSliderPage)
ON_WM_HSCROLL()
ON_EN_CHANGE(CCmosParamPage1::IDC_EXPOSURE, &CCmosParamPage1::OnExposureEdit)
ON_CONTROL_RANGE(EN_CHANGE, CCmosParamPage1::IDC_CONTRAST, CCmosParamPage1::IDC_SATURATION,
                 &CCmosParamPage1::OnValueEdit)
ON_BN_CLICKED(CCmosParamPage1::IDC_CROSSLINE, &CCmosParamPage1::OnCrossLine)
ON_BN_CLICKED(CCmosParamPage1::IDC_CROSS_CENTERED, &CCmosParamPage1::OnCrossCentered)
ON_BN_CLICKED(CCmosParamPage1::IDC_OFF_CENTER, &CCmosParamPage1::OnOffCenter)
ON_BN_CLICKED(CCmosParamPage1::IDC_AE_LIVING, &CCmosParamPage1::OnAeLiving)
END_MESSAGE_MAP()

CCmosParamPage1::CCmosParamPage1() : CSliderPage(IDD) {}

CCmosParamPage1::~CCmosParamPage1() = default;

void CCmosParamPage1::SetInput(const CmosDialogInput& input)
{
    // The struct is copied but its pointers are borrowed, so the camera object and the record must
    // outlive the page's use of them.
    m_input = input;
}

bool CCmosParamPage1::IsMicroscope() const
{
    return IsMicroscopeType(m_input.nDeviceType);
}

bool CCmosParamPage1::HasInput() const
{
    // The handle and the record are required, as ReadInitialValues dereferences the record
    // untested. The camera object may be null; each use of it on this page checks for that.
    return !(m_input.hCamera == nullptr || m_input.pCapInfo == nullptr);
}

void CCmosParamPage1::BindPage()
{
    // The base class keeps pointers to these members, not copies, so a later change of a row or of
    // the scale is seen by both classes.
    BindRows(m_slots, m_sliders, kSlotCount, kVLine, kHLine);
    BindCamera(m_input.pCamera);
    BindExposure(&m_exposure, IDC_EXPOSURE, IDC_EXPOSURE_UNIT);
}

void CCmosParamPage1::SetUpRanges()
{
    const int nType = m_input.nDeviceType;
    const PageGeometry geometry{m_input.nMaxWidth, m_input.nMaxHeight, m_input.nWidth,
                                m_input.nHeight};
    // The value starts at 0 and is filled by ReadInitialValues, so running the ranges again after
    // that step would wipe the values read.
    const auto put = [this](Slot slot, int nSlider, int nEdit, const SliderRange& range) {
        m_slots[slot] = {nSlider,        nEdit, range.nSliderMin, range.nSliderMax, range.nEditMin,
                         range.nEditMax, 0};
    };
    put(kContrast, IDC_CONTRAST_SLIDER, IDC_CONTRAST, ContrastRange(nType));
    put(kGamma, IDC_GAMMA_SLIDER, IDC_GAMMA, GammaRange(nType));
    put(kGain, IDC_GAIN_SLIDER, IDC_GAIN, GlobalGainRange(nType));
    put(kGainR, IDC_GAIN_R_SLIDER, IDC_GAIN_R, ColorGainRange(nType));
    put(kGainG, IDC_GAIN_G_SLIDER, IDC_GAIN_G, GreenGainRange(nType));
    put(kGainB, IDC_GAIN_B_SLIDER, IDC_GAIN_B, ColorGainRange(nType));
    put(kSaturation, IDC_SATURATION_SLIDER, IDC_SATURATION, SaturationRange(nType));
    put(kSharpness, IDC_SHARPNESS_SLIDER, IDC_SHARPNESS, SharpnessRange(nType));
    put(kOffsetX, IDC_OFFSET_X_SLIDER, IDC_OFFSET_X, OffsetXRange(nType, geometry));
    put(kOffsetY, IDC_OFFSET_Y_SLIDER, IDC_OFFSET_Y, OffsetYRange(geometry));
    // The crossline moves within the current resolution, not the largest one: a width of 1280
    // gives columns 0 to 1280.
    put(kVLine, IDC_VLINE_SLIDER, IDC_VLINE, {0, m_input.nWidth, 0, m_input.nWidth});
    put(kHLine, IDC_HLINE_SLIDER, IDC_HLINE, {0, m_input.nHeight, 0, m_input.nHeight});

    CCameraDevice* pCamera = m_input.pCamera;
    // The model parameters are read as two ints, step and maximum, only for a camera that supports
    // an exposure unit. Time mode also needs the unit to be in use; otherwise the scale counts
    // lines. A step of 100 and a maximum of 10000 give (10000 - 100 + 1) / 100 + 1 = 100 slider
    // positions.
    const int* pRange = pCamera != nullptr && pCamera->SupportsExposureUnit() != 0
                            ? static_cast<const int*>(pCamera->GetModelParams())
                            : nullptr;
    if (pRange != nullptr && pCamera->GetExposureUnit() != 0)
        m_exposure = CmosExposureScale::Time(pRange[0], pRange[1]);
    else
        m_exposure = CmosExposureScale::Lines(nType);
}

void CCmosParamPage1::ReadInitialValues()
{
    const HANDLE h = m_input.hCamera;
    const int nType = m_input.nDeviceType;
    const bool bMicro = IsMicroscope();
    m_work = *m_input.pCapInfo;
    m_dwExposure = m_work.Exposure;
    IntControl* s = m_slots;
    s[kContrast].nValue = ReadPixlynx(PixlynxApi.QM_GetContrastValue, h, 16);
    s[kGamma].nValue = bMicro ? ReadPixlynx(PixlynxApi.QM_GetAELight, h, 0)
                              : ReadPixlynx(PixlynxApi.QM_GetGamma, h, 16);
    // Microscope types report the global gain through their own call; for the others it is decoded
    // from the record, matching the way ApplySlot writes it.
    s[kGain].nValue =
        bMicro ? ReadPixlynx(PixlynxApi.QM_GetGainAll, h, 0) : GainOfRecord(m_work, nType);
    s[kGainR].nValue = m_input.nGainR;
    // The microscope cameras keep green at 128.
    s[kGainG].nValue = bMicro ? 128 : m_input.nGainG;
    s[kGainB].nValue = m_input.nGainB;
    s[kSaturation].nValue = ReadPixlynx(PixlynxApi.QM_GetSaturation, h, 8);
    s[kSharpness].nValue = ReadPixlynx(PixlynxApi.QM_GetSharpness, h, 1);
    s[kOffsetX].nValue = static_cast<int>(m_work.HOff);
    s[kOffsetY].nValue = static_cast<int>(m_work.VOff);
    m_bOffCenter = ReadPixlynx(PixlynxApi.QM_GetOffCenter, h, 0) != 0 ? 1 : 0;
    if (CCameraDevice* pCamera = m_input.pCamera) {
        pCamera->GetCrossLineStatus(&m_bCrossLine, &m_nCrossX, &m_nCrossY);
        m_bCrossCentered = pCamera->IsCrossLineCentered();
        m_bAeLiving = pCamera->IsAELiving();
    }
    s[kVLine].nValue = m_nCrossX;
    s[kHLine].nValue = m_nCrossY;

    // The snapshot comes last, once every value has been read. The record is copied by value, so
    // later edits of m_work do not reach it.
    m_open.capInfo = m_work;
    for (int i = 0; i < kSlotCount; ++i)
        m_open.nControls[i] = s[i].nValue;
    m_open.bCrossLine = m_bCrossLine;
    m_open.nCrossX = m_nCrossX;
    m_open.nCrossY = m_nCrossY;
    m_open.bCrossCentered = m_bCrossCentered;
    m_open.bOffCenter = m_bOffCenter;
    m_open.bAeLiving = m_bAeLiving;
}

void CCmosParamPage1::AdaptToCamera()
{
    const bool bMicro = IsMicroscope();
    const int nType = m_input.nDeviceType;
    if (bMicro) {
        CString strText;
        if (strText.LoadString(IDS_BEST_BRIGHTNESS))
            SetDlgItemText(IDC_GAMMA_LABEL, strText);
        if (strText.LoadString(IDS_HDR_VALUE))
            SetDlgItemText(IDC_SHARPNESS_LABEL, strText);
        EnableDlgControl(*this, IDC_GAIN_G_SLIDER, false);
        EnableDlgControl(*this, IDC_GAIN_G, false);
        ShowDlgControl(*this, IDC_AE_LIVING, false);
    }
    // Microscope types never get movable offsets here, even when the input allows them.
    const bool bOffsets = !bMicro && m_input.bOffsetsEnabled != 0;
    for (int nId :
         {IDC_OFFSET_X_SLIDER, IDC_OFFSET_X, IDC_OFFSET_Y_SLIDER, IDC_OFFSET_Y, IDC_OFF_CENTER})
        EnableDlgControl(*this, nId, bOffsets);
    // This type reuses the X offset row under the label "AD". Its value still goes out in the
    // record's HOff, so the row must stay in ApplyCapInfo.
    if (nType == protocol::kTypeCcd140C) {
        SetDlgItemText(IDC_OFFSET_X_LABEL, L"AD");
        for (int nId : {IDC_OFFSET_Y_LABEL, IDC_OFFSET_Y_SLIDER, IDC_OFFSET_Y, IDC_OFF_CENTER})
            ShowDlgControl(*this, nId, false);
    }
    // This block only disables controls, so it adds to the microscope settings above without
    // undoing them. The global gain is left alone because the host switches it through
    // EnableGlobalGain.
    if (m_input.bMonochrome != 0) {
        for (int nId : {IDC_GAIN_R_SLIDER, IDC_GAIN_G_SLIDER, IDC_GAIN_B_SLIDER, IDC_GAIN_R,
                        IDC_GAIN_G, IDC_GAIN_B, IDC_SATURATION_SLIDER, IDC_SATURATION})
            EnableDlgControl(*this, nId, false);
    }
    ShowDlgControl(*this, IDC_EXPOSURE_UNIT, m_exposure.IsTime());
}

void CCmosParamPage1::ShowAll()
{
    // The range has to be set before the position, since a trackbar limits a position to its
    // range: with the default range of 0 to 100, position 500 would end at 100.
    ShowExposureRange();
    ShowExposure(m_dwExposure, true);
    ShowRows();
    SetChecked(*this, IDC_CROSSLINE, m_bCrossLine);
    SetChecked(*this, IDC_CROSS_CENTERED, m_bCrossCentered);
    SetChecked(*this, IDC_OFF_CENTER, m_bOffCenter);
    SetChecked(*this, IDC_AE_LIVING, m_bAeLiving);
}

void CCmosParamPage1::ApplyCapInfo()
{
    // Each call starts from the caller's record, so fields this page does not edit keep the
    // caller's values. Exposure, gain and both offsets are then all filled in, so changing one
    // resends the others unchanged.
    m_work = *m_input.pCapInfo;
    m_work.Exposure = m_dwExposure;
    PutGain(&m_work, m_slots[kGain].nValue, m_input.nDeviceType);
    m_work.HOff = static_cast<DWORD>(m_slots[kOffsetX].nValue);
    m_work.VOff = static_cast<DWORD>(m_slots[kOffsetY].nValue);
    CallPixlynx(PixlynxApi.QM_SetCapInfo, m_input.hCamera, &m_work);
}

void CCmosParamPage1::ApplyCrossLine()
{
    m_nCrossX = m_slots[kVLine].nValue;
    m_nCrossY = m_slots[kHLine].nValue;
    CSliderPage::ApplyCrossLine();
}

void CCmosParamPage1::ApplySlot(Slot slot)
{
    const HANDLE h = m_input.hCamera;
    // The value is taken from the row, so the row must be updated before this call.
    const int nValue = m_slots[slot].nValue;
    const bool bMicro = IsMicroscope();
    switch (slot) {
    case kContrast:
        CallPixlynx(PixlynxApi.QM_SetContrastValue, h, nValue);
        break;
    case kGamma:
        // On microscope types this row carries the best brightness, so it needs a different call;
        // the sharpness row below switches to the HDR value in the same way.
        CallPixlynx(bMicro ? PixlynxApi.QM_SetAELight : PixlynxApi.QM_SetGamma, h, nValue);
        break;
    case kGain:
        if (bMicro)
            CallPixlynx(PixlynxApi.QM_SetGainAll, h, nValue);
        else
            ApplyCapInfo();
        break;
    case kGainR:
        CallPixlynx(PixlynxApi.QM_SetGainR, h, nValue);
        break;
    case kGainG:
        CallPixlynx(PixlynxApi.QM_SetGainG, h, nValue);
        break;
    case kGainB:
        CallPixlynx(PixlynxApi.QM_SetGainB, h, nValue);
        break;
    case kSaturation:
        CallPixlynx(PixlynxApi.QM_SetSaturation, h, nValue);
        break;
    case kSharpness:
        CallPixlynx(bMicro ? PixlynxApi.QM_SetHDRValue : PixlynxApi.QM_SetSharpness, h, nValue);
        break;
    case kOffsetX:
    case kOffsetY:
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

void CCmosParamPage1::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    // A null scroll bar means the message came from the window's own scroll bar and not from a
    // slider.
    if (m_bFilling || pScrollBar == nullptr)
        return;
    const int nId = pScrollBar->GetDlgCtrlID();
    if (nId == IDC_EXPOSURE_SLIDER) {
        m_dwExposure = m_exposure.ExposureOf(m_exposureSlider.GetPos());
        ApplyCapInfo();
        // Reading the record back makes the edit show the exposure the camera reports, which may
        // differ from the one requested. The slider is not moved, so it does not jump while being
        // dragged.
        CallPixlynx(PixlynxApi.QM_GetCapInfo, m_input.hCamera, &m_work);
        ShowExposure(m_work.Exposure, false);
        return;
    }
    const int nRow = TakeSliderPosition(nId);
    if (nRow != kNoRow)
        ApplySlot(static_cast<Slot>(nRow));
}

void CCmosParamPage1::OnExposureEdit()
{
    // Setting an edit's text from code also raises its change notification; without this test,
    // filling the page would write to the camera.
    if (m_bFilling)
        return;
    m_dwExposure = TakeTypedExposure();
    ApplyCapInfo();
}

void CCmosParamPage1::OnValueEdit(UINT nId)
{
    // The message map covers a whole id range, so an edit that belongs to no row arrives here too
    // and is dropped as kNoRow. With an edit range of 0 to 63, a typed 100 becomes 63 before it is
    // applied.
    const int nRow = TakeEditValue(nId);
    if (nRow != kNoRow)
        ApplySlot(static_cast<Slot>(nRow));
}

void CCmosParamPage1::OnOffCenter()
{
    m_bOffCenter = IsChecked(*this, IDC_OFF_CENTER);
    CallPixlynx(PixlynxApi.QM_SetOffCenter, m_input.hCamera, m_bOffCenter);
    // Clearing the box sends the record again, and with it the offsets held in the two rows.
    if (m_bOffCenter == 0)
        ApplyCapInfo();
}

void CCmosParamPage1::EnableGlobalGain(bool bEnable)
{
    EnableDlgControl(*this, IDC_GAIN_SLIDER, bEnable);
    EnableDlgControl(*this, IDC_GAIN, bEnable);
}

void CCmosParamPage1::SaveCapInfo()
{
    // This overwrites the caller's record, which RestoreValues relies on still holding the values
    // from open, so the host calls one or the other, not both.
    if (m_input.pCapInfo != nullptr)
        CallPixlynx(PixlynxApi.QM_GetCapInfo, m_input.hCamera, m_input.pCapInfo);
}

void CCmosParamPage1::RestoreValues()
{
    const HANDLE h = m_input.hCamera;
    if (h == nullptr || m_input.pCapInfo == nullptr)
        return;
    const int* v = m_open.nControls;
    CallPixlynx(PixlynxApi.QM_SetOffCenter, h, m_open.bOffCenter);
    // The page edits only its copy m_work, so the caller's record still holds the exposure, gain
    // and offsets from open.
    CallPixlynx(PixlynxApi.QM_SetCapInfo, h, m_input.pCapInfo);
    CallPixlynx(PixlynxApi.QM_SetGainAll, h, v[kGain]);
    CallPixlynx(PixlynxApi.QM_SetContrastValue, h, v[kContrast]);
    CallPixlynx(PixlynxApi.QM_SetGainR, h, v[kGainR]);
    CallPixlynx(PixlynxApi.QM_SetGainG, h, v[kGainG]);
    CallPixlynx(PixlynxApi.QM_SetGainB, h, v[kGainB]);
    // The choice of calls must stay in step with ApplySlot, or a value would go back to a
    // different setting than it was read from.
    if (IsMicroscope()) {
        CallPixlynx(PixlynxApi.QM_SetAELight, h, v[kGamma]);
        CallPixlynx(PixlynxApi.QM_SetHDRValue, h, v[kSharpness]);
    } else {
        CallPixlynx(PixlynxApi.QM_SetGamma, h, v[kGamma]);
        CallPixlynx(PixlynxApi.QM_SetSharpness, h, v[kSharpness]);
    }
    CallPixlynx(PixlynxApi.QM_SetSaturation, h, v[kSaturation]);
    if (CCameraDevice* pCamera = m_input.pCamera) {
        pCamera->EnableCrossLine(m_open.bCrossLine, m_open.nCrossX, m_open.nCrossY);
        pCamera->SetCrossLineCentered(m_open.bCrossCentered);
        pCamera->SetAEParam(m_open.bAeLiving);
    }
    // Putting the rows back makes GetValues return the opening values after Cancel. The controls
    // are not redrawn, as the dialog is about to end.
    for (int i = 0; i < kSlotCount; ++i)
        m_slots[i].nValue = v[i];
    m_dwExposure = m_open.capInfo.Exposure;
}

void CCmosParamPage1::GetValues(CmosDialogValues* pValues) const
{
    // Values come from the rows and not from the controls, so this also works once the page's
    // window is gone.
    pValues->nContrast = m_slots[kContrast].nValue;
    pValues->nGamma = m_slots[kGamma].nValue;
    pValues->nSaturation = m_slots[kSaturation].nValue;
    pValues->nSharpness = m_slots[kSharpness].nValue;
    pValues->nGlobalGain = m_slots[kGain].nValue;
    pValues->nGainR = m_slots[kGainR].nValue;
    pValues->nGainG = m_slots[kGainG].nValue;
    pValues->nGainB = m_slots[kGainB].nValue;
}

void CCmosParamPage1::GetOpenValues(CmosDialogValues* pValues) const
{
    // The same fields are filled as in GetValues, but from the snapshot, so a caller can compare
    // the two field by field.
    const int* v = m_open.nControls;
    pValues->nContrast = v[kContrast];
    pValues->nGamma = v[kGamma];
    pValues->nSaturation = v[kSaturation];
    pValues->nSharpness = v[kSharpness];
    pValues->nGlobalGain = v[kGain];
    pValues->nGainR = v[kGainR];
    pValues->nGainG = v[kGainG];
    pValues->nGainB = v[kGainB];
}
