// The "参数调节" page of the GigE parameter dialog: sliders with their edits, applied at once.
#include "gige/CGigEParamPage2.h"

#include "BackendCall.h"
#include "CCameraDevice.h"
#include "NetlynxApi.h"
#include "cmos/PageControls.h"

#include "mfc/CControls.h"

#include <algorithm>
#include <cwchar>

using namespace lumivue::cmosdlg;
using camera::CallBackend;
using camera::ReadBackendInt;

// Connects the sliders, edits and check boxes of the page to one camera, chosen by the index in
// m_input. Each slider-and-edit pair is a row of m_slots, indexed by Slot; exposure is kept apart
// in m_nExposure with its own scale. SetUpRanges must run before ReadInitialValues, because it
// replaces whole rows, values included. After that a handler stores the new value and sends it to
// the camera at once, most rows through ApplySlot. The values found at opening stay in
// m_openValues and its companions, from which RestoreValues puts the camera back.
BEGIN_MESSAGE_MAP(CGigEParamPage2, CSliderPage)
ON_WM_HSCROLL()
ON_EN_CHANGE(CGigEParamPage2::IDC_EXPOSURE, &CGigEParamPage2::OnExposureEdit)
ON_CONTROL_RANGE(EN_CHANGE, CGigEParamPage2::IDC_CONTRAST, CGigEParamPage2::IDC_SATURATION,
                 &CGigEParamPage2::OnValueEdit)
ON_BN_CLICKED(CGigEParamPage2::IDC_CROSSLINE, &CGigEParamPage2::OnCrossLine)
ON_BN_CLICKED(CGigEParamPage2::IDC_CROSS_CENTERED, &CGigEParamPage2::OnCrossCentered)
ON_BN_CLICKED(CGigEParamPage2::IDC_AE_LIVING, &CGigEParamPage2::OnAeLiving)
END_MESSAGE_MAP()

namespace {

// Exposures shown in milliseconds go up to one second.
constexpr double kMilliDisplayMax = 1000.0;
// These codes are compared with dwTypeCode of the input. They pick the gain ranges in SetUpRanges,
// and kTypeCmos36C also decides in AdaptToCamera which gains can be used.
constexpr DWORD kTypeCcd200C = 0x00020000;
constexpr DWORD kTypeCcd200Cii = 0x00020002;
constexpr DWORD kTypeCcd100Dm = 0x020100B1;
constexpr DWORD kTypeCmos36C = 0x10003600;
constexpr DWORD kTypeCmos120Cg = 0x100120B2;
constexpr DWORD kTypeCmos130Cg = 0x100130B2;
constexpr DWORD kTypeCmos200Cg = 0x100200B2;

// Kinds 1 and 2 count as monochrome; any other value, 0 included, is treated as colour.
bool IsMonochromeKind(int nColorKind)
{
    return nColorKind == 1 || nColorKind == 2;
}

} // namespace

CGigEParamPage2::CGigEParamPage2() : CSliderPage(IDD) {}

CGigEParamPage2::~CGigEParamPage2() = default;

void CGigEParamPage2::SetInput(const GigEDialogInput& input)
{
    m_input = input;
}

// A negative index means that no camera was handed over; 0 is a valid camera. RestoreValues makes
// the same test before it sends anything.
bool CGigEParamPage2::HasInput() const
{
    return !(m_input.nIndex < 0);
}

// The address of m_scale is handed on here, and SetUpRanges later assigns into that same object,
// so the address stays valid.
void CGigEParamPage2::BindPage()
{
    BindRows(m_slots, m_sliders, kSlotCount, kVLine, kHLine);
    BindCamera(m_input.pCamera);
    BindExposure(&m_scale, IDC_EXPOSURE, IDC_EXPOSURE_UNIT);
}

