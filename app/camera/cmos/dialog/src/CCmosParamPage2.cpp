// The "高级选项" page of the CMOS parameter dialog: image modes and corrections, applied at once.
#include "cmos/CCmosParamPage2.h"

#include "CmosGainBytes.h"
#include "PixlynxCalls.h"
#include "cmos/PageControls.h"

#include "params/CParamFileDlg.h"
#include "protocol/DeviceTypes.h"

namespace protocol = pixlynx::protocol;

using namespace lumivue::cmosdlg;

// Shows the camera's image modes and sends each change to the camera as soon as the user makes it.
// SetInput has to run before the window is created, because OnInitDialog fills the controls from
// the values it stored and gives up without a camera handle. Two value sets carry the state:
// m_current follows the user's changes, while m_open keeps the state at opening. RestoreValues
// compares the two and sends back what differs, and the two getters hand them to the caller.
// OpenParamFiles gathers the camera's present values for the parameter-file dialog and takes over
// the indexes it returns.
BEGIN_MESSAGE_MAP(CCmosParamPage2, CParamPage)
ON_CBN_SELCHANGE(CCmosParamPage2::IDC_FLIP, &CCmosParamPage2::OnFlipChange)
ON_CBN_SELCHANGE(CCmosParamPage2::IDC_COLOR_MODE, &CCmosParamPage2::OnColorModeChange)
ON_CBN_SELCHANGE(CCmosParamPage2::IDC_COLOR_ADJUST, &CCmosParamPage2::OnColorAdjustChange)
ON_CBN_SELCHANGE(CCmosParamPage2::IDC_AE_LEVEL, &CCmosParamPage2::OnAeLevelChange)
ON_BN_CLICKED(CCmosParamPage2::IDC_LIGHT_AVERAGE, &CCmosParamPage2::OnLightAverage)
ON_BN_CLICKED(CCmosParamPage2::IDC_RESET_LIGHT_AVERAGE, &CCmosParamPage2::OnResetLightAverage)
ON_BN_CLICKED(CCmosParamPage2::IDC_APPLY_CORRECTION, &CCmosParamPage2::OnApplyCorrection)
ON_BN_CLICKED(CCmosParamPage2::IDC_STRIPE, &CCmosParamPage2::OnStripe)
ON_BN_CLICKED(CCmosParamPage2::IDC_HDR, &CCmosParamPage2::OnHdr)
ON_BN_CLICKED(CCmosParamPage2::IDC_BAD_PIXELS, &CCmosParamPage2::OnBadPixels)
END_MESSAGE_MAP()

namespace {

// Pixlynx colour formats.
constexpr int kFormatRgb = 0;
constexpr int kFormatRgb24Clear = 1;
// Monochrome cameras get this format in place of the three RGB ones, see MappedFormat.
constexpr int kFormatBw24 = 2;
constexpr int kFormatBayer = 4;
constexpr int kFormatRgbColor = 5; // delivered with HDR on
constexpr int kFormatYuv = 1;      // the microscope cameras' name of format 1

// The order matters: FormatOfIndex and IndexOfFormat take entry 1 as Bayer and entry 0 as YUV.
const wchar_t* const kMicroColorItems[] = {L"YUV", L"Bayer"};

// Monochrome cameras other than the 36-series offer no HDR.
constexpr int kMonochromeHdrType = protocol::kTypeQM36;

} // namespace

CCmosParamPage2::CCmosParamPage2() : CParamPage(IDD) {}

CCmosParamPage2::~CCmosParamPage2() = default;

