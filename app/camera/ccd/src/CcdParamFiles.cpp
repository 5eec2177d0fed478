// CCcdCameraDevice: the parameter dialog's hand-off and the parameter sets of folder "CCD".
//
// Parameter files come from outside: every value they hold is kept within the range of the
// parameter dialog before it reaches the camera or "Config.ini", and white-balance values
// outside 2 .. 255 are not passed on.
#include "ccd/CCcdCameraDevice.h"

#include "BackendCall.h"
#include "CcdValueRanges.h"
#include "ccd/CCcdParamDlg.h"
#include "params/ParamFiles.h"

#include "mfc/AfxWin.h"
#include "mfc/CScrollView.h"

using camera::CallBackend;

namespace {

// Carries parameter values between three places: the modal dialog, the camera object with its
// capture record, and the parameter files. ShowParamDialog fills the dialog's input, then either
// takes over its values or restores those of its opening, and settles which parameter set counts
// as current. LoadParamFile and AdoptParamFile share ReadParamFile but differ in target: the first
// changes members and camera, the second only writes "Config.ini". Capture-record changes go
// through copies, so the shared m_capInfo is touched only under its lock or by StoreCapInfo.
constexpr LPCTSTR kSection = L"CCD";
constexpr WCHAR kCcdKindLetter = L'1';

// The values of a parameter file, read with one set of defaults and kept in range.
struct CcdParamFileRead {
    int exposure, gainR, gainG, gainB, gainAD, contrast, gamma, control, sharpness, saturation;
};

// These three keys alone have defaults that depend on the caller; the other keys use the fixed
// defaults in ReadParamFile.
struct CcdParamFileDefaults {
    int gamma, sharpness, saturation;
};

// Loading needs values the camera can be given at once, so a missing Gamma becomes 16. Adopting
// writes 0 instead, the same default LoadSettings uses for these keys.
constexpr CcdParamFileDefaults kLoadDefaults = {16, 1, 8};
constexpr CcdParamFileDefaults kAdoptDefaults = {0, 0, 0};

// The result is preset to the default, so it holds even if the read leaves the variable untouched.
int ReadKey(CIniSettings& file, LPCTSTR pszKey, int nDefault)
{
    int nValue = nDefault;
    file.ReadInt(&nValue, kSection, pszKey, nDefault);
    return nValue;
}

// The adopted defaults of 0 stay 0 (the camera's own default); read values are clamped.
int ClampedKey(CIniSettings& file, LPCTSTR pszKey, int nDefault, const ccd::ValueRange& range)
{
    // The comparison comes before the clamp because 0 lies outside these ranges: with default 0 a
    // missing Gamma stays 0, where Clamp would give 1. With default 16, a Gamma of 0 in the file
    // becomes 1 and one of 40 becomes 32.
    const int nValue = ReadKey(file, pszKey, nDefault);
    return nValue == nDefault ? nDefault : range.Clamp(nValue);
}

CcdParamFileRead ReadParamFile(CIniSettings& file, const CcdParamFileDefaults& d)
{
    CcdParamFileRead v{};
    v.exposure = ccd::kExposure.Clamp(ReadKey(file, L"Exposure", 200));
    v.gainR = ccd::kGain.Clamp(ReadKey(file, L"Gain_R", 32));
    v.gainG = ccd::kGain.Clamp(ReadKey(file, L"Gain_G", 32));
    v.gainB = ccd::kGain.Clamp(ReadKey(file, L"Gain_B", 32));
    v.gainAD = ccd::kAdGain.Clamp(ReadKey(file, L"Gain_AD", 100));
    v.contrast = ccd::kContrast.Clamp(ReadKey(file, L"Contrast", 16));
    v.gamma = ClampedKey(file, L"Gamma", d.gamma, ccd::kGamma);
    // Control is a set of flag bits, so it is masked to one byte and not clamped: 257 becomes 1,
    // where a clamp to 255 would switch every flag on.
    v.control = ReadKey(file, L"Control", 0) & 0xFF;
    v.sharpness = ClampedKey(file, L"Sharpness", d.sharpness, ccd::kSharpness);
    v.saturation = ClampedKey(file, L"Saturation", d.saturation, ccd::kSaturation);
    return v;
}

} // namespace