void CGigEParamPage2::SetUpRanges()
{
    const GigEDialogInput& in = m_input;
    const auto put = [this](Slot slot, int nSlider, int nEdit, int nMin, int nMax, int nEditMin,
                            int nEditMax) {
        // Replaces the row as a whole, so a value read earlier would be lost.
        m_slots[slot] = {nSlider, nEdit, nMin, nMax, nEditMin, nEditMax, 0};
    };
    put(kContrast, IDC_CONTRAST_SLIDER, IDC_CONTRAST, 1, 64, 1, 63);
    int nGainMin = 1, nGainMax = 255, nGainEditMax = 255;
    // The CMOS test comes first, so the type codes matter only for the other cameras. A CMOS
    // camera gets 16 to 63 on slider and edit alike.
    if (in.bCmosSensor) {
        nGainMin = 16;
        nGainMax = nGainEditMax = 63;
    } else if (in.dwTypeCode == kTypeCcd200C || in.dwTypeCode == kTypeCcd200Cii) {
        // Only the slider starts at 100 here. The edit still accepts 1 to 255, because its lower
        // limit is chosen separately in the call below.
        nGainMin = 100;
    } else if (in.dwTypeCode == kTypeCcd100Dm) {
        nGainMax = nGainEditMax = 250;
    }
    put(kGlobalGain, IDC_GLOBAL_GAIN_SLIDER, IDC_GLOBAL_GAIN, nGainMin, nGainMax,
        in.bCmosSensor ? 16 : 1, nGainEditMax);
    // The models without a wider slider take the edits' range.
    int nColorMax = 63;
    // Widens the colour gain sliders only; the edits keep 1 to 63. For kTypeCmos130Cg the sliders
    // run from 1 to 511.
    if (in.dwTypeCode == kTypeCmos120Cg)
        nColorMax = 255;
    else if (in.dwTypeCode == kTypeCmos130Cg || in.dwTypeCode == kTypeCmos200Cg)
        nColorMax = 511;
    put(kGainR, IDC_GAIN_R_SLIDER, IDC_GAIN_R, 1, nColorMax, 1, 63);
    put(kGainG, IDC_GAIN_G_SLIDER, IDC_GAIN_G, 1, nColorMax, 1, 63);
    put(kGainB, IDC_GAIN_B_SLIDER, IDC_GAIN_B, 1, nColorMax, 1, 63);
    put(kSaturation, IDC_SATURATION_SLIDER, IDC_SATURATION, 1, 16, 1, 16);
    put(kSharpness, IDC_SHARPNESS_SLIDER, IDC_SHARPNESS, 1, 8, 1, 8);
    put(kGamma, IDC_GAMMA_SLIDER, IDC_GAMMA, 1, 32, 1, 32);
    // The offset can go as far as the frame is smaller than the largest one: 1280 against 640
    // gives 0 to 640. At full size, or with a base larger than the largest size, the range shrinks
    // to 0 to 0 instead of turning negative.
    const int nOffsetH = std::max(0, in.nLargestWidth - in.nBaseWidth);
    const int nOffsetV = std::max(0, in.nLargestHeight - in.nBaseHeight);
    put(kOffsetH, IDC_OFFSET_H_SLIDER, IDC_OFFSET_H, 0, nOffsetH, 0, nOffsetH);
    put(kOffsetV, IDC_OFFSET_V_SLIDER, IDC_OFFSET_V, 0, nOffsetV, 0, nOffsetV);
    const int nWidth = std::max(0, in.nBaseWidth);
    const int nHeight = std::max(0, in.nBaseHeight);
    put(kVLine, IDC_VLINE_SLIDER, IDC_VLINE, 0, nWidth, 0, nWidth);
    put(kHLine, IDC_HLINE_SLIDER, IDC_HLINE, 0, nHeight, 0, nHeight);

    // The model parameters arrive untyped and are read as two ints: [0] is nExposureStep and [1]
    // is nExposureMax of GigEModelParams. Changing the order or type of those members would break
    // this reading without a compile error.
    const int* pModel =
        in.pCamera != nullptr ? static_cast<const int*>(in.pCamera->GetModelParams()) : nullptr;
    // Without a camera object or model parameters the scale gets a step of 1 and a maximum of
    // 1000000 microseconds, which is one second.
    m_scale = CmosExposureScale::Time(pModel != nullptr ? pModel[0] : 1,
                                      pModel != nullptr ? pModel[1] : 1000000, kMilliDisplayMax);
}

