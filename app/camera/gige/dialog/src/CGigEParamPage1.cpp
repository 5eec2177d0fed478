// The "高级选项" page of the GigE parameter dialog.
#include "gige/CGigEParamPage1.h"

#include "BackendCall.h"
#include "CCameraDevice.h"
#include "NetlynxApi.h"
#include "cmos/PageControls.h"

#include "mfc/CDataExchange.h"

#include <algorithm>

using namespace lumivue::cmosdlg;
using camera::CallBackend;

BEGIN_MESSAGE_MAP(CGigEParamPage1, CParamPage)
ON_BN_CLICKED(CGigEParamPage1::IDC_SET_PACKET_DELAY, &CGigEParamPage1::OnSetPacketDelay)
ON_BN_CLICKED(CGigEParamPage1::IDC_SET_PACKET_SIZE, &CGigEParamPage1::OnSetPacketSize)
ON_BN_CLICKED(CGigEParamPage1::IDC_WATCHDOG_OFF, &CGigEParamPage1::OnWatchdog)
ON_BN_CLICKED(CGigEParamPage1::IDC_HDR, &CGigEParamPage1::OnHdr)
ON_CBN_SELCHANGE(CGigEParamPage1::IDC_FLIP, &CGigEParamPage1::OnFlipChange)
ON_CBN_SELCHANGE(CGigEParamPage1::IDC_COLOR_MODE, &CGigEParamPage1::OnColorModeChange)
ON_CBN_SELCHANGE(CGigEParamPage1::IDC_SPEED, &CGigEParamPage1::OnSpeedChange)
ON_CBN_SELCHANGE(CGigEParamPage1::IDC_ZOOM, &CGigEParamPage1::OnZoomChange)
ON_CBN_SELCHANGE(CGigEParamPage1::IDC_VALID_BITS, &CGigEParamPage1::OnValidBitsChange)
ON_CBN_SELCHANGE(CGigEParamPage1::IDC_AE_LEVEL, &CGigEParamPage1::OnAeLevelChange)
ON_BN_CLICKED(CGigEParamPage1::IDC_CORRECTING, &CGigEParamPage1::OnCorrecting)
ON_BN_CLICKED(CGigEParamPage1::IDC_AUTO_CORRECTION, &CGigEParamPage1::OnAutoCorrection)
ON_BN_CLICKED(CGigEParamPage1::IDC_BAD_PIXELS, &CGigEParamPage1::OnBadPixels)
END_MESSAGE_MAP()

namespace {

// The position of "RGB_Microscope" in both colour lists. List positions are sent to the camera as
// the mode, so reordering a list changes what its entries do.
constexpr int kMicroscopeMode = 5;
// These codes are compared whole with dwTypeCode; a model that matches none of them gets only the
// rules for its colour kind and sensor.
constexpr DWORD kTypeCcd100Dm = 0x020100B1;
constexpr DWORD kTypeCmos36C = 0x10003600;
constexpr DWORD kTypeCmos36M = 0x10003601;
constexpr DWORD kTypeCmos130M = 0x10013001;
constexpr DWORD kTypeCmos1400 = 0x100E0000;

const wchar_t* const kColorModeItems[] = {L"RGB", L"BW24",   L"Gray",
                                          L"Raw", L"MONO12", L"RGB_Microscope"};
// Differs from the list above only in entry 4, so the mode numbers stay the same for both kinds of
// camera.
const wchar_t* const kTenBitColorModeItems[] = {L"RGB", L"BW24",   L"Gray",
                                                L"Raw", L"MONO10", L"RGB_Microscope"};
const wchar_t* const kSpeedItems[] = {L"High speed", L"Intermediate speed", L"Low speed"};
const wchar_t* const kZoomItems[] = {L"Cutting mode", L"1/2 Scaling mode", L"1/4 Scaling mode"};
const wchar_t* const kValidBitsItems[] = {L"  0  ", L"  1  ", L"  2  ", L"  3  ", L"  4  "};
const wchar_t* const kTenBitValidBitsItems[] = {L"  0  ", L"  1  ", L"  2  "};

// A combo box without a selection answers -1, which must not reach the camera as a mode; the
// caller's current value is used instead.
int Selection(const CComboBox& combo, int nFallback)
{
    const int nIndex = combo.GetCurSel();
    return nIndex < 0 ? nFallback : nIndex;
}

} // namespace

