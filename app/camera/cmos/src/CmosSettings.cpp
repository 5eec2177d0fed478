// CCmosCameraDevice: section "CMOS" of "Config.ini" and the fixed image defaults.
//
// Every key is read with its fixed default, so a missing file or key gives the default. Some
// device types keep the first gain byte (and type 15 the sharpness) under keys of their own:
// 15 "Gain_AllYUV" and "SharpYUV", 16 and 20 "Gain_All120", 19 "Gain_All1400" (first byte +
// 128 x second byte).
#include "cmos/CCmosCameraDevice.h"

#include "PixlynxCall.h"
#include "protocol/DeviceTypes.h"

namespace protocol = pixlynx::protocol;

using cmos::CallPixlynx;

namespace {

// Carries the camera's state between the members and the settings file. LoadSettings fills the
// members without calling the camera, and SaveSettings writes them back under keys that partly
// depend on the device type. Since saving takes whatever the members hold, loading has to come
// first or stored values are replaced. ApplySettings is separate: it sets fixed image values in
// the members and sends them to the camera, reading nothing from the file.
constexpr LPCTSTR kSection = L"CMOS";

} // namespace

void CCmosCameraDevice::LoadSettings()
{
    CIniSettings& ini = m_settings;
    int nValue = 0;
    // The record's field is a DWORD, so the value goes through the int nValue and is taken from
    // the return value instead of being read in place.
    m_capInfo.Exposure = static_cast<DWORD>(ini.ReadInt(&nValue, kSection, L"Exposure", 100));
    ini.ReadInt(&m_flip, kSection, L"FlipModecur", 0);
    ini.ReadByte(&m_capInfo.Gain[0], kSection, L"Gain_R", 32);
    ini.ReadByte(&m_capInfo.Gain[1], kSection, L"Gain_G", 32);
    ini.ReadByte(&m_capInfo.Gain[2], kSection, L"Gain_B", 32);
    ini.ReadInt(&m_contrast, kSection, L"Contrast", 16);
    ini.ReadInt(&m_aviCompressor, kSection, L"CMOS_CPS", 0);
    ini.ReadInt(&m_imageType, kSection, L"ImgType", 1);
    ini.ReadInt(&m_nameType, kSection, L"NameType", 0);
    ini.ReadInt(&m_colorGainR, kSection, L"U_R", 500);
    ini.ReadInt(&m_colorGainG, kSection, L"U_G", 500);
    ini.ReadInt(&m_colorGainB, kSection, L"U_B", 500);
    ini.ReadInt(&m_colorAdjust, kSection, L"COLORADJ", 0);
    ini.ReadInt(&m_streamWidth, kSection, L"Width", 0);
    ini.ReadInt(&m_streamHeight, kSection, L"Height", 0);
    ini.ReadInt(&m_snapshotResolution.width, kSection, L"ShoutWidth", 0);
    ini.ReadInt(&m_snapshotResolution.height, kSection, L"ShoutHeight", 0);
    ini.ReadInt(&m_crossLineOn, kSection, L"CROSSLINE", 0);
    ini.ReadInt(&m_crossCentered, kSection, L"CROSSCENTER", 0);
    ini.ReadInt(&m_crossOffX, kSection, L"CROSS_OFFX", 0);
    ini.ReadInt(&m_crossOffY, kSection, L"CROSS_OFFY", 0);
    ini.ReadInt(&m_gamma, kSection, L"Gamma", 16);
    ini.ReadInt(&m_aeLiving, kSection, L"AELiving", 0);
    m_microAeOn = ini.ReadInt(&nValue, kSection, L"MicroAEing", 0);
    ini.ReadInt(&m_sharpness, kSection, L"Sharpness", 0);
    ini.ReadInt(&m_saturation, kSection, L"Saturation", 0);
    ini.ReadInt(&m_microSaturation, kSection, L"MicroSaturation", 0);
    ini.ReadInt(&m_microSharp, kSection, L"MicroSharp", 0);
    ini.ReadInt(&m_microContrast, kSection, L"MicroContrast", 0);
    ini.ReadInt(&m_microGain, kSection, L"MicroGain", 0);
    ini.ReadInt(&m_microHdr, kSection, L"MicroHDR", 0);
    ini.ReadInt(&m_microGainR, kSection, L"MicroGainR", 0);
    ini.ReadInt(&m_microGainB, kSection, L"MicroGainB", 0);
    ini.ReadInt(&m_microAeLight, kSection, L"MicroAELight", 0);
    ini.ReadInt(&m_microColorMode, kSection, L"MicroColorMode", 0);
    ini.ReadInt(&m_aeLevel, kSection, L"AELevel", 0);
    ini.ReadInt(&m_offCenter, kSection, L"OffCenter", 0);
    // The gain keys of the special types are read into members of their own for every camera,
    // because loading does not look at the device type. The capture record's bytes come from
    // "Gain_R", "Gain_G" and "Gain_B" above.
    ini.ReadInt(&m_gainAll120, kSection, L"Gain_All120", 0);
    ini.ReadInt(&m_ad140, kSection, L"AD140", 0);
    ini.ReadInt(&m_gainAllYuv, kSection, L"Gain_AllYUV", 0);
    ini.ReadInt(&m_sharpYuv, kSection, L"SharpYUV", 0);
    ini.ReadInt(&m_gainAll1400, kSection, L"Gain_All1400", 0);
    ini.ReadInt(&m_hdr, kSection, L"HDR", 0);
    ini.ReadInt(&m_colorMode, kSection, L"ColorMode", 0);
    // Starts equal to the loaded mode; later ShowParamDialog stores the mode in force before an
    // accepted dialog.
    m_savedColorMode = m_colorMode;
    ini.ReadInt(&m_exposureUnit, kSection, L"ExposureUnit", 0);
    LoadCrossLines();
}