// Takes most values from the input, but asks the camera for saturation, sharpness and gamma, and
// the camera object for the crosslines and living exposure. It ends by copying everything as the
// opening state.
void CGigEParamPage2::ReadInitialValues()
{
    const int i = m_input.nIndex;
    IntControl* s = m_slots;
    s[kContrast].nValue = m_input.nContrast;
    s[kGlobalGain].nValue = m_input.nGlobalGain;
    s[kGainR].nValue = m_input.nGainR;
    s[kGainG].nValue = m_input.nGainG;
    s[kGainB].nValue = m_input.nGainB;
    s[kSaturation].nValue = ReadBackendInt(NetlynxApi.QMGE_GetSaturation, i, 8);
    s[kSharpness].nValue = ReadBackendInt(NetlynxApi.QMGE_GetSharpness, i, 1);
    s[kGamma].nValue = ReadBackendInt(NetlynxApi.QMGE_GetGamma, i, 16);
    s[kOffsetH].nValue = m_input.nOffsetH;
    s[kOffsetV].nValue = m_input.nOffsetV;
    // Without a camera object both crossline rows start at 0 and the three flags keep what they
    // held.
    int nX = 0, nY = 0;
    if (CCameraDevice* pCamera = m_input.pCamera) {
        pCamera->GetCrossLineStatus(&m_bCrossLine, &nX, &nY);
        m_bCrossCentered = pCamera->IsCrossLineCentered();
        m_bAeLiving = pCamera->IsAELiving();
    }
    s[kVLine].nValue = nX;
    s[kHLine].nValue = nY;
    m_nExposure = m_input.nExposure;

    // The copy must come after all the reads above, since RestoreValues and GetOpenValues take it
    // for the state at opening.
    for (int n = 0; n < kSlotCount; ++n)
        m_openValues[n] = s[n].nValue;
    m_nOpenExposure = m_nExposure;
    m_bOpenCrossLine = m_bCrossLine;
    m_bOpenCrossCentered = m_bCrossCentered;
    m_bOpenAeLiving = m_bAeLiving;
}

void CGigEParamPage2::AdaptToCamera()
{
    const bool bMono = IsMonochromeKind(m_input.nColorKind);
    // The colour gains are disabled for monochrome cameras and also for kTypeCmos36C, which
    // otherwise counts as colour here and keeps its saturation.
    const bool bNoColorGains = bMono || m_input.dwTypeCode == kTypeCmos36C;
    for (int nId : {IDC_GAIN_R_SLIDER, IDC_GAIN_G_SLIDER, IDC_GAIN_B_SLIDER, IDC_GAIN_R, IDC_GAIN_G,
                    IDC_GAIN_B})
        EnableDlgControl(*this, nId, !bNoColorGains);
    for (int nId : {IDC_SATURATION_SLIDER, IDC_SATURATION})
        EnableDlgControl(*this, nId, !bMono);
    // Colour CMOS cameras are set through the three colour gains, so their global gain is
    // disabled. kTypeCmos36C is the exception: it has no usable colour gains and therefore keeps
    // the global one, as monochrome and non-CMOS cameras do.
    const bool bGainOff = m_input.bCmosSensor && !bMono && m_input.dwTypeCode != kTypeCmos36C;
    for (int nId : {IDC_GLOBAL_GAIN_SLIDER, IDC_GLOBAL_GAIN})
        EnableDlgControl(*this, nId, !bGainOff);
    for (int nId : {IDC_OFFSET_H_SLIDER, IDC_OFFSET_V_SLIDER, IDC_OFFSET_H, IDC_OFFSET_V})
        EnableDlgControl(*this, nId, m_input.bCmosSensor != 0);
    ShowDlgControl(*this, IDC_OFFSET_CENTERED, false);
    ShowDlgControl(*this, IDC_EXPOSURE_UNIT, true);
}