// The parameter dialog, whether or not live video runs; every control acts on the camera at
// once, OK keeps the dialog's values, Cancel the ones of its opening. The dialog works on a copy
// of the capture record, which OK hands back.
void CCcdCameraDevice::ShowParamDialog()
{
    // The resolution count is checked because m_resolutions[0], the largest size, is read below.
    if (m_handle == nullptr || m_resolutionCount == 0)
        return;
    CapInfo record = GetCapInfo();
    // A second copy is needed because the dialog writes into record through the pointer; this one
    // stays as it was for IsDialogUnchanged.
    const CapInfo capInfoAtOpen = record;
    CcdDialogInput input;
    input.hCamera = m_handle;
    input.pCapInfo = &record;
    input.pCamera = this;
    input.bMonochrome = m_monochrome == 1 ? 1 : 0;
    input.nWidthLimit = static_cast<int>(record.Width);
    input.nHeightLimit = static_cast<int>(record.Height);
    input.nMaxWidth = m_resolutions[0].width;
    input.nMaxHeight = m_resolutions[0].height;
    input.nColorMode = m_colorMode;
    input.nFlip = m_dialogFlip = m_flip;
    input.nAeLevel = m_aeLevel;
    input.nValidBits = m_validBits;
    input.bLightAverage = m_lightAverage;
    input.bHdr = m_hdr;
    input.nParamFileIndex = m_paramFileIndex;
    // Starting from 0 keeps the values out of range if the call fails without filling them. One
    // component outside 2 .. 255 drops all three, and the input keeps its own white-balance
    // defaults.
    int r = 0, g = 0, b = 0;
    CallBackend(ChargelynxApi.QM_GetAWBVal, m_handle, &r, &g, &b);
    if (ccd::InRange(ccd::kWhiteBalance, r) && ccd::InRange(ccd::kWhiteBalance, g) &&
        ccd::InRange(ccd::kWhiteBalance, b)) {
        input.nAwbR = r;
        input.nAwbG = g;
        input.nAwbB = b;
    }
    m_chosenParamFileIndex = m_paramFileIndex;

    CCcdParamDlg dlg(m_view);
    dlg.SetInput(input);
    if (dlg.DoModal() == IDOK) {
        // The members must be updated first, since IsDialogUnchanged compares them, not the
        // dialog's current values, with those of the opening.
        TakeDialogValues(dlg, record);
        m_chosenParamFileIndex = dlg.GetChosenParamFileIndex();
        // An index of -1 stands for no chosen set. If nothing differs from the opening, the
        // dialog's parameter file index is kept, so pressing OK without a change does not lose the
        // current set.
        if (m_chosenParamFileIndex == -1 && IsDialogUnchanged(dlg, capInfoAtOpen) == 1)
            m_chosenParamFileIndex = dlg.GetParamFileIndex();
    } else {
        RestoreDialogValues(dlg);
        m_chosenParamFileIndex = dlg.GetParamFileIndex();
    }
    m_paramFileIndex = m_chosenParamFileIndex;
}

// Updates the object only; no camera call is made here, because the controls have already acted on
// the camera. FollowColorMode must come after m_colorMode is set, as it derives the recording
// block and the crossline's bit depth from it.
void CCcdCameraDevice::TakeDialogValues(const CCcdParamDlg& dialog, const CapInfo& record)
{
    {
        // Just exposure, gains and HOff are copied, under the lock that ReadBackGains also takes.
        // The other fields keep their current values and are not overwritten from the dialog's
        // older copy.
        std::lock_guard<std::mutex> lock(m_capLock);
        m_capInfo.Exposure = record.Exposure;
        std::copy(std::begin(record.Gain), std::end(record.Gain), std::begin(m_capInfo.Gain));
        m_capInfo.HOff = record.HOff;
    }
    const CcdDialogValues v = dialog.GetValues();
    m_flip = m_dialogFlip = v.nFlip;
    m_contrast = v.nContrast;
    m_validBits = v.nValidBits;
    m_aeLevel = v.nAeLevel;
    // The previous mode is saved before it is replaced, so that SetBlackWhite(0) can return to it:
    // going from mode 0 to 2 here saves 0 and sets m_blackWhite to 1.
    m_savedColorMode = m_colorMode;
    m_colorMode = v.nColorMode;
    m_lightAverage = v.bLightAverage;
    m_hdr = v.bHdr;
    m_gamma = v.nGamma;
    m_saturation = v.nSaturation;
    m_sharpness = v.nSharpness;
    m_blackWhite = m_colorMode == 2 ? 1 : 0;
    FollowColorMode();
}

// Puts back the members alone, without a camera call, and rederives what depends on the colour
// mode.
void CCcdCameraDevice::RestoreDialogValues(const CCcdParamDlg& dialog)
{
    const CcdDialogValues v = dialog.GetOpenValues();
    m_colorMode = v.nColorMode;
    m_contrast = v.nContrast;
    m_flip = m_dialogFlip = v.nFlip;
    m_validBits = v.nValidBits;
    m_aeLevel = v.nAeLevel;
    m_lightAverage = v.bLightAverage;
    m_gamma = v.nGamma;
    m_hdr = v.bHdr;
    m_saturation = v.nSaturation;
    m_sharpness = v.nSharpness;
    FollowColorMode();
}

