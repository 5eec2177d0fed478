// CGigECameraDevice: the parameter dialog's hand-off and the parameter sets of folder "GIGE".
//
// Parameter files come from outside: every value they hold is kept within the range of the
// parameter dialog before it reaches the camera or "Config.ini", and white-balance values
// outside 2 .. 255 are not passed on.
#include "gige/CGigECameraDevice.h"

#include "BackendCall.h"
#include "GigEModelTable.h"
#include "GigEValueRanges.h"
#include "gige/CGigEParamDlg.h"
#include "params/ParamFiles.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using camera::CallBackend;

namespace {

// Moves sets of picture parameters between files, the camera, the saved settings and the parameter
// dialog. ReadParamFile turns a file into values clamped for the open model; LoadParamFile sends
// them to the camera through the object's setters, while AdoptParamFile only writes them to the
// settings. ShowParamDialog fills the dialog from the members and, after OK, copies its values
// back before checking whether the chosen parameter set still applies. The black-and-white flag
// and the recording block are derived from the colour mode, so they must be refreshed whenever it
// changes.
constexpr LPCTSTR kSection = L"GIGE";
constexpr WCHAR kGigEKindLetter = L'2';

// Holds values already clamped by ReadParamFile, so LoadParamFile and AdoptParamFile can use them
// without further checks. The white-balance values are not part of it, because they are rejected
// when out of range instead of clamped.
struct GigEParamFileRead {
    int exposure, gainR, gainG, gainB, gainAD, contrast, colorMode, flipMode;
    int sharpness, saturation, gamma;
};

int ReadKey(CIniSettings& file, LPCTSTR pszKey, int nDefault)
{
    // Preset to the default, so the result is defined even if ReadInt leaves the variable
    // untouched.
    int nValue = nDefault;
    file.ReadInt(&nValue, kSection, pszKey, nDefault);
    return nValue;
}

// The values of a parameter file in the ranges of the open model.
GigEParamFileRead ReadParamFile(CIniSettings& file, DWORD dwType, int bCmos,
                                const GigEModelParams* pModel)
{
    // The model's exposure step doubles as the lowest exposure. Without model values the range is
    // 1 to 1000000, the same figures the model table gives for an unknown type code.
    const gige::ValueRange exposure{pModel != nullptr ? pModel->nExposureStep : 1,
                                    pModel != nullptr ? pModel->nExposureMax : 1000000};
    const gige::ValueRange gains = gige::ColorGainRange(dwType);
    GigEParamFileRead v{};
    // The default goes through the clamp as well, so a missing key also ends up within the model's
    // range.
    v.exposure = exposure.Clamp(ReadKey(file, L"Exposure", 200));
    v.gainR = gains.Clamp(ReadKey(file, L"Gain_R", 32));
    v.gainG = gains.Clamp(ReadKey(file, L"Gain_G", 32));
    v.gainB = gains.Clamp(ReadKey(file, L"Gain_B", 32));
    v.gainAD = gige::GlobalGainRange(dwType, bCmos).Clamp(ReadKey(file, L"Gain_AD", 100));
    v.contrast = gige::kContrast.Clamp(ReadKey(file, L"Contrast", 16));
    v.colorMode = gige::kColorMode.Clamp(ReadKey(file, L"ColorKinds", 0));
    v.flipMode = gige::kFlipMode.Clamp(ReadKey(file, L"FilpKinds", 0));
    v.sharpness = gige::kSharpness.Clamp(ReadKey(file, L"Sharpness", 1));
    v.saturation = gige::kSaturation.Clamp(ReadKey(file, L"Saturation", 8));
    v.gamma = gige::kGamma.Clamp(ReadKey(file, L"Gamma", 16));
    return v;
}

} // namespace