// Copies the input and resets the page's state without touching controls or camera, so it can run
// before the window exists.
void CCmosParamPage2::SetInput(const CmosDialogInput& input)
{
    m_input = input;
    m_nParamFileIndex = input.nParamFileIndex;
    m_nChosenParamFile = -1;
    // m_input must already be set here, because MappedFormat reads the monochrome flag from it.
    m_current.nColorFormat = MappedFormat(input.nColorMode);
    m_current.nFlip = input.nFlipMode;
    m_current.nColorAdjust = input.nColorAdjust;
    m_current.bLightAverage = input.bLightAverage;
    m_current.bApplyCorrection = input.bApplyCorrection;
    m_current.bHdr = input.bHdr;
    m_current.nAeLevel = input.nAeLevel;
    // The snapshot is taken after the mapping. A monochrome camera that comes in with format 0 has
    // 2 in both sets, so the mapping alone does not count as a change in RestoreValues.
    m_open = m_current;
}

bool CCmosParamPage2::IsMicroscope() const
{
    return IsMicroscopeType(m_input.nDeviceType);
}

BOOL CCmosParamPage2::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Every control on this page acts on the camera handle, so without one the window is removed
    // before any control is attached.
    if (m_input.hCamera == nullptr) {
        DestroyWindow();
        return FALSE;
    }
    m_flipList.SubclassDlgItem(IDC_FLIP, this);
    m_colorList.SubclassDlgItem(IDC_COLOR_MODE, this);
    m_adjustList.SubclassDlgItem(IDC_COLOR_ADJUST, this);
    m_aeLevelList.SubclassDlgItem(IDC_AE_LEVEL, this);
    FillCombos();
    // The selections come after FillCombos, since an empty list has nothing to select. Setting a
    // selection or a check mark from code sends no change or click notification, so opening the
    // page writes nothing to the camera.
    m_flipList.SetCurSel(m_current.nFlip);
    ShowFormat(m_current.nColorFormat);
    m_adjustList.SetCurSel(m_current.nColorAdjust);
    m_aeLevelList.SetCurSel(m_current.nAeLevel);
    SetChecked(*this, IDC_LIGHT_AVERAGE, m_current.bLightAverage);
    SetChecked(*this, IDC_APPLY_CORRECTION, m_current.bApplyCorrection);
    SetChecked(*this, IDC_HDR, m_current.bHdr);
    AdaptToType();
    return TRUE;
}

// For flip, exposure level and colour adjustment the list index itself is the value sent to the
// camera, so reordering the entries changes what the camera receives.
void CCmosParamPage2::FillCombos()
{
    FillCombo(m_flipList, kFlipItems);
    if (IsMicroscope())
        FillCombo(m_colorList, kMicroColorItems);
    else
        FillCombo(m_colorList, kColorItems);
    FillCombo(m_aeLevelList, kAeLevelItems);
    m_adjustList.ResetContent();
    // These ids give the indexes 0, 1 and 2 that OnColorAdjustChange passes on.
    for (UINT nId : {IDS_ADJUST_NONE, IDS_ADJUST_COOL, IDS_ADJUST_WARM}) {
        CString strItem;
        strItem.LoadString(nId);
        m_adjustList.AddString(strItem);
    }
}

// Fits the page to the camera: some controls are greyed but stay visible, others are hidden.
// Microscope types lose the colour adjustment, exposure level, light averaging, stripe, HDR and
// bad-pixel controls.
void CCmosParamPage2::AdaptToType()
{
    const bool bMicro = IsMicroscope();
    EnableDlgControl(*this, IDC_COLOR_ADJUST, !bMicro);
    EnableDlgControl(*this, IDC_AE_LEVEL, !bMicro);
    ShowDlgControl(*this, IDC_LIGHT_AVERAGE, !bMicro);
    ShowDlgControl(*this, IDC_RESET_LIGHT_AVERAGE, !bMicro);
    ShowDlgControl(*this, IDC_BAD_PIXELS, !bMicro);
    // Both stripe controls need the input's stripe flag as well as a camera that is not a
    // microscope.
    const bool bStripe = !bMicro && m_input.bStripeCorrection != 0;
    ShowDlgControl(*this, IDC_APPLY_CORRECTION, bStripe);
    ShowDlgControl(*this, IDC_STRIPE, bStripe);
    const bool bMonoWithoutHdr =
        m_input.bMonochrome != 0 && m_input.nDeviceType != kMonochromeHdrType;
    ShowDlgControl(*this, IDC_HDR, !bMicro && !bMonoWithoutHdr);
    // Bad-pixel calibration can be started only while the stream has the camera's full width and
    // height.
    EnableDlgControl(*this, IDC_BAD_PIXELS,
                     m_input.nWidth == m_input.nMaxWidth && m_input.nHeight == m_input.nMaxHeight);
}