CGigEParamPage1::CGigEParamPage1() : CParamPage(IDD) {}

CGigEParamPage1::~CGigEParamPage1() = default;

void CGigEParamPage1::SetInput(const GigEDialogInput& input)
{
    m_input = input;
    Values& v = m_current;
    v.nPacketDelay = input.nPacketDelay;
    // Only the low 16 bits count, the width of the WORD that OnSetPacketSize reads back: 67036
    // (65536 + 1500) becomes 1500.
    v.nPacketSize = input.nPacketSize & 0xFFFF;
    v.bWatchdogOff = input.bWatchdogOff;
    v.bHdr = input.bHdr;
    v.nFlipMode = input.nFlipMode;
    v.nColorMode = input.nColorMode;
    v.nSpeedMode = input.nSpeedMode;
    v.nZoomMode = input.nZoomMode;
    v.nValidBitsOff = input.nValidBitsOff;
    v.nAeLevel = input.nAeLevel;
    v.bCorrecting = input.bCorrecting;
    // This copy is what Cancel sends back, and the handlers change only m_current. It must
    // therefore be taken last, once every field is filled.
    m_open = v;
}

void CGigEParamPage1::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLIP, m_flipList);
    DDX_Control(pDX, IDC_COLOR_MODE, m_colorList);
    DDX_Control(pDX, IDC_SPEED, m_speedList);
    DDX_Control(pDX, IDC_ZOOM, m_zoomList);
    DDX_Control(pDX, IDC_VALID_BITS, m_validBitsList);
    DDX_Control(pDX, IDC_AE_LEVEL, m_aeLevelList);
}

BOOL CGigEParamPage1::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without a camera index the page removes its own window. The dialog then finds no window
    // handle and leaves the page out when it restores values.
    if (m_input.nIndex < 0) {
        DestroyWindow();
        return FALSE;
    }
    // The lists are filled before ShowValues, because selecting an entry in an empty combo box has
    // no effect.
    FillCombos();
    AdaptToCamera();
    ShowValues();
    return TRUE;
}

bool CGigEParamPage1::IsTenBitMono() const
{
    // Both conditions are needed: the same model code with another colour kind gets the ordinary
    // lists.
    return m_input.dwTypeCode == kTypeCmos130M && m_input.nColorKind == 2;
}

void CGigEParamPage1::FillCombos()
{
    FillCombo(m_flipList, kFlipItems);
    // The ten-bit camera gets the MONO10 name and valid-bits offsets 0 to 2; the others get MONO12
    // and offsets 0 to 4.
    if (IsTenBitMono()) {
        FillCombo(m_colorList, kTenBitColorModeItems);
        FillCombo(m_validBitsList, kTenBitValidBitsItems);
    } else {
        FillCombo(m_colorList, kColorModeItems);
        FillCombo(m_validBitsList, kValidBitsItems);
    }
    FillCombo(m_speedList, kSpeedItems);
    FillCombo(m_zoomList, kZoomItems);
    FillCombo(m_aeLevelList, kAeLevelItems);
}