// Applies a parameter set to the camera, the global gain included, whichever camera is open.
void CGigECameraDevice::LoadParamFile(CIniSettings settings)
{
    if (!IsCameraOpen())
        return;
    const GigEParamFileRead v =
        ReadParamFile(settings, m_typeCode, m_isCmosSensor, m_ownModelParams.get());
    // The default 1 lies below the accepted 2 .. 255, so a set lacking any of the three keys fails
    // the test at the end and leaves the camera's white balance alone.
    const int nAvgR = ReadKey(settings, L"AVGR", 1);
    const int nAvgG = ReadKey(settings, L"AVGG", 1);
    const int nAvgB = ReadKey(settings, L"AVGB", 1);
    // These three have no setter here; they are stored now and sent from the members further down.
    m_sharpness = v.sharpness;
    m_saturation = v.saturation;
    m_gamma = v.gamma;
    const int i = m_cameraIndex;
    SetGain(0, v.gainAD);
    SetGainR(v.gainR);
    SetGainG(v.gainG);
    SetGainB(v.gainB);
    SetExposure(v.exposure);
    SetContrast(v.contrast);
    SetColorMode(v.colorMode);
    // Reads m_colorMode, not v.colorMode: if the camera refused the mode, the member still holds
    // the old one, and both flags follow what is really set.
    m_colorModeBeforeBW = m_colorMode;
    // Modes 0 and 5 count as colour and the others as black and white, the same rule
    // TakeDialogValues uses.
    m_blackWhite = m_colorMode != 0 && m_colorMode != 5 ? 1 : 0;
    SetFlipMode(v.flipMode);
    CallBackend(NetlynxApi.QMGE_SetSaturation, i, m_saturation);
    CallBackend(NetlynxApi.QMGE_SetSharpness, i, m_sharpness);
    CallBackend(NetlynxApi.QMGE_SetGamma, i, m_gamma);
    // The three go out together or not at all: 120, 1, 130 sends nothing, because the 1 is out of
    // range.
    if (gige::InRange(gige::kWhiteBalance, nAvgR) && gige::InRange(gige::kWhiteBalance, nAvgG) &&
        gige::InRange(gige::kWhiteBalance, nAvgB))
        CallBackend(NetlynxApi.QMGE_ReSetAWBVal, i, nAvgR, nAvgG, nAvgB);
}

// Makes the named set the camera's saved settings; the camera itself is not reprogrammed.
void CGigECameraDevice::AdoptParamFile(CString strName)
{
    const CString strPath = params::ParamFilePath(kGigEKindLetter, strName);
    // An empty path means there is no file to read; going on would overwrite the saved settings
    // with defaults.
    if (strPath.IsEmpty())
        return;
    CIniSettings file;
    file.path = strPath;
    // Clamped for the model now open, so the same file can save different values under another
    // camera.
    const GigEParamFileRead v =
        ReadParamFile(file, m_typeCode, m_isCmosSensor, m_ownModelParams.get());
    const wchar_t* pszGroup = gige::GroupSectionOf(m_typeCode);
    CIniSettings& config = m_settings;
    config.WriteInt(v.exposure, kSection, L"Exp");
    // The global gain and the colour mode are saved per model group, the colour gains in whichever
    // section GainSection picks, and the rest in "GIGE".
    config.WriteInt(v.gainAD, pszGroup, L"GainAll");
    config.WriteInt(v.gainR, GainSection(), L"GainR");
    config.WriteInt(v.gainG, GainSection(), L"GainG");
    config.WriteInt(v.gainB, GainSection(), L"GainB");
    config.WriteInt(v.flipMode, kSection, L"FlipMode");
    config.WriteInt(v.colorMode, pszGroup, L"ColorMode");
    config.WriteInt(v.contrast, kSection, L"Contrast");
    config.WriteInt(v.saturation, kSection, L"Saturation");
    config.WriteInt(v.sharpness, kSection, L"Sharpness");
    config.WriteInt(v.gamma, kSection, L"Gamma");
}