// Replaces a colour format a monochrome camera cannot show: 0, 1 and 5 become 2, while 4 (Bayer)
// passes unchanged. Mapping a result again changes nothing, so callers may pass a format that is
// already mapped.
int CCmosParamPage2::MappedFormat(int nFormat) const
{
    if (m_input.bMonochrome != 0 &&
        (nFormat == kFormatRgb || nFormat == kFormatRgb24Clear || nFormat == kFormatRgbColor))
        return kFormatBw24;
    return nFormat;
}

// Outside the microscopes the list index is the format number itself. On a microscope index 0
// gives 1 and index 1 gives 4. The result is mapped, so on a monochrome camera index 0 gives 2.
int CCmosParamPage2::FormatOfIndex(int nIndex) const
{
    int nFormat = nIndex;
    if (IsMicroscope())
        nFormat = nIndex == 1 ? kFormatBayer : kFormatYuv;
    return MappedFormat(nFormat);
}

// Turns a format into its list entry. The monochrome mapping is not undone: a format that became 2
// shows entry 2.
int CCmosParamPage2::IndexOfFormat(int nFormat) const
{
    if (IsMicroscope())
        return nFormat == kFormatBayer ? 1 : 0;
    return nFormat;
}

void CCmosParamPage2::ShowFormat(int nFormat)
{
    m_colorList.SetCurSel(IndexOfFormat(nFormat));
}

// Also answers while the list is not attached to a window, using the stored format instead of the
// selection.
int CCmosParamPage2::GetColorModeIndex() const
{
    return m_colorList.GetSafeHwnd() != nullptr ? m_colorList.GetCurSel()
                                                : IndexOfFormat(m_current.nColorFormat);
}

// Keeps the stored value, the check box and the camera in step when the colour mode decides about
// HDR. Checking the box from code raises no click, so OnHdr does not send the value a second time.
void CCmosParamPage2::SetHdr(int bOn)
{
    m_current.bHdr = bOn;
    SetChecked(*this, IDC_HDR, bOn);
    CallPixlynx(PixlynxApi.QM_SetHDR, m_input.hCamera, bOn);
}

void CCmosParamPage2::OnFlipChange()
{
    m_current.nFlip = m_flipList.GetCurSel();
    CallPixlynx(PixlynxApi.QM_SetParamFlip, m_input.hCamera, m_current.nFlip);
}

void CCmosParamPage2::OnColorModeChange()
{
    const int nPrevious = m_current.nColorFormat;
    const int nFormat = FormatOfIndex(m_colorList.GetCurSel());
    // Shows the format really requested, so a monochrome user who picks entry 0 sees the list move
    // to entry 2.
    ShowFormat(nFormat);
    // A non-zero result counts as a refusal: the list returns to the earlier format, and m_current
    // and HDR stay as they were.
    if (CallPixlynx(PixlynxApi.QM_SetParamColor, m_input.hCamera, nFormat) != 0) {
        ShowFormat(nPrevious);
        return;
    }
    m_current.nColorFormat = nFormat;
    // HDR follows format 5. Going from 0 to 5 switches it on and from 5 to 0 switches it off,
    // while a change such as 0 to 2 leaves it alone.
    if (nFormat == kFormatRgbColor)
        SetHdr(1);
    else if (nPrevious == kFormatRgbColor)
        SetHdr(0);
}

