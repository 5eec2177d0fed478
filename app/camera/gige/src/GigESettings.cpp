// CGigECameraDevice: section "GIGE" and the model group's section of "Config.ini".
//
// Every key is read with its fixed default, so a missing file or key gives the default; the
// values are kept within what the camera and its dialog take. "ValidBitsOff" is written to
// "GIGE" and read from there first, so a saved value comes back; an older file that holds it
// only in the group section is still read. "ImgType" is the snapshot image type (outside
// 1 .. 3: JPEG).
#include "gige/CGigECameraDevice.h"

#include "GigEModelTable.h"
#include "GigEValueRanges.h"

namespace {

constexpr LPCTSTR kSection = L"GIGE";
constexpr int kJpegImageType = 2;

// The adopted and stored defaults of 0 stay 0 (the camera's own value); others are clamped.
int ClampNonZero(int nValue, const gige::ValueRange& range)
{
    // The shared ranges start at 1, so a plain clamp would turn a stored 0 into 1. With kSharpness
    // {1, 8}, 0 stays 0, 12 becomes 8 and -3 becomes 1.
    return nValue == 0 ? 0 : range.Clamp(nValue);
}

} // namespace

const wchar_t* CGigECameraDevice::GainSection() const
{
    // LoadSettings and SaveSettings both ask here, so the colour gains are read back from the
    // section they were written to.
    return gige::KeepsGainsInGroup(m_typeCode) ? gige::GroupSectionOf(m_typeCode) : kSection;
}

// Reads first, clamps afterwards. m_typeCode must already hold the model's code, because it picks
// the group section, the gain section and the model entry that supplies defaults.
void CGigECameraDevice::LoadSettings()
{
    CIniSettings& ini = m_settings;
    const wchar_t* pszGroup = gige::GroupSectionOf(m_typeCode);
    const gige::GigEModelEntry* pModel = gige::FindModel(m_typeCode);
    // A type code without a model entry gives a null pModel and takes 8, which lies inside all the
    // colour gain ranges.
    const int nGainDefault = pModel != nullptr ? pModel->defaultColorGain : 8;
    int nValue = 0;
    // The exposure is taken from the return value; nValue only fills the output argument. The
    // other reads store through the pointer.
    m_exposure = ini.ReadInt(&nValue, kSection, L"Exp", 2000);
    ini.ReadInt(&m_globalGain, pszGroup, L"GainAll", 32);
    ini.ReadInt(&m_gainR, GainSection(), L"GainR", nGainDefault);
    ini.ReadInt(&m_gainG, GainSection(), L"GainG", nGainDefault);
    ini.ReadInt(&m_gainB, GainSection(), L"GainB", nGainDefault);
    ini.ReadInt(&m_crossLineOn, kSection, L"CROSSLINE", 0);
    ini.ReadInt(&m_crossCentered, kSection, L"CROSSCENTER", 0);
    ini.ReadInt(&m_crossOffX, kSection, L"CROSS_OFFX", 0);
    ini.ReadInt(&m_crossOffY, kSection, L"CROSS_OFFY", 0);
    ini.ReadInt(&m_offCenter, kSection, L"OffCenter", 0);
    ini.ReadInt(&m_streamWidth, kSection, L"Width", 0);
    ini.ReadInt(&m_streamHeight, kSection, L"Height", 0);
    ini.ReadInt(&m_snapshotResolution.width, kSection, L"ShoutWidth", 0);
    ini.ReadInt(&m_snapshotResolution.height, kSection, L"ShoutHeight", 0);
    ini.ReadInt(&m_flipMode, kSection, L"FlipMode", 0);
    const int nColorKind = pModel != nullptr ? pModel->colorKind : 0;
    // Without a stored mode, a model with a non-zero colour kind starts in mode 2; one with kind
    // 0, or an unknown model, starts in mode 0.
    ini.ReadInt(&m_colorMode, pszGroup, L"ColorMode", nColorKind != 0 ? 2 : 0);
    ini.ReadInt(&m_speedMode, pszGroup, L"SpeedMode", 0);
    ini.ReadInt(&m_imageType, kSection, L"ImgType", kJpegImageType);
    ini.ReadInt(&m_zoomMode, pszGroup, L"ZoomMode", 0);
    ini.ReadInt(&m_hdr, kSection, L"HDR", 0);
    ini.ReadInt(&m_correcting, kSection, L"ACing", 0);
    int nGroupValidBits = 0;
    // The group's value serves as the default of the next read. With 3 in the group and no key in
    // "GIGE" the result is 3; with 1 in "GIGE" it is 1.
    ini.ReadInt(&nGroupValidBits, pszGroup, L"ValidBitsOff", 0);
    ini.ReadInt(&m_validBitsOff, kSection, L"ValidBitsOff", nGroupValidBits);
    ini.ReadInt(&m_contrast, kSection, L"Contrast", 32);
    ini.ReadInt(&m_aeLiving, kSection, L"AELiving", 0);
    ini.ReadInt(&m_aeLevel, kSection, L"AELevel", 1);
    ini.ReadInt(&m_sharpness, kSection, L"Sharpness", 0);
    ini.ReadInt(&m_saturation, kSection, L"Saturation", 0);
    ini.ReadInt(&m_gamma, kSection, L"Gamma", 0);
    ini.ReadInt(&m_packetSize, kSection, L"PackageSize", 1500);
    // Must come before the copy of the colour mode below: a stored 9 becomes 5 here, and both
    // members then hold 5.
    ClampSettings();
    m_colorModeBeforeBW = m_colorMode;
    LoadCrossLines();
}

