// The "高级选项" page of the CCD parameter dialog: image modes, applied at once.
#include "ccd/CCcdParamPage2.h"

#include "BackendCall.h"
#include "ChargelynxApi.h"
#include "cmos/PageControls.h"

#include "mfc/CDataExchange.h"
#include "params/CParamFileDlg.h"

#include <algorithm>

using namespace lumivue::cmosdlg;
using camera::CallBackend;
using camera::ReadBackendInt;

// Applies the image modes to the camera as soon as they are chosen and remembers them in
// m_current, next to the opening values in m_open. SetInput fills both, OnInitDialog shows
// m_current in the controls, and the change handlers update it along with the camera.
// RestoreValues compares the two sets to decide what to send back. The parameter-file dialog is
// run from here too, with values read fresh from the camera and the modes taken from m_current.
BEGIN_MESSAGE_MAP(CCcdParamPage2, CParamPage)
ON_CBN_SELCHANGE(CCcdParamPage2::IDC_FLIP, &CCcdParamPage2::OnFlipChange)
ON_CBN_SELCHANGE(CCcdParamPage2::IDC_COLOR_MODE, &CCcdParamPage2::OnColorModeChange)
ON_CBN_SELCHANGE(CCcdParamPage2::IDC_AE_LEVEL, &CCcdParamPage2::OnAeLevelChange)
ON_CBN_SELCHANGE(CCcdParamPage2::IDC_VALID_BITS, &CCcdParamPage2::OnValidBitsChange)
ON_BN_CLICKED(CCcdParamPage2::IDC_LIGHT_AVERAGE, &CCcdParamPage2::OnLightAverage)
ON_BN_CLICKED(CCcdParamPage2::IDC_RESET_LIGHT_AVERAGE, &CCcdParamPage2::OnResetLightAverage)
ON_BN_CLICKED(CCcdParamPage2::IDC_HDR, &CCcdParamPage2::OnHdr)
ON_BN_CLICKED(CCcdParamPage2::IDC_PARAM_FILES, &CCcdParamPage2::OnParamFiles)
END_MESSAGE_MAP()

namespace {

// A position in the colour list. List positions go to the backend as mode numbers, so inserting an
// item before this one would break both.
constexpr int kFormatRgbColor = 5; // delivered with HDR on
// The position is the value sent: 0 for the high bits, 1 for the low bits.
const wchar_t* const kValidBitsItems[] = {L"High 8 bits", L"Low 8 bits"};
constexpr WCHAR kCcdKindLetter = L'1';

// GetCurSel gives -1 when nothing is selected. The callers pass the current value as fallback, so
// -1 is never sent as a mode.
int Selection(const CComboBox& combo, int nFallback)
{
    const int nIndex = combo.GetCurSel();
    return nIndex < 0 ? nFallback : nIndex;
}

} // namespace

CCcdParamPage2::CCcdParamPage2() : CParamPage(IDD) {}

CCcdParamPage2::~CCcdParamPage2() = default;

void CCcdParamPage2::SetInput(const CcdDialogInput& input)
{
    m_input = input;
    m_current.nColorMode = input.nColorMode;
    m_current.nFlip = input.nFlip;
    m_current.nAeLevel = input.nAeLevel;
    m_current.nValidBits = input.nValidBits;
    m_current.bLightAverage = input.bLightAverage;
    m_current.bHdr = input.bHdr;
    // Copied after all the fields are set, so that a page nobody touches has nothing to restore.
    m_open = m_current;
    m_nParamFileIndex = input.nParamFileIndex;
}

// Call this before OpenParamFiles, which copies m_nAvg into the dialog as it stands; until then
// the three values are 1.
void CCcdParamPage2::SetWhiteBalance(int nRed, int nGreen, int nBlue)
{
    m_nAvg[0] = nRed;
    m_nAvg[1] = nGreen;
    m_nAvg[2] = nBlue;
}

void CCcdParamPage2::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FLIP, m_flipList);
    DDX_Control(pDX, IDC_COLOR_MODE, m_colorList);
    DDX_Control(pDX, IDC_AE_LEVEL, m_aeLevelList);
    DDX_Control(pDX, IDC_VALID_BITS, m_validBitsList);
}