void CGigEParamPage2::ShowAll()
{
    // The range goes first, because a slider holds a position only within the range it currently
    // has.
    ShowExposureRange();
    ShowExposure(ShownExposure(), true);
    ShowRows();
    SetChecked(*this, IDC_CROSSLINE, m_bCrossLine);
    SetChecked(*this, IDC_CROSS_CENTERED, m_bCrossCentered);
    SetChecked(*this, IDC_AE_LIVING, m_bAeLiving);
}

// Sends the stored value of one row, so the caller must have put the new value into m_slots first.
void CGigEParamPage2::ApplySlot(Slot slot)
{
    const int i = m_input.nIndex;
    const int v = m_slots[slot].nValue;
    switch (slot) {
    case kContrast:
        CallBackend(NetlynxApi.QMGE_SetContrast, i, v);
        break;
    case kGlobalGain:
        CallBackend(NetlynxApi.QMGE_SetGain_A, i, v);
        break;
    case kGainR:
        CallBackend(NetlynxApi.QMGE_SetGainR, i, v);
        break;
    case kGainG:
        CallBackend(NetlynxApi.QMGE_SetGainG, i, v);
        break;
    case kGainB:
        CallBackend(NetlynxApi.QMGE_SetGainB, i, v);
        break;
    case kSaturation:
        CallBackend(NetlynxApi.QMGE_SetSaturation, i, v);
        break;
    case kSharpness:
        CallBackend(NetlynxApi.QMGE_SetSharpness, i, v);
        break;
    case kGamma:
        CallBackend(NetlynxApi.QMGE_SetGamma, i, v);
        break;
    case kOffsetH:
        CallBackend(NetlynxApi.QMGE_SetOffsetH, i, v);
        break;
    case kOffsetV:
        CallBackend(NetlynxApi.QMGE_SetOffsetV, i, v);
        break;
    // The camera object takes both line positions together, as the EnableCrossLine call in
    // RestoreValues shows, so the two rows share one path.
    case kVLine:
    case kHLine:
        ApplyCrossLine();
        break;
    // This is the number of rows and not a row, so there is nothing to send.
    case kSlotCount:
        break;
    }
}

// The exposure slider shows the exposure the camera kept.
void CGigEParamPage2::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
    // While the page fills its own controls, their notifications must not be sent to the camera as
    // if the user had moved something. A null scroll bar means the message came from the window's
    // own bar and not from a slider.
    if (m_bFilling || pScrollBar == nullptr)
        return;
    const int nId = pScrollBar->GetDlgCtrlID();
    if (nId == IDC_EXPOSURE_SLIDER) {
        m_nExposure = static_cast<int>(m_scale.ExposureOf(m_exposureSlider.GetPos()));
        CallBackend(NetlynxApi.QMGE_SetExposure, m_input.nIndex, m_nExposure);
        // Has to follow the set: the value read back replaces the requested one, so the display
        // and GetValues both use it.
        m_nExposure = ReadBackendInt(NetlynxApi.QMGE_GetExposure, m_input.nIndex, m_nExposure);
        ShowExposure(ShownExposure(), false);
        return;
    }
    // The row number is the index into m_slots, which is why it can be cast to Slot. kNoRow means
    // there is nothing to apply.
    const int nRow = TakeSliderPosition(nId);
    if (nRow != kNoRow)
        ApplySlot(static_cast<Slot>(nRow));
}

void CGigEParamPage2::OnExposureEdit()
{
    // Text set by the program raises EN_CHANGE just as typing does, so changes made while filling
    // are dropped here.
    if (m_bFilling)
        return;
    m_nExposure = static_cast<int>(TakeTypedExposure());
    CallBackend(NetlynxApi.QMGE_SetExposure, m_input.nIndex, m_nExposure);
}

// The message map sends here the edits whose ids lie from IDC_CONTRAST to IDC_SATURATION. An edit
// given an id outside that range would no longer reach the camera.
void CGigEParamPage2::OnValueEdit(UINT nId)
{
    const int nRow = TakeEditValue(nId);
    if (nRow != kNoRow)
        ApplySlot(static_cast<Slot>(nRow));
}

