// CCcdCameraDevice: section "CCD" of "Config.ini".
//
// Every key is read with its fixed default, so a missing file or key gives the default. The
// values that choose from a list (flip and colour mode, exposure level) and the capture
// record's gains and exposure are kept within what the camera and its dialog take.
#include "ccd/CCcdCameraDevice.h"

#include "CcdValueRanges.h"

namespace {

// Moves the camera object's state between its members and the settings file. LoadSettings fills a
// copy of the capture record, publishes it under the lock, reads the plain members, then clamps
// them and loads the crosslines; it makes no camera call itself. SaveSettings writes from the same
// members and record. The two are tied by their key names, so a key renamed in one must be renamed
// in the other.
constexpr LPCTSTR kSection = L"CCD";

} // namespace

void CCcdCameraDevice::LoadSettings()
{
    CIniSettings& ini = m_settings;
    // Starting from the current record keeps the fields that have no key here, such as Control and
    // the frame size.
    CapInfo info = GetCapInfo();
    int nValue = 0;
    info.Exposure =
        static_cast<DWORD>(ccd::kExposure.Clamp(ini.ReadInt(&nValue, kSection, L"Exposure", 200)));
    ini.ReadInt(&m_flip, kSection, L"flipmodecur", 0);
    // The key order matches the record's Gain order of red, green, blue. A stored 100 becomes 63,
    // and a missing key gives 32.
    for (int i = 0; i < 3; ++i) {
        static constexpr LPCTSTR kGainKeys[3] = {L"Gain_R", L"Gain_G", L"Gain_B"};
        info.Gain[i] =
            static_cast<BYTE>(ccd::kGain.Clamp(ini.ReadInt(&nValue, kSection, kGainKeys[i], 32)));
    }
    info.HOff =
        static_cast<DWORD>(ccd::kAdGain.Clamp(ini.ReadInt(&nValue, kSection, L"Gain_AD", 100)));
    {
        // The record is replaced in one step, so another thread taking the lock never sees new
        // gains beside an old exposure.
        std::lock_guard<std::mutex> lock(m_capLock);
        m_capInfo = info;
    }
    ini.ReadInt(&m_contrast, kSection, L"Contrast", 16);
    ini.ReadInt(&m_aviCompressor, kSection, L"CCD_CPS", 0);
    ini.ReadInt(&m_imageType, kSection, L"ImgType", 1);
    ini.ReadInt(&m_nameType, kSection, L"NameType", 0);
    ini.ReadInt(&m_streamWidth, kSection, L"Width", 0);
    ini.ReadInt(&m_streamHeight, kSection, L"Height", 0);
    ini.ReadInt(&m_snapshotResolution.width, kSection, L"ShoutWidth", 0);
    ini.ReadInt(&m_snapshotResolution.height, kSection, L"ShoutHeight", 0);
    ini.ReadInt(&m_crossLineOn, kSection, L"CROSSLINE", 0);
    ini.ReadInt(&m_crossCentered, kSection, L"CROSSCENTER", 0);
    ini.ReadInt(&m_crossOffX, kSection, L"CROSS_OFFX", 0);
    ini.ReadInt(&m_crossOffY, kSection, L"CROSS_OFFY", 0);
    ini.ReadInt(&m_gamma, kSection, L"Gamma", 0);
    ini.ReadInt(&m_aeLiving, kSection, L"AELiving", 0);
    ini.ReadInt(&m_sharpness, kSection, L"Sharpness", 0);
    ini.ReadInt(&m_saturation, kSection, L"Saturation", 0);
    ini.ReadInt(&m_aeLevel, kSection, L"AELevel", 0);
    ini.ReadInt(&m_hdr, kSection, L"HDR", 0);
    ini.ReadInt(&m_colorMode, kSection, L"ColorMode", 0);
    ini.ReadInt(&m_exposureUnit, kSection, L"ExposureUnit", 0);
    // Clamping must precede the next line, or an out-of-range colour mode would be saved as the
    // one SetBlackWhite(0) returns to.
    ClampSettings();
    m_savedColorMode = m_colorMode;
    LoadCrossLines();
}

// List choices go to the nearest valid entry, so flip 7 becomes 3 and -2 becomes 0. Switches are
// reduced to 0 or 1: any nonzero HDR counts as on, while an exposure unit other than 1 falls back
// to 0.
void CCcdCameraDevice::ClampSettings()
{
    m_flip = ccd::kFlip.Clamp(m_flip);
    m_colorMode = ccd::kColorMode.Clamp(m_colorMode);
    m_aeLevel = ccd::kAeLevel.Clamp(m_aeLevel);
    m_hdr = m_hdr != 0 ? 1 : 0;
    m_aeLiving = m_aeLiving != 0 ? 1 : 0;
    m_exposureUnit = m_exposureUnit == 1 ? 1 : 0;
}

// The stream size and snapshot size that LoadSettings reads are not written here, so their keys in
// the file stay as they are.
void CCcdCameraDevice::SaveSettings()
{
    CIniSettings& ini = m_settings;
    // One copy serves all the record's values, so the exposure and gains written belong together
    // even if ReadBackGains publishes a new record meanwhile.
    const CapInfo info = GetCapInfo();
    ini.WriteInt(static_cast<int>(info.Exposure), kSection, L"Exposure");
    ini.WriteInt(m_flip, kSection, L"flipmodecur");
    ini.WriteInt(info.Gain[0], kSection, L"Gain_R");
    ini.WriteInt(info.Gain[1], kSection, L"Gain_G");
    ini.WriteInt(info.Gain[2], kSection, L"Gain_B");
    ini.WriteInt(static_cast<int>(info.HOff), kSection, L"Gain_AD");
    ini.WriteInt(m_contrast, kSection, L"Contrast");
    ini.WriteInt(m_aviCompressor, kSection, L"CCD_CPS");
    ini.WriteInt(m_imageType, kSection, L"ImgType");
    ini.WriteInt(m_nameType, kSection, L"NameType");
    ini.WriteInt(m_crossLineOn, kSection, L"CROSSLINE");
    ini.WriteInt(m_crossCentered, kSection, L"CROSSCENTER");
    ini.WriteInt(m_crossOffX, kSection, L"CROSS_OFFX");
    ini.WriteInt(m_crossOffY, kSection, L"CROSS_OFFY");
    ini.WriteInt(m_gamma, kSection, L"Gamma");
    ini.WriteInt(m_aeLevel, kSection, L"AELevel");
    ini.WriteInt(m_aeLiving, kSection, L"AELiving");
    ini.WriteInt(m_sharpness, kSection, L"Sharpness");
    ini.WriteInt(m_saturation, kSection, L"Saturation");
    SaveCrossLines();
    ini.WriteInt(m_hdr, kSection, L"HDR");
    ini.WriteInt(m_colorMode, kSection, L"ColorMode");
    ini.WriteInt(m_exposureUnit, kSection, L"ExposureUnit");
}