// The stream and snapshot sizes that LoadSettings reads are not written here, so their keys keep
// what they had.
void CCmosCameraDevice::SaveSettings()
{
    CIniSettings& ini = m_settings;
    ini.WriteInt(static_cast<int>(m_capInfo.Exposure), kSection, L"Exposure");
    ini.WriteInt(m_flip, kSection, L"FlipModecur");
    // Exactly one key receives the first gain byte, so saving one kind of camera leaves the gain
    // stored for the others in place.
    switch (m_deviceType) {
    case protocol::kTypeQM130ScYuv:
        ini.WriteInt(m_capInfo.Gain[0], kSection, L"Gain_AllYUV");
        break;
    case protocol::kTypeQM120CFpga:
    case protocol::kTypeF1000CF:
        ini.WriteInt(m_capInfo.Gain[0], kSection, L"Gain_All120");
        break;
    case protocol::kTypeF1400CF:
        // Undoes the split made by SetGlobalGain: bytes 44 and 2 are saved as 300. The bytes are
        // promoted to int, so the product cannot overflow.
        ini.WriteInt(m_capInfo.Gain[0] + 128 * m_capInfo.Gain[1], kSection, L"Gain_All1400");
        break;
    default:
        ini.WriteInt(m_capInfo.Gain[0], kSection, L"Gain_R");
        break;
    }
    // This type's second byte is already part of the combined value above, so "Gain_G" is left as
    // it was.
    if (m_deviceType != protocol::kTypeF1400CF)
        ini.WriteInt(m_capInfo.Gain[1], kSection, L"Gain_G");
    ini.WriteInt(m_ad140, kSection, L"AD140");
    ini.WriteInt(m_capInfo.Gain[2], kSection, L"Gain_B");
    ini.WriteInt(m_contrast, kSection, L"Contrast");
    ini.WriteInt(m_aviCompressor, kSection, L"CMOS_CPS");
    ini.WriteInt(m_imageType, kSection, L"ImgType");
    ini.WriteInt(m_nameType, kSection, L"NameType");
    // Only one of the two keys is written, and the other keeps the sharpness of a different camera
    // type.
    ini.WriteInt(m_sharpness, kSection,
                 m_deviceType == protocol::kTypeQM130ScYuv ? L"SharpYUV" : L"Sharpness");
    // A monochrome camera leaves the stored colour gains alone, so they are still there for a
    // colour camera.
    if (m_monochrome != 1) {
        ini.WriteInt(m_colorGainR, kSection, L"U_R");
        ini.WriteInt(m_colorGainG, kSection, L"U_G");
        ini.WriteInt(m_colorGainB, kSection, L"U_B");
    }
    ini.WriteInt(m_colorAdjust, kSection, L"COLORADJ");
    ini.WriteInt(m_crossLineOn, kSection, L"CROSSLINE");
    ini.WriteInt(m_crossCentered, kSection, L"CROSSCENTER");
    ini.WriteInt(m_crossOffX, kSection, L"CROSS_OFFX");
    ini.WriteInt(m_crossOffY, kSection, L"CROSS_OFFY");
    ini.WriteInt(m_gamma, kSection, L"Gamma");
    ini.WriteInt(m_aeLevel, kSection, L"AELevel");
    ini.WriteInt(m_saturation, kSection, L"Saturation");
    ini.WriteInt(m_offCenter, kSection, L"OffCenter");
    ini.WriteInt(m_aeLiving, kSection, L"AELiving");
    // Other types skip this block, which keeps a microscope camera's stored values from being
    // replaced by members that do not apply.
    if (cmos::IsMicroscopeType(m_deviceType)) {
        ini.WriteInt(m_microSaturation, kSection, L"MicroSaturation");
        ini.WriteInt(m_microSharp, kSection, L"MicroSharp");
        ini.WriteInt(m_microContrast, kSection, L"MicroContrast");
        ini.WriteInt(m_microGain, kSection, L"MicroGain");
        ini.WriteInt(m_microHdr, kSection, L"MicroHDR");
        ini.WriteInt(m_microGainR, kSection, L"MicroGainR");
        ini.WriteInt(m_microGainB, kSection, L"MicroGainB");
        ini.WriteInt(m_microAeLight, kSection, L"MicroAELight");
        ini.WriteInt(m_microColorMode, kSection, L"MicroColorMode");
        ini.WriteInt(m_microAeOn, kSection, L"MicroAEing");
    }
    SaveCrossLines();
    ini.WriteInt(m_hdr, kSection, L"HDR");
    ini.WriteInt(m_colorMode, kSection, L"ColorMode");
    ini.WriteInt(m_exposureUnit, kSection, L"ExposureUnit");
}