BOOL CCcdParamPage2::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Destroying the window here makes GetSafeHwnd return null, which is how the host knows to
    // leave this page out of its commands.
    if (m_input.hCamera == nullptr) {
        DestroyWindow();
        return FALSE;
    }
    FillCombo(m_flipList, kFlipItems);
    FillCombo(m_colorList, kColorItems);
    FillCombo(m_aeLevelList, kAeLevelItems);
    FillCombo(m_validBitsList, kValidBitsItems);
    // The lists have to be filled first, since a combo box cannot select an item it does not yet
    // have.
    m_flipList.SetCurSel(m_current.nFlip);
    m_colorList.SetCurSel(m_current.nColorMode);
    m_aeLevelList.SetCurSel(m_current.nAeLevel);
    m_validBitsList.SetCurSel(m_current.nValidBits);
    SetChecked(*this, IDC_LIGHT_AVERAGE, m_current.bLightAverage);
    SetChecked(*this, IDC_HDR, m_current.bHdr);
    ShowDlgControl(*this, IDC_HDR, m_input.bMonochrome == 0);
    return TRUE;
}

void CCcdParamPage2::OnFlipChange()
{
    m_current.nFlip = Selection(m_flipList, m_current.nFlip);
    CallBackend(ChargelynxApi.QM_SetParamFlip, m_input.hCamera, m_current.nFlip);
}

// A format the backend refuses is put back; HDR follows "RGB_COLOR" in and out.
void CCcdParamPage2::OnColorModeChange()
{
    // Kept before the call because it is needed twice: to put the list back after a refusal, and
    // to notice that mode 5 is being left.
    const int nPrevious = m_current.nColorMode;
    const int nFormat = Selection(m_colorList, nPrevious);
    if (CallBackend(ChargelynxApi.QM_SetParamColor, m_input.hCamera, nFormat) != 0) {
        // SetCurSel raises no CBN_SELCHANGE, so this does not run the handler again. m_current has
        // not been touched yet and still matches the camera.
        m_colorList.SetCurSel(nPrevious);
        return;
    }
    m_current.nColorMode = nFormat;
    // From 0 to 5 HDR goes on, from 5 to 2 it goes off, and from 0 to 2 it stays as the user set
    // it.
    if (nFormat == kFormatRgbColor)
        SetHdr(1);
    else if (nPrevious == kFormatRgbColor)
        SetHdr(0);
}

// Keeps the member, the check box and the camera in step when HDR changes without a click on its
// box.
void CCcdParamPage2::SetHdr(int bOn)
{
    m_current.bHdr = bOn;
    SetChecked(*this, IDC_HDR, bOn);
    CallBackend(ChargelynxApi.QM_SetHDR, m_input.hCamera, bOn);
}

void CCcdParamPage2::OnAeLevelChange()
{
    m_current.nAeLevel = Selection(m_aeLevelList, m_current.nAeLevel);
    CallBackend(ChargelynxApi.QM_SetAELevel, m_input.hCamera, m_current.nAeLevel);
}

void CCcdParamPage2::OnValidBitsChange()
{
    m_current.nValidBits = Selection(m_validBitsList, m_current.nValidBits);
    CallBackend(ChargelynxApi.QM_SetValidBit, m_input.hCamera, m_current.nValidBits);
}

void CCcdParamPage2::OnLightAverage()
{
    m_current.bLightAverage = IsChecked(*this, IDC_LIGHT_AVERAGE);
    CallBackend(ChargelynxApi.QM_EnableLightAvg, m_input.hCamera, m_current.bLightAverage);
}

void CCcdParamPage2::OnResetLightAverage()
{
    // The reset leaves no trace in m_current, so RestoreValues has nothing to take back for it.
    CallBackend(ChargelynxApi.QM_ResetLightAvgTable, m_input.hCamera);
}

void CCcdParamPage2::OnHdr()
{
    m_current.bHdr = IsChecked(*this, IDC_HDR);
    CallBackend(ChargelynxApi.QM_SetHDR, m_input.hCamera, m_current.bHdr);
}

void CCcdParamPage2::OnParamFiles()
{
    OpenParamFiles();
}