// In this order: the colour kind, the sensor, then the single models.
void CGigEParamPage1::AdaptToCamera()
{
    // Later steps override earlier ones, so their order matters. With kTypeCmos36M and colour kind
    // 2, HDR is first disabled by the kind and then enabled again by the model.
    const int nKind = m_input.nColorKind;
    EnableDlgControl(*this, IDC_VALID_BITS, nKind == 2 || nKind == 3);
    EnableDlgControl(*this, IDC_HDR, nKind == 0 || nKind == 3);
    if (!m_input.bCmosSensor) {
        EnableDlgControl(*this, IDC_ZOOM, false);
        EnableDlgControl(*this, IDC_SPEED, false);
    }
    if (m_input.dwTypeCode == kTypeCmos36M) {
        EnableDlgControl(*this, IDC_ZOOM, false);
        EnableDlgControl(*this, IDC_HDR, true);
    }
    if (m_input.dwTypeCode == kTypeCmos36C)
        EnableDlgControl(*this, IDC_ZOOM, false);
    if (m_input.dwTypeCode == kTypeCmos1400)
        EnableDlgControl(*this, IDC_SPEED, false);
    // The correction controls are hidden, not greyed, on every other model.
    const bool bCorrection = m_input.dwTypeCode == kTypeCcd100Dm;
    ShowDlgControl(*this, IDC_CORRECTING, bCorrection);
    ShowDlgControl(*this, IDC_AUTO_CORRECTION, bCorrection);
    // Calibration is offered only while the current readout equals the model's first resolution in
    // both width and height; one differing side is enough to disable it.
    const bool bLargest = m_input.nBaseWidth == m_input.nLargestWidth &&
                          m_input.nBaseHeight == m_input.nLargestHeight;
    EnableDlgControl(*this, IDC_BAD_PIXELS, bLargest);
}

void CGigEParamPage1::ShowValues()
{
    const Values& v = m_current;
    SetDlgItemInt(IDC_PACKET_DELAY, static_cast<UINT>(v.nPacketDelay), FALSE);
    SetDlgItemInt(IDC_PACKET_SIZE, static_cast<UINT>(v.nPacketSize), FALSE);
    SetChecked(*this, IDC_WATCHDOG_OFF, v.bWatchdogOff);
    SetChecked(*this, IDC_HDR, v.bHdr);
    SetChecked(*this, IDC_CORRECTING, v.bCorrecting);
    // Selecting an entry from code sends no CBN_SELCHANGE, so showing the values does not call the
    // camera.
    m_flipList.SetCurSel(v.nFlipMode);
    m_colorList.SetCurSel(v.nColorMode);
    m_speedList.SetCurSel(v.nSpeedMode);
    m_zoomList.SetCurSel(v.nZoomMode);
    m_validBitsList.SetCurSel(v.nValidBitsOff);
    m_aeLevelList.SetCurSel(v.nAeLevel);
}

// Changes only the box and the stored value; the caller sends the matching HDR call to the camera.
void CGigEParamPage1::SetHdrBox(int bOn)
{
    SetChecked(*this, IDC_HDR, bOn);
    m_current.bHdr = bOn;
}

void CGigEParamPage1::OnSetPacketDelay()
{
    BOOL bNumber = FALSE;
    const int nTyped = static_cast<int>(GetDlgItemInt(IDC_PACKET_DELAY, &bNumber, FALSE));
    // An empty or non-numeric edit counts as 0, and 70000 becomes 65535.
    const int nDelay = std::clamp(bNumber ? nTyped : 0, 0, 65535);
    // The value is stored only when the camera accepts it. The edit is then rewritten from the
    // stored value, so it shows either the clamped number or, after a failure, the previous one.
    if (CallBackend(NetlynxApi.QMGE_SetPackageDelayTime, m_input.nIndex, nDelay) == 0)
        m_current.nPacketDelay = nDelay;
    SetDlgItemInt(IDC_PACKET_DELAY, static_cast<UINT>(m_current.nPacketDelay), FALSE);
}

void CGigEParamPage1::OnSetPacketSize()
{
    BOOL bNumber = FALSE;
    const int nTyped = static_cast<int>(GetDlgItemInt(IDC_PACKET_SIZE, &bNumber, FALSE));
    // The lower bound also catches an empty edit: no number gives 0, which becomes 1500, while
    // 9000 becomes 8000.
    const int nSize = std::clamp(bNumber ? nTyped : 0, 1500, 8000);
    CallBackend(NetlynxApi.QMGE_SetPackageSize, m_input.nIndex, nSize);
    WORD wSize = 0;
    // The size the camera reports decides what is stored and shown, not the size asked for. If
    // reading it fails, the previous value stays.
    if (CallBackend(NetlynxApi.QMGE_GetPackageSize, m_input.nIndex, &wSize) == 0)
        m_current.nPacketSize = wSize;
    SetDlgItemInt(IDC_PACKET_SIZE, static_cast<UINT>(m_current.nPacketSize), FALSE);
}