// Compares the values at the dialog's opening with the camera's values after OK.
int CCcdCameraDevice::IsDialogUnchanged(const CCcdParamDlg& dialog,
                                        const CapInfo& capInfoAtOpen) const
{
    // Valid bits, exposure level, light average and HDR are not compared, so a change in one of
    // these alone still returns 1.
    const CcdDialogValues open = dialog.GetOpenValues();
    const CapInfo now = GetCapInfo();
    const bool bSame =
        open.nColorMode == m_colorMode && open.nFlip == m_dialogFlip &&
        open.nContrast == m_contrast && open.nGamma == m_gamma && open.nSharpness == m_sharpness &&
        open.nSaturation == m_saturation && now.Control == capInfoAtOpen.Control &&
        now.Gain[0] == capInfoAtOpen.Gain[0] && now.Gain[1] == capInfoAtOpen.Gain[1] &&
        now.Gain[2] == capInfoAtOpen.Gain[2] && now.Exposure == capInfoAtOpen.Exposure &&
        now.HOff == capInfoAtOpen.HOff;
    return bSame ? 1 : 0;
}

// Applies a parameter set to the camera; the stream size stays.
void CCcdCameraDevice::LoadParamFile(CIniSettings settings)
{
    const CcdParamFileRead v = ReadParamFile(settings, kLoadDefaults);
    // Key names must match the files letter for letter, "FilpKinds" included; a name that is not
    // found silently gives the default.
    const int nColorKinds = ccd::kColorMode.Clamp(ReadKey(settings, L"ColorKinds", 0));
    const int nFlipKinds = ccd::kFlip.Clamp(ReadKey(settings, L"FilpKinds", 0));
    // The default of 1 lies below the accepted 2 .. 255, so a file without all three keys leaves
    // the camera's white balance alone.
    const int nAvgR = ReadKey(settings, L"AVGR", 1);
    const int nAvgG = ReadKey(settings, L"AVGG", 1);
    const int nAvgB = ReadKey(settings, L"AVGB", 1);
    CapInfo info = GetCapInfo();
    info.Exposure = static_cast<DWORD>(v.exposure);
    // Clamping to 1 .. 63 has already made the gains fit a byte, so the casts lose nothing.
    info.Gain[0] = static_cast<BYTE>(v.gainR);
    info.Gain[1] = static_cast<BYTE>(v.gainG);
    info.Gain[2] = static_cast<BYTE>(v.gainB);
    info.HOff = static_cast<DWORD>(v.gainAD);
    info.Control = static_cast<BYTE>(v.control);
    m_contrast = v.contrast;
    m_gamma = v.gamma;
    m_sharpness = v.sharpness;
    m_saturation = v.saturation;
    m_dialogFlip = nFlipKinds;
    StoreCapInfo(info);
    CallBackend(ChargelynxApi.QM_SetContrastValue, m_handle, m_contrast);
    CallBackend(ChargelynxApi.QM_SetGamma, m_handle, m_gamma);
    CallBackend(ChargelynxApi.QM_SetSaturation, m_handle, m_saturation);
    CallBackend(ChargelynxApi.QM_SetSharpness, m_handle, m_sharpness);
    ApplyColorMode(nColorKinds);
    // Read from m_colorMode and not from nColorKinds, because ApplyColorMode keeps the old mode
    // when the camera refuses the new one.
    m_blackWhite = m_colorMode == 2 ? 1 : 0;
    CallBackend(ChargelynxApi.QM_SetParamFlip, m_handle, m_dialogFlip);
    if (ccd::InRange(ccd::kWhiteBalance, nAvgR) && ccd::InRange(ccd::kWhiteBalance, nAvgG) &&
        ccd::InRange(ccd::kWhiteBalance, nAvgB))
        CallBackend(ChargelynxApi.QM_ReSetAWBVal, m_handle, nAvgR, nAvgG, nAvgB);
}

// Makes the named set the camera's saved settings in section "CCD" of "Config.ini".
void CCcdCameraDevice::AdoptParamFile(CString strName)
{
    const CString strPath = params::ParamFilePath(kCcdKindLetter, strName);
    // An empty path means there is no file to read; going on would overwrite the saved settings
    // with defaults.
    if (strPath.IsEmpty())
        return;
    CIniSettings file;
    file.path = strPath;
    const CcdParamFileRead v = ReadParamFile(file, kAdoptDefaults);
    // Neither the members nor the camera change here. The values take effect when LoadSettings
    // next runs, and a SaveSettings before that replaces them with the members' values, as it
    // writes these keys too.
    CIniSettings& config = m_settings;
    config.WriteInt(v.exposure, kSection, L"Exposure");
    config.WriteInt(v.gainR, kSection, L"Gain_R");
    config.WriteInt(v.gainG, kSection, L"Gain_G");
    config.WriteInt(v.gainB, kSection, L"Gain_B");
    config.WriteInt(v.gainAD, kSection, L"Gain_AD");
    config.WriteInt(v.contrast, kSection, L"Contrast");
    config.WriteInt(v.gamma, kSection, L"Gamma");
    config.WriteInt(v.control, kSection, L"Control");
    config.WriteInt(v.saturation, kSection, L"Saturation");
    config.WriteInt(v.sharpness, kSection, L"Sharpness");
}