void CCcdParamPage2::OpenParamFiles()
{
    const HANDLE h = m_input.hCamera;
    if (h == nullptr)
        return;
    // The caller's record is only the starting point: changes made on the other page are not in it
    // before OK, so the camera is asked for its current record.
    CapInfo info = m_input.pCapInfo != nullptr ? *m_input.pCapInfo : CapInfo{};
    CallBackend(ChargelynxApi.QM_GetCapInfo, h, &info);
    ParamFileValues values;
    ExposureTimeOf(info, &values.exposureTime, &values.exposureUnit);
    values.exposure = static_cast<int>(info.Exposure);
    values.saturation = ReadBackendInt(ChargelynxApi.QM_GetSaturation, h, values.saturation);
    values.sharpness = ReadBackendInt(ChargelynxApi.QM_GetSharpness, h, values.sharpness);
    values.contrast = ReadBackendInt(ChargelynxApi.QM_GetContrastValue, h, values.contrast);
    values.gamma = ReadBackendInt(ChargelynxApi.QM_GetGamma, h, values.gamma);
    // The limit is applied while the value is still unsigned. Cast first, 4294967295 would become
    // -1 and pass; this way it becomes 255.
    values.gainAD = static_cast<int>(std::min<DWORD>(info.HOff, 255));
    values.gainR = info.Gain[0];
    values.gainG = info.Gain[1];
    values.gainB = info.Gain[2];
    values.flipMode = m_current.nFlip;
    values.colorMode = m_current.nColorMode;
    values.currentIndex = m_nParamFileIndex;
    values.kindLetter = kCcdKindLetter;

    CParamFileDlg dlg(GetTopLevelParent());
    dlg.SetValues(values);
    dlg.m_nAvgR = m_nAvg[0];
    dlg.m_nAvgG = m_nAvg[1];
    dlg.m_nAvgB = m_nAvg[2];
    dlg.DoModal();
    // Both indexes are taken over however the dialog was closed. The current index is handed in
    // again as currentIndex at the next opening.
    m_nChosenParamFile = dlg.m_nSavedIndex;
    m_nParamFileIndex = dlg.m_nCurrentIndex;
}

// Only what differs from the opening goes back, in the camera's order.
void CCcdParamPage2::RestoreValues()
{
    const HANDLE h = m_input.hCamera;
    if (h == nullptr)
        return;
    // The colour mode is sent directly, not through OnColorModeChange, so HDR does not follow it
    // here and needs its own step below.
    if (m_current.nColorMode != m_open.nColorMode)
        CallBackend(ChargelynxApi.QM_SetParamColor, h, m_open.nColorMode);
    if (m_current.nFlip != m_open.nFlip)
        CallBackend(ChargelynxApi.QM_SetParamFlip, h, m_open.nFlip);
    if (m_current.nAeLevel != m_open.nAeLevel)
        CallBackend(ChargelynxApi.QM_SetAELevel, h, m_open.nAeLevel);
    if (m_current.nValidBits != m_open.nValidBits)
        CallBackend(ChargelynxApi.QM_SetValidBit, h, m_open.nValidBits);
    if (m_current.bLightAverage != m_open.bLightAverage)
        CallBackend(ChargelynxApi.QM_EnableLightAvg, h, m_open.bLightAverage);
    // Opened with mode 0 and HDR off, then switched to mode 5, m_current has HDR on. Cancel sends
    // mode 0 above and HDR off here.
    if (m_current.bHdr != m_open.bHdr)
        CallBackend(ChargelynxApi.QM_SetHDR, h, m_open.bHdr);
    // Afterwards GetValues equals GetOpenValues, and a second call would send nothing.
    m_current = m_open;
}

void CCcdParamPage2::Copy(const Values& values, CcdDialogValues* pValues)
{
    pValues->nColorMode = values.nColorMode;
    pValues->nFlip = values.nFlip;
    pValues->nAeLevel = values.nAeLevel;
    pValues->nValidBits = values.nValidBits;
    pValues->bLightAverage = values.bLightAverage;
    pValues->bHdr = values.bHdr;
}

void CCcdParamPage2::GetValues(CcdDialogValues* pValues) const
{
    Copy(m_current, pValues);
}

void CCcdParamPage2::GetOpenValues(CcdDialogValues* pValues) const
{
    Copy(m_open, pValues);
}