void CGigEParamPage1::OnWatchdog()
{
    const int bOff = IsChecked(*this, IDC_WATCHDOG_OFF);
    if (CallBackend(NetlynxApi.QMGE_SetWatchdogState, m_input.nIndex, bOff) == 0)
        m_current.bWatchdogOff = bOff;
    // The click has already toggled the box, so it must be set from the stored value to undo the
    // tick when the call fails. OnHdr and OnCorrecting work the same way.
    SetChecked(*this, IDC_WATCHDOG_OFF, m_current.bWatchdogOff);
}

void CGigEParamPage1::OnHdr()
{
    const int bOn = IsChecked(*this, IDC_HDR);
    if (CallBackend(NetlynxApi.QMGE_HDR_Enable, m_input.nIndex, bOn) == 0)
        m_current.bHdr = bOn;
    SetChecked(*this, IDC_HDR, m_current.bHdr);
}

void CGigEParamPage1::OnFlipChange()
{
    m_current.nFlipMode = Selection(m_flipList, m_current.nFlipMode);
    CallBackend(NetlynxApi.QMGE_SetFlipMode, m_input.nIndex, m_current.nFlipMode);
}

// The microscope colour mode runs with HDR: choosing it switches HDR on, leaving it off.
void CGigEParamPage1::OnColorModeChange()
{
    // Kept for two uses: to put the list back if the camera refuses the mode, and to notice below
    // that the microscope mode is being left.
    const int nPrevious = m_current.nColorMode;
    const int nMode = Selection(m_colorList, nPrevious);
    if (CallBackend(NetlynxApi.QMGE_SetColorMode, m_input.nIndex, nMode) != 0) {
        m_colorList.SetCurSel(nPrevious);
        return;
    }
    m_current.nColorMode = nMode;
    // Going from 0 to 5 switches HDR on, from 5 to 2 switches it off, and from 0 to 2 leaves it
    // alone. Leaving the mode turns HDR off even if it was on before the mode was chosen.
    if (nMode == kMicroscopeMode) {
        SetHdrBox(1);
        CallBackend(NetlynxApi.QMGE_HDR_Enable, m_input.nIndex, 1);
    } else if (nPrevious == kMicroscopeMode) {
        SetHdrBox(0);
        CallBackend(NetlynxApi.QMGE_HDR_Enable, m_input.nIndex, 0);
    }
}

void CGigEParamPage1::OnSpeedChange()
{
    m_current.nSpeedMode = Selection(m_speedList, m_current.nSpeedMode);
    CallBackend(NetlynxApi.QMGE_SetSpeedMode, m_input.nIndex, m_current.nSpeedMode);
}

void CGigEParamPage1::OnZoomChange()
{
    const int nMode = Selection(m_zoomList, m_current.nZoomMode);
    // The null test comes first, so a missing camera object is handled like a refused mode: the
    // list returns to the stored entry.
    if (m_input.pCamera == nullptr || m_input.pCamera->SetZoomMode(nMode) != 0) {
        m_zoomList.SetCurSel(m_current.nZoomMode);
        return;
    }
    m_current.nZoomMode = nMode;
}

void CGigEParamPage1::OnValidBitsChange()
{
    const int nOffset = Selection(m_validBitsList, m_current.nValidBitsOff);
    // The position in the list is the offset itself, so it is passed on without conversion.
    if (CallBackend(NetlynxApi.QMGE_SetValidBitsOff, m_input.nIndex, nOffset) != 0) {
        m_validBitsList.SetCurSel(m_current.nValidBitsOff);
        return;
    }
    m_current.nValidBitsOff = nOffset;
}

void CGigEParamPage1::OnAeLevelChange()
{
    m_current.nAeLevel = Selection(m_aeLevelList, m_current.nAeLevel);
    // The level goes through the camera object, not NetlynxApi; without that object only the
    // page's own value changes.
    if (m_input.pCamera != nullptr)
        m_input.pCamera->SetAEMode(m_current.nAeLevel);
}