void CCmosParamPage2::OnColorAdjustChange()
{
    m_current.nColorAdjust = m_adjustList.GetCurSel();
    CallPixlynx(PixlynxApi.QM_SetColorAdjust, m_input.hCamera, m_current.nColorAdjust);
}

void CCmosParamPage2::OnAeLevelChange()
{
    m_current.nAeLevel = m_aeLevelList.GetCurSel();
    CallPixlynx(PixlynxApi.QM_SetAELevel, m_input.hCamera, m_current.nAeLevel);
}

void CCmosParamPage2::OnLightAverage()
{
    m_current.bLightAverage = IsChecked(*this, IDC_LIGHT_AVERAGE);
    CallPixlynx(PixlynxApi.QM_EnableLightAvg, m_input.hCamera, m_current.bLightAverage);
}

void CCmosParamPage2::OnResetLightAverage()
{
    CallPixlynx(PixlynxApi.QM_ResetLightAvgTable, m_input.hCamera);
    // With the table reset, no parameter file counts as current, and the next OpenParamFiles
    // passes -1 as the current index.
    m_nParamFileIndex = -1;
    m_nChosenParamFile = -1;
}

void CCmosParamPage2::OnApplyCorrection()
{
    m_current.bApplyCorrection = IsChecked(*this, IDC_APPLY_CORRECTION);
    CallPixlynx(PixlynxApi.QM_ApplyErasure, m_input.hCamera, m_current.bApplyCorrection);
}

void CCmosParamPage2::OnStripe()
{
    CallPixlynx(PixlynxApi.QM_ErasureStripe, m_input.hCamera);
}

void CCmosParamPage2::OnHdr()
{
    m_current.bHdr = IsChecked(*this, IDC_HDR);
    CallPixlynx(PixlynxApi.QM_SetHDR, m_input.hCamera, m_current.bHdr);
}

void CCmosParamPage2::OnBadPixels()
{
    CallPixlynx(PixlynxApi.QM_PixelCalibration, m_input.hCamera);
}

// Takes back the changes applied since SetInput. Only values that differ are sent, so an untouched
// page causes no camera calls.
void CCmosParamPage2::RestoreValues()
{
    const HANDLE h = m_input.hCamera;
    if (h == nullptr)
        return;
    // Format goes before HDR, the same order as in OnColorModeChange. Opened at format 0 without
    // HDR and now at 5 with it, the camera gets format 0 first and HDR off later.
    if (m_current.nColorFormat != m_open.nColorFormat)
        CallPixlynx(PixlynxApi.QM_SetParamColor, h, MappedFormat(m_open.nColorFormat));
    if (m_current.nFlip != m_open.nFlip)
        CallPixlynx(PixlynxApi.QM_SetParamFlip, h, m_open.nFlip);
    if (m_current.nColorAdjust != m_open.nColorAdjust)
        CallPixlynx(PixlynxApi.QM_SetColorAdjust, h, m_open.nColorAdjust);
    if (m_current.bLightAverage != m_open.bLightAverage)
        CallPixlynx(PixlynxApi.QM_EnableLightAvg, h, m_open.bLightAverage);
    if (m_current.bApplyCorrection != m_open.bApplyCorrection)
        CallPixlynx(PixlynxApi.QM_ApplyErasure, h, m_open.bApplyCorrection);
    if (m_current.bHdr != m_open.bHdr)
        CallPixlynx(PixlynxApi.QM_SetHDR, h, m_open.bHdr);
    // The exposure level was applied at once as well, so Cancel takes it back too.
    if (m_current.nAeLevel != m_open.nAeLevel)
        CallPixlynx(PixlynxApi.QM_SetAELevel, h, m_open.nAeLevel);
    // Afterwards both sets agree, so a second call sends nothing. The controls are not refreshed
    // here.
    m_current = m_open;
}