// Stream size, snapshot size and crossline values pass through as read; the members assigned below
// are forced into range.
void CGigECameraDevice::ClampSettings()
{
    const gige::GigEModelEntry* pModel = gige::FindModel(m_typeCode);
    const int nStep = pModel != nullptr ? pModel->exposureStep : gige::kUnknownExposureStep;
    const int nMax = pModel != nullptr ? pModel->exposureMax : gige::kUnknownExposureMax;
    // The model's exposure step is also its smallest exposure. With a step of 65, a stored 3
    // becomes 65, but 500 stays 500: values are not rounded to multiples of the step.
    m_exposure = gige::ValueRange{nStep, nMax}.Clamp(m_exposure);
    // An unknown model counts as a CMOS sensor, so its global gain is held to 16 .. 63, where the
    // default of 32 fits.
    const int bCmos = pModel != nullptr ? pModel->cmosSensor : 1;
    m_globalGain = gige::GlobalGainRange(m_typeCode, bCmos).Clamp(m_globalGain);
    const gige::ValueRange gains = gige::ColorGainRange(m_typeCode);
    m_gainR = gains.Clamp(m_gainR);
    m_gainG = gains.Clamp(m_gainG);
    m_gainB = gains.Clamp(m_gainB);
    m_contrast = gige::kContrast.Clamp(m_contrast);
    m_flipMode = gige::kFlipMode.Clamp(m_flipMode);
    m_colorMode = gige::kColorMode.Clamp(m_colorMode);
    m_speedMode = gige::kSpeedMode.Clamp(m_speedMode);
    m_zoomMode = gige::kZoomMode.Clamp(m_zoomMode);
    m_validBitsOff = gige::kValidBitsOff.Clamp(m_validBitsOff);
    m_aeLevel = gige::kAeLevel.Clamp(m_aeLevel);
    // For these three, 0 is a setting of its own and must not be raised to the range's minimum.
    m_sharpness = ClampNonZero(m_sharpness, gige::kSharpness);
    m_saturation = ClampNonZero(m_saturation, gige::kSaturation);
    m_gamma = ClampNonZero(m_gamma, gige::kGamma);
    m_packetSize = gige::kPacketSize.Clamp(m_packetSize);
    // Switches are reduced to 0 or 1, so a stored -1 or 5 counts as on.
    m_hdr = m_hdr != 0 ? 1 : 0;
    m_correcting = m_correcting != 0 ? 1 : 0;
    m_aeLiving = m_aeLiving != 0 ? 1 : 0;
    // Replaced rather than clamped: a stored 7 becomes 2, not the nearest limit 3.
    if (m_imageType < 1 || m_imageType > 3)
        m_imageType = kJpegImageType;
}

// Section and key of each value must match those in LoadSettings, or the value falls back to its
// default at the next start. Members are written as they stand, with no clamp here; the next load
// clamps them.
void CGigECameraDevice::SaveSettings()
{
    CIniSettings& ini = m_settings;
    const wchar_t* pszGroup = gige::GroupSectionOf(m_typeCode);
    ini.WriteInt(m_exposure, kSection, L"Exp");
    // Global gain, colour mode, speed mode and zoom mode go to the group section, so models of
    // different groups keep separate values for them.
    ini.WriteInt(m_globalGain, pszGroup, L"GainAll");
    ini.WriteInt(m_gainR, GainSection(), L"GainR");
    ini.WriteInt(m_gainG, GainSection(), L"GainG");
    ini.WriteInt(m_gainB, GainSection(), L"GainB");
    ini.WriteInt(m_compressorCode, kSection, L"GIGE_CPS");
    ini.WriteInt(m_nameType, kSection, L"NameType");
    ini.WriteInt(m_crossLineOn, kSection, L"CROSSLINE");
    ini.WriteInt(m_crossCentered, kSection, L"CROSSCENTER");
    ini.WriteInt(m_crossOffX, kSection, L"CROSS_OFFX");
    ini.WriteInt(m_crossOffY, kSection, L"CROSS_OFFY");
    ini.WriteInt(m_offCenter, kSection, L"OffCenter");
    ini.WriteInt(m_flipMode, kSection, L"FlipMode");
    ini.WriteInt(m_colorMode, pszGroup, L"ColorMode");
    ini.WriteInt(m_speedMode, pszGroup, L"SpeedMode");
    ini.WriteInt(m_imageType, kSection, L"ImgType");
    ini.WriteInt(m_zoomMode, pszGroup, L"ZoomMode");
    ini.WriteInt(m_hdr, kSection, L"HDR");
    ini.WriteInt(m_correcting, kSection, L"ACing");
    ini.WriteInt(m_validBitsOff, kSection, L"ValidBitsOff");
    ini.WriteInt(m_contrast, kSection, L"Contrast");
    ini.WriteInt(m_aeLiving, kSection, L"AELiving");
    ini.WriteInt(m_aeLevel, kSection, L"AELevel");
    ini.WriteInt(m_sharpness, kSection, L"Sharpness");
    ini.WriteInt(m_saturation, kSection, L"Saturation");
    ini.WriteInt(m_gamma, kSection, L"Gamma");
    ini.WriteInt(m_packetSize, kSection, L"PackageSize");
    SaveCrossLines();
}