void CGigEParamPage1::OnCorrecting()
{
    const int bOn = IsChecked(*this, IDC_CORRECTING);
    if (CallBackend(NetlynxApi.QMGE_SetDoCorrecting, m_input.nIndex, bOn) == 0)
        m_current.bCorrecting = bOn;
    SetChecked(*this, IDC_CORRECTING, m_current.bCorrecting);
}

void CGigEParamPage1::OnAutoCorrection()
{
    // On failure, real-time correction is shown and recorded as off. On success the box and the
    // stored value stay as they were.
    if (CallBackend(NetlynxApi.QMGE_SetDoAutoCorrection, m_input.nIndex) != 0) {
        SetChecked(*this, IDC_CORRECTING, 0);
        m_current.bCorrecting = 0;
    }
}

void CGigEParamPage1::OnBadPixels()
{
    // Nothing is recorded for the calibration, so RestoreValues has no step that takes it back.
    CallBackend(NetlynxApi.QMGE_PixelCalibration, m_input.nIndex);
}

// Sends every opening value, changed or not, and does not look at the results, so one refused
// value does not stop the rest. A page without a camera index has nothing to restore.
void CGigEParamPage1::RestoreValues()
{
    const int i = m_input.nIndex;
    if (i < 0)
        return;
    const Values& v = m_open;
    CallBackend(NetlynxApi.QMGE_SetPackageDelayTime, i, v.nPacketDelay);
    CallBackend(NetlynxApi.QMGE_SetPackageSize, i, v.nPacketSize & 0xFFFF);
    CallBackend(NetlynxApi.QMGE_SetWatchdogState, i, v.bWatchdogOff);
    // HDR and the colour mode are sent directly, not through OnColorModeChange, so its coupling
    // does not apply and HDR gets its own opening value. Opened with HDR on in mode 0, the camera
    // is sent exactly that, even if mode 5 was tried in between.
    CallBackend(NetlynxApi.QMGE_HDR_Enable, i, v.bHdr);
    CallBackend(NetlynxApi.QMGE_SetFlipMode, i, v.nFlipMode);
    CallBackend(NetlynxApi.QMGE_SetColorMode, i, v.nColorMode);
    CallBackend(NetlynxApi.QMGE_SetSpeedMode, i, v.nSpeedMode);
    if (m_input.pCamera != nullptr)
        m_input.pCamera->SetZoomMode(v.nZoomMode);
    CallBackend(NetlynxApi.QMGE_SetValidBitsOff, i, v.nValidBitsOff);
    if (m_input.pCamera != nullptr)
        m_input.pCamera->SetAEMode(v.nAeLevel);
    CallBackend(NetlynxApi.QMGE_SetDoCorrecting, i, v.bCorrecting);
    // After Cancel, GetValues therefore reports the opening values too. The controls are not
    // refreshed, since the dialog closes right after this.
    m_current = v;
}

// Writes only the advanced fields and leaves the image fields of the structure alone, because the
// dialog passes one structure through both pages. A field added to Values has to be added here as
// well, or callers will see the structure's default.
void CGigEParamPage1::CopyValues(const Values& v, GigEDialogValues* p)
{
    p->nPacketDelay = v.nPacketDelay;
    p->nPacketSize = v.nPacketSize;
    p->bWatchdogOff = v.bWatchdogOff;
    p->bHdr = v.bHdr;
    p->nFlipMode = v.nFlipMode;
    p->nColorMode = v.nColorMode;
    p->nSpeedMode = v.nSpeedMode;
    p->nZoomMode = v.nZoomMode;
    p->nValidBitsOff = v.nValidBitsOff;
    p->bCorrecting = v.bCorrecting;
    p->nAeLevel = v.nAeLevel;
}

// These values follow the camera as the handlers update them, so they are current while the dialog
// is still open; OnParamFiles relies on that.
void CGigEParamPage1::GetValues(GigEDialogValues* p) const
{
    CopyValues(m_current, p);
}

// Answers the snapshot SetInput took, whatever was changed since.
void CGigEParamPage1::GetOpenValues(GigEDialogValues* p) const
{
    CopyValues(m_open, p);
}