// Only while live video runs; every control acts on the camera at once, OK keeps the dialog's
// values, Cancel the ones of its opening.
void CGigECameraDevice::ShowParamDialog()
{
    if (!IsCameraOpen() || !m_previewing)
        return;
    // Carries no saturation, sharpness or gamma, which is why those three are handled separately
    // on Cancel.
    GigEDialogInput in;
    in.pCamera = this;
    in.nIndex = m_cameraIndex;
    in.nColorKind = m_colorKind;
    in.bCmosSensor = m_isCmosSensor;
    in.dwTypeCode = m_typeCode;
    in.nGainR = m_gainR;
    in.nGainG = m_gainG;
    in.nGainB = m_gainB;
    in.nContrast = m_contrast;
    in.nExposure = m_exposure;
    in.nGlobalGain = m_globalGain;
    in.nOffsetH = m_offsetH;
    in.nOffsetV = m_offsetV;
    in.bCorrecting = m_correcting;
    in.nPacketDelay = m_packetDelay;
    in.nPacketSize = m_packetSize;
    in.bWatchdogOff = m_watchdogOff;
    in.bHdr = m_hdr;
    in.nFlipMode = m_flipMode;
    in.nColorMode = m_colorMode;
    in.nZoomMode = m_zoomMode;
    in.nSpeedMode = m_speedMode;
    in.nValidBitsOff = m_validBitsOff;
    in.nAeLevel = m_aeLevel;
    in.nBaseWidth = m_baseWidth;
    in.nBaseHeight = m_baseHeight;
    // The first resolution is taken as the largest; with an empty list the base size stands in, so
    // element 0 is not read.
    in.nLargestWidth = m_resolutionCount > 0 ? m_resolutions[0].width : m_baseWidth;
    in.nLargestHeight = m_resolutionCount > 0 ? m_resolutions[0].height : m_baseHeight;
    in.nParamFileIndex = m_paramFileIndex;
    int r = 0, g = 0, b = 0;
    // The white balance reaches the dialog only if the call succeeds and all three values are in
    // range; otherwise the input keeps its own initial values.
    if (CallBackend(NetlynxApi.QMGE_GetAWBVal, m_cameraIndex, &r, &g, &b) == 0 &&
        gige::InRange(gige::kWhiteBalance, r) && gige::InRange(gige::kWhiteBalance, g) &&
        gige::InRange(gige::kWhiteBalance, b)) {
        in.nAwbR = r;
        in.nAwbG = g;
        in.nAwbB = b;
    }

    CGigEParamDlg dlg(m_view);
    dlg.SetInput(in);
    if (dlg.DoModal() == IDOK) {
        // Must come before ParamDialogUnchanged, which compares the dialog's opening values with
        // the members this call updates.
        TakeDialogValues(dlg);
        m_chosenParamFileIndex = dlg.GetChosenParamFileIndex();
        // Here -1 means that no set was chosen in the dialog. The set it opened with then stays
        // selected if the compared values are unchanged; after an edit the index stays -1, since
        // the values no longer match that set.
        if (m_chosenParamFileIndex == -1)
            m_chosenParamFileIndex = ParamDialogUnchanged(dlg) ? dlg.GetParamFileIndex() : -1;
    } else {
        const GigEDialogValues open = dlg.GetOpenValues();
        m_saturation = open.nSaturation;
        m_sharpness = open.nSharpness;
        m_gamma = open.nGamma;
        // Cancel goes back to the set that was selected on opening, dropping a choice made in the
        // dialog.
        m_chosenParamFileIndex = dlg.GetParamFileIndex();
    }
    m_paramFileIndex = m_chosenParamFileIndex;
}

// Copies the values into the members without sending them, since the controls have already acted
// on the camera.
void CGigECameraDevice::TakeDialogValues(const CGigEParamDlg& dialog)
{
    const GigEDialogValues v = dialog.GetValues();
    m_gainR = v.nGainR;
    m_gainG = v.nGainG;
    m_gainB = v.nGainB;
    m_exposure = v.nExposure;
    m_globalGain = v.nGlobalGain;
    m_contrast = v.nContrast;
    m_offsetH = v.nOffsetH;
    m_offsetV = v.nOffsetV;
    m_packetDelay = v.nPacketDelay;
    m_packetSize = v.nPacketSize;
    m_watchdogOff = v.bWatchdogOff;
    m_hdr = v.bHdr;
    m_flipMode = v.nFlipMode;
    // Assigned directly, bypassing SetColorMode, so the black-and-white flag and the recording
    // block have to be brought up to date at the end.
    m_colorMode = v.nColorMode;
    m_speedMode = v.nSpeedMode;
    m_validBitsOff = v.nValidBitsOff;
    m_correcting = v.bCorrecting;
    m_aeLevel = v.nAeLevel;
    m_sharpness = v.nSharpness;
    m_gamma = v.nGamma;
    m_saturation = v.nSaturation;
    m_blackWhite = m_colorMode != 0 && m_colorMode != 5 ? 1 : 0;
    FollowColorMode();
}

// Compares the dialog's opening values with the object's current members, not with the dialog's
// final ones, so the answer is meaningful only after TakeDialogValues has run. Returns 1 when the
// compared values all match.
int CGigECameraDevice::ParamDialogUnchanged(const CGigEParamDlg& dialog) const
{
    const GigEDialogValues o = dialog.GetOpenValues();
    const bool bSame = o.nColorMode == m_colorMode && o.nFlipMode == m_flipMode &&
                       o.nContrast == m_contrast && o.nExposure == m_exposure &&
                       o.nGainR == m_gainR && o.nGainG == m_gainG && o.nGainB == m_gainB &&
                       o.nSaturation == m_saturation && o.nSharpness == m_sharpness &&
                       o.nGamma == m_gamma;
    return bSame ? 1 : 0;
}