void CCmosParamPage2::OpenParamFiles()
{
    const HANDLE h = m_input.hCamera;
    if (h == nullptr)
        return;
    // Works on a local copy, so the caller's record is not altered. The copy starts from that
    // record, or from zeros if there is none, before the camera is asked to fill it.
    CapInfo info = m_input.pCapInfo != nullptr ? *m_input.pCapInfo : CapInfo{};
    CallPixlynx(PixlynxApi.QM_GetCapInfo, h, &info);
    ParamFileValues values;
    ExposureTimeOf(info, &values.exposureTime, &values.exposureUnit);
    values.exposure = static_cast<int>(info.Exposure);
    values.saturation = ReadPixlynx(PixlynxApi.QM_GetSaturation, h, values.saturation);
    values.sharpness = ReadPixlynx(PixlynxApi.QM_GetSharpness, h, values.sharpness);
    values.contrast = ReadPixlynx(PixlynxApi.QM_GetContrastValue, h, values.contrast);
    values.gamma = ReadPixlynx(PixlynxApi.QM_GetGamma, h, values.gamma);
    values.gainR = ReadPixlynx(PixlynxApi.QM_GetGainR, h, values.gainR);
    values.gainG = ReadPixlynx(PixlynxApi.QM_GetGainG, h, values.gainG);
    values.gainB = ReadPixlynx(PixlynxApi.QM_GetGainB, h, values.gainB);
    // Flip and colour mode come from the page's own state rather than from a camera query.
    values.flipMode = m_current.nFlip;
    values.colorMode = m_current.nColorFormat;
    values.currentIndex = m_nParamFileIndex;
    if (IsMicroscope()) {
        values.kindLetter = L'3';
        values.colorMode = m_current.nColorFormat == kFormatBayer ? kFormatBayer : kFormatYuv;
        values.gainAD = ReadPixlynx(PixlynxApi.QM_GetGainAll, h, values.gainAD);
        // For microscopes the gamma field carries the AE light value, which replaces the gamma
        // read above.
        values.gamma = ReadPixlynx(PixlynxApi.QM_GetAELight, h, values.gamma);
    } else {
        values.kindLetter = L'0';
        // The set keeps the global gain the camera uses, the one the gain slider shows.
        values.gainAD = GainOfRecord(info, m_input.nDeviceType);
    }

    // The top-level window is the owner, so the whole parameter dialog is blocked while this one
    // is open, not just the page.
    CParamFileDlg dlg(GetTopLevelParent());
    dlg.SetValues(values);
    // The set keeps the brightness-equalisation switch and the stream size it was made at.
    dlg.m_nLightAverage = m_current.bLightAverage;
    dlg.m_nVideoWidth = m_input.nWidth;
    dlg.m_nVideoHeight = m_input.nHeight;
    dlg.DoModal();
    // The dialog's members are read after it closes. An empty path means no light-average table is
    // to be written.
    if (!dlg.m_strLvfPath.IsEmpty())
        CallPixlynx(PixlynxApi.QM_SaveLightAVGTable, h, static_cast<LPCTSTR>(dlg.m_strLvfPath));
    m_nChosenParamFile = dlg.m_nSavedIndex;
    m_nParamFileIndex = dlg.m_nCurrentIndex;
}

// Writes only the seven fields this page owns and leaves the rest of pValues alone, so another
// page can fill the same structure.
void CCmosParamPage2::CopyValues(const Values& values, CmosDialogValues* pValues) const
{
    pValues->nColorMode = values.nColorFormat;
    pValues->nFlipMode = values.nFlip;
    pValues->nColorAdjust = values.nColorAdjust;
    pValues->bLightAverage = values.bLightAverage;
    pValues->bApplyCorrection = values.bApplyCorrection;
    pValues->bHdr = values.bHdr;
    pValues->nAeLevel = values.nAeLevel;
}

void CCmosParamPage2::GetValues(CmosDialogValues* pValues) const
{
    CopyValues(m_current, pValues);
}

void CCmosParamPage2::GetOpenValues(CmosDialogValues* pValues) const
{
    CopyValues(m_open, pValues);
}