// Only the exposure is read back, since a typed exposure is sent without asking what the camera
// made of it. The other rows already hold what was last applied.
void CGigEParamPage2::TakeValues()
{
    m_nExposure = ReadBackendInt(NetlynxApi.QMGE_GetExposure, m_input.nIndex, m_nExposure);
}

// In the camera's order; the contrast twice, as the camera takes it after the exposure.
void CGigEParamPage2::RestoreValues()
{
    const int i = m_input.nIndex;
    if (i < 0)
        return;
    const int* v = m_openValues;
    CallBackend(NetlynxApi.QMGE_SetExposure, i, m_nOpenExposure);
    CallBackend(NetlynxApi.QMGE_SetContrast, i, v[kContrast]);
    CallBackend(NetlynxApi.QMGE_SetContrast, i, v[kContrast]);
    CallBackend(NetlynxApi.QMGE_SetGainR, i, v[kGainR]);
    CallBackend(NetlynxApi.QMGE_SetGainG, i, v[kGainG]);
    CallBackend(NetlynxApi.QMGE_SetGainB, i, v[kGainB]);
    CallBackend(NetlynxApi.QMGE_SetGain_A, i, v[kGlobalGain]);
    CallBackend(NetlynxApi.QMGE_SetOffsetH, i, v[kOffsetH]);
    CallBackend(NetlynxApi.QMGE_SetOffsetV, i, v[kOffsetV]);
    CallBackend(NetlynxApi.QMGE_SetSaturation, i, v[kSaturation]);
    CallBackend(NetlynxApi.QMGE_SetSharpness, i, v[kSharpness]);
    CallBackend(NetlynxApi.QMGE_SetGamma, i, v[kGamma]);
    // The crosslines and living exposure belong to the camera object and not to the indexed entry
    // points, so they are restored only when there is one.
    if (CCameraDevice* pCamera = m_input.pCamera) {
        pCamera->EnableCrossLine(m_bOpenCrossLine, v[kVLine], v[kHLine]);
        pCamera->SetCrossLineCentered(m_bOpenCrossCentered);
        pCamera->SetAEParam(m_bOpenAeLiving);
    }
    // The current values go back too, so that GetValues afterwards gives the same values as
    // GetOpenValues.
    for (int n = 0; n < kSlotCount; ++n)
        m_slots[n].nValue = v[n];
    m_nExposure = m_nOpenExposure;
}

// Fills only the members this page owns and leaves the rest of *p alone. The pointer is not
// tested, so it must not be null.
void CGigEParamPage2::GetValues(GigEDialogValues* p) const
{
    const IntControl* s = m_slots;
    p->nGainR = s[kGainR].nValue;
    p->nGainG = s[kGainG].nValue;
    p->nGainB = s[kGainB].nValue;
    p->nExposure = m_nExposure;
    p->nGlobalGain = s[kGlobalGain].nValue;
    p->nContrast = s[kContrast].nValue;
    p->nOffsetH = s[kOffsetH].nValue;
    p->nOffsetV = s[kOffsetV].nValue;
    p->nSaturation = s[kSaturation].nValue;
    p->nSharpness = s[kSharpness].nValue;
    p->nGamma = s[kGamma].nValue;
}

// Gives the same members as GetValues, but from the copy made at the end of ReadInitialValues, so
// later edits do not show in it.
void CGigEParamPage2::GetOpenValues(GigEDialogValues* p) const
{
    const int* v = m_openValues;
    p->nGainR = v[kGainR];
    p->nGainG = v[kGainG];
    p->nGainB = v[kGainB];
    p->nExposure = m_nOpenExposure;
    p->nGlobalGain = v[kGlobalGain];
    p->nContrast = v[kContrast];
    p->nOffsetH = v[kOffsetH];
    p->nOffsetV = v[kOffsetV];
    p->nSaturation = v[kSaturation];
    p->nSharpness = v[kSharpness];
    p->nGamma = v[kGamma];
}