// The values are constants, not the ones from "Config.ini", and they replace what the members
// held. They reach the file only when SaveSettings runs.
void CCmosCameraDevice::ApplySettings()
{
    // The starting exposure depends on the unit in use: 1000 for unit 1, otherwise 10000.
    m_capInfo.Exposure = m_exposureUnit == 1 ? 1000 : 10000;
    m_capInfo.Gain[0] = m_capInfo.Gain[1] = m_capInfo.Gain[2] = 16;
    m_contrast = 15;
    m_colorGainR = 602;
    m_colorGainG = 504;
    m_colorGainB = 714;
    m_gamma = 11;
    m_saturation = 8;
    m_sharpness = 1;
    // All members are set before the first call, because ApplyCapInfo and PushColorGains take no
    // arguments and work from the object's state.
    ApplyCapInfo();
    CallPixlynx(PixlynxApi.QM_SetGamma, m_handle, m_gamma);
    PushColorGains();
    CallPixlynx(PixlynxApi.QM_SetSaturation, m_handle, m_saturation);
    CallPixlynx(PixlynxApi.QM_SetSharpness, m_handle, m_sharpness);
    CallPixlynx(PixlynxApi.QM_SetContrastValue, m_handle, m_contrast);
}

void CCmosCameraDevice::SetSnapshotResolution(int nIndex, int nWidth, int nHeight)
{
    // Passes this file's section name on, so the snapshot size lands beside the other camera keys.
    StoreSnapshotResolution(nIndex, nWidth, nHeight, kSection);
}
