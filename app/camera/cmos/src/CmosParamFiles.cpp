// CCmosCameraDevice: the parameter dialog's hand-off and the parameter sets of folder "CMOSE".
//
// Parameter files come from outside: the stream size they name is used only when the
// resolution table has it, and exposure and gains are kept within the device type's ranges
// before they reach the camera or "Config.ini".
#include "cmos/CCmosCameraDevice.h"

#include "LumivueMessages.h"
#include "MainFrameAccess.h"
#include "PixlynxCall.h"
#include "params/ParamFiles.h"

#include "mfc/AfxWin.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CScrollView.h"
#include "protocol/DeviceTypes.h"

namespace protocol = pixlynx::protocol;

using cmos::CallPixlynx;

namespace {

// Moves camera settings between three places: the parameter dialog, the parameter files and the
// camera object's members. ShowParamDialog copies the members into the dialog's input, runs it,
// and then takes or restores values depending on how it closed. LoadParamFile and AdoptParamFile
// both read a file and clamp its exposure and gains, but the first fills the members and drives
// the open camera, while the second mostly writes "Config.ini". Microscope types use their own set
// of members throughout, so nearly every step branches on the device type.
constexpr LPCTSTR kParamSection = L"CMOSE";
constexpr LPCTSTR kCmosSection = L"CMOS";
constexpr WCHAR kCmosKindLetter = L'0';
// The microscope branch has no green gain member, so the dialog is given this fixed value and
// TakeDialogValues does not take green back for those types.
constexpr int kMicroscopeGreenGain = 128;

// The values of a parameter file as read with one set of defaults.
struct ParamFileRead {
    int exposure, gainR, gainG, gainB, gainAD, contrast, gamma, control, sharpness, saturation;
    int microSaturation, microSharp, microContrast, microGain, microHdr, microGainR, microGainB;
    int microAeLight;
};

// Holds only the fallbacks that differ between loading and adopting; the shared ones are literals
// in ReadParamFile. The two constants below are filled by position, so a new or moved field has to
// be matched in both.
struct ParamFileDefaults {
    int gamma, microSaturation, microContrast, microGain, microHdr, microGainR, microGainB;
    int microAeLight;
};

constexpr ParamFileDefaults kLoadDefaults = {16, 0, 0, 0, 0, 0, 0, 0};
constexpr ParamFileDefaults kAdoptDefaults = {0, 32, 32, 32, 1, 128, 128, 180};

// The values come back as the file has them. Both callers pass the result through ClampParamFile
// before using it, and a new caller has to do the same.
ParamFileRead ReadParamFile(CIniSettings& file, const ParamFileDefaults& d)
{
    ParamFileRead v{};
    file.ReadInt(&v.exposure, kParamSection, L"Exposure", 200);
    file.ReadInt(&v.gainR, kParamSection, L"Gain_R", 32);
    file.ReadInt(&v.gainG, kParamSection, L"Gain_G", 32);
    file.ReadInt(&v.gainB, kParamSection, L"Gain_B", 32);
    file.ReadInt(&v.gainAD, kParamSection, L"Gain_AD", 100);
    file.ReadInt(&v.contrast, kParamSection, L"Contrast", 16);
    file.ReadInt(&v.gamma, kParamSection, L"Gamma", d.gamma);
    file.ReadInt(&v.control, kParamSection, L"Control", 0);
    file.ReadInt(&v.sharpness, kParamSection, L"Sharpness", 1);
    file.ReadInt(&v.saturation, kParamSection, L"Saturation", 8);
    file.ReadInt(&v.microSaturation, kParamSection, L"MicroSaturation", d.microSaturation);
    file.ReadInt(&v.microSharp, kParamSection, L"MicroSharp", 0);
    file.ReadInt(&v.microContrast, kParamSection, L"MicroContrast", d.microContrast);
    file.ReadInt(&v.microGain, kParamSection, L"MicroGain", d.microGain);
    file.ReadInt(&v.microHdr, kParamSection, L"MicroHDR", d.microHdr);
    file.ReadInt(&v.microGainR, kParamSection, L"MicroGainR", d.microGainR);
    file.ReadInt(&v.microGainB, kParamSection, L"MicroGainB", d.microGainB);
    file.ReadInt(&v.microAeLight, kParamSection, L"MicroAELight", d.microAeLight);
    return v;
}

// The gain bytes of the capture record take the file's AD gain; the microscope types set their
// gain with QM_SetGainAll, so their bytes only need to stay within a byte.
cmos::ValueRange GainByteRange(int nDeviceType)
{
    // SetGlobalGain masks the value to a byte, so an unclamped 300 would turn into 44; limiting it
    // to 255 first avoids that wrap.
    return cmos::IsMicroscopeType(nDeviceType) ? cmos::ValueRange{1, 255}
                                               : cmos::GlobalGainRange(nDeviceType);
}

// Keeps the exposure and gains of a file within what the device type takes.
void ClampParamFile(ParamFileRead* v, int nDeviceType, int nExposure)
{
    const cmos::ValueRange colour = cmos::ColorGainRange(nDeviceType);
    // The exposure arrives already clamped, because its range depends on the camera object's
    // exposure unit, which this free function cannot see. The file's own value is replaced.
    v->exposure = nExposure;
    v->gainR = colour.Clamp(v->gainR);
    v->gainG = colour.Clamp(v->gainG);
    v->gainB = colour.Clamp(v->gainB);
    v->gainAD = GainByteRange(nDeviceType).Clamp(v->gainAD);
    // The microscope gains are limited by the ranges of type 24 whatever device is open, since
    // both callers store them for every device type.
    const cmos::ValueRange micro = cmos::ColorGainRange(24);
    v->microGainR = micro.Clamp(v->microGainR);
    v->microGainB = micro.Clamp(v->microGainB);
    v->microGain = cmos::GlobalGainRange(24).Clamp(v->microGain);
}

} // namespace

// The parameter dialog over the running live view; every control acts on the camera at once,
// OK keeps the dialog's values, Cancel the ones of its opening.
void CCmosCameraDevice::ShowParamDialog()
{
    // Needs an open camera, a running preview and a dialog factory; otherwise it returns before
    // touching a member.
    if (m_handle == nullptr || !m_previewing || !m_dialogFactory)
        return;
    std::unique_ptr<cmos::ICmosParamDialog> pDialog = m_dialogFactory();
    if (!pDialog)
        return;
    const bool bMicroscope = cmos::IsMicroscopeType(m_deviceType);
    CmosDialogInput input;
    input.hCamera = m_handle;
    input.pCamera = this;
    input.pCapInfo = &m_capInfo;
    // Entry 0 is handed over as the maximum size, so the resolution table has to begin with its
    // largest entry.
    input.nMaxWidth = m_resolutions[0].width;
    input.nMaxHeight = m_resolutions[0].height;
    input.nWidth = static_cast<int>(m_capInfo.Width);
    input.nHeight = static_cast<int>(m_capInfo.Height);
    input.nGainR = bMicroscope ? m_microGainR : m_colorGainR;
    input.nGainG = bMicroscope ? kMicroscopeGreenGain : m_colorGainG;
    input.nGainB = bMicroscope ? m_microGainB : m_colorGainB;
    input.bMonochrome = m_monochrome;
    // The offset controls are switched off while video zoom is on.
    input.bOffsetsEnabled = m_videoZoom ? 0 : 1;
    input.nDeviceType = m_deviceType;
    input.nColorMode = bMicroscope ? m_microColorMode : m_colorMode;
    input.nFlipMode = m_dialogFlip = m_flip;
    input.nColorAdjust = m_colorAdjust;
    input.bLightAverage = m_lightAverage;
    input.bApplyCorrection = m_applyCorrection;
    input.bHdr = bMicroscope ? m_microHdr : m_hdr;
    input.nAeLevel = m_aeLevel;
    input.bStripeCorrection = m_hasStripeCorrection;
    input.nParamFileIndex = m_paramFileIndex;
    // The dialog gets a pointer to m_capInfo and works on the camera while it runs, so the record
    // can change under it. This copy keeps the exposure and gain bytes of the opening for
    // IsDialogUnchanged.
    const CapInfo capInfoAtOpen = m_capInfo;
    m_chosenParamFileIndex = m_paramFileIndex;

    if (pDialog->Run(input, m_view) == IDOK) {
        // Keeps the colour mode from before the dialog, not the one just chosen.
        m_savedColorMode = input.nColorMode;
        // Has to come before IsDialogUnchanged, which compares the members with the opening values
        // and would otherwise see the old members.
        TakeDialogValues(pDialog->GetValues());
        m_chosenParamFileIndex = pDialog->GetChosenParamFileIndex();
        // An index of -1 means that no file was chosen. If nothing was changed either, the
        // settings still match the set the dialog reports, so its index is kept; after a change,
        // -1 stays and no set is marked as current.
        if (m_chosenParamFileIndex == -1 && IsDialogUnchanged(*pDialog, capInfoAtOpen) == 1)
            m_chosenParamFileIndex = pDialog->GetParamFileIndex();
    } else {
        RestoreDialogValues(pDialog->GetOpenValues());
        m_chosenParamFileIndex = pDialog->GetParamFileIndex();
    }
    m_paramFileIndex = m_chosenParamFileIndex;
    // Read back from the camera after OK and Cancel alike, so that the member SaveSettings writes
    // holds the camera's present value.
    CallPixlynx(PixlynxApi.QM_GetOffCenter, m_handle, &m_offCenter);
}

// Copies the accepted values into the members of the active device family. The dialog shares
// fields between the families: for a microscope type nGamma carries the light level kept in
// m_microAeLight. The exposure and the capture gain bytes are not among the copied values; they
// live in m_capInfo, which the dialog was given by pointer.
void CCmosCameraDevice::TakeDialogValues(const CmosDialogValues& v)
{
    int nMode = v.nColorMode;
    if (cmos::IsMicroscopeType(m_deviceType)) {
        m_microContrast = v.nContrast;
        m_microColorMode = v.nColorMode;
        m_microHdr = v.bHdr;
        m_microSaturation = v.nSaturation;
        m_microSharp = v.nSharpness;
        m_microAeLight = v.nGamma;
        m_microGain = v.nGlobalGain;
        m_microGainR = v.nGainR;
        m_microGainB = v.nGainB;
    } else {
        m_contrast = v.nContrast;
        m_colorMode = nMode;
        m_hdr = v.bHdr;
        m_saturation = v.nSaturation;
        m_sharpness = v.nSharpness;
        m_gamma = v.nGamma;
        m_colorGainR = v.nGainR;
        m_colorGainG = v.nGainG;
        m_colorGainB = v.nGainB;
    }
    // Mode 2 sets the black-and-white flag, while modes 3 and 4 block recording. Mode 3, for
    // instance, gives a flag of 0 and a block of 1.
    m_blackWhite = nMode == 2 ? 1 : 0;
    SetRecordingBlocked(nMode == 3 || nMode == 4 ? 1 : 0);
    m_flip = m_dialogFlip = v.nFlipMode;
    m_colorAdjust = v.nColorAdjust;
    m_lightAverage = v.bLightAverage;
    m_aeLevel = v.nAeLevel;
    m_applyCorrection = v.bApplyCorrection;
}

// Writes members only and makes no Pixlynx call itself. The field sharing is the same as in
// TakeDialogValues.
void CCmosCameraDevice::RestoreDialogValues(const CmosDialogValues& v)
{
    if (cmos::IsMicroscopeType(m_deviceType)) {
        m_microAeLight = v.nGamma;
        m_microColorMode = v.nColorMode;
        m_microContrast = v.nContrast;
        m_microHdr = v.bHdr;
        m_microSaturation = v.nSaturation;
        m_microSharp = v.nSharpness;
        m_microGain = v.nGlobalGain;
    } else {
        m_contrast = v.nContrast;
        m_colorMode = v.nColorMode;
        m_gamma = v.nGamma;
        m_hdr = v.bHdr;
        m_sharpness = v.nSharpness;
        m_saturation = v.nSaturation;
    }
    m_flip = m_dialogFlip = v.nFlipMode;
    m_aeLevel = v.nAeLevel;
    m_lightAverage = v.bLightAverage;
    m_applyCorrection = v.bApplyCorrection;
}

// Compares the values at the dialog's opening with the camera's values after OK.
int CCmosCameraDevice::IsDialogUnchanged(const cmos::ICmosParamDialog& dialog,
                                         const CapInfo& capInfoAtOpen)
{
    // Returns 1 only if flip, exposure and every value compared for the device family equal those
    // of the opening. A microscope type compares its global gain through the dialog's values, the
    // others through the first byte of the capture record.
    const CmosDialogValues open = dialog.GetOpenValues();
    if (open.nFlipMode != m_dialogFlip || m_capInfo.Exposure != capInfoAtOpen.Exposure)
        return 0;
    if (cmos::IsMicroscopeType(m_deviceType)) {
        const bool bSame = open.nGainR == m_microGainR && open.nGainB == m_microGainB &&
                           open.nColorMode == m_microColorMode &&
                           open.nContrast == m_microContrast && open.nSharpness == m_microSharp &&
                           open.nSaturation == m_microSaturation && open.bHdr == m_microHdr &&
                           open.nGlobalGain == m_microGain && open.nGamma == m_microAeLight;
        return bSame ? 1 : 0;
    }
    bool bSame = open.nGainR == m_colorGainR && open.nGainG == m_colorGainG &&
                 open.nGainB == m_colorGainB && open.nColorMode == m_colorMode &&
                 open.nGamma == m_gamma && open.nContrast == m_contrast &&
                 open.nSharpness == m_sharpness && open.nSaturation == m_saturation &&
                 m_capInfo.Gain[0] == capInfoAtOpen.Gain[0];
    // This type spreads its gain over two bytes, so the first alone can miss a change: 100 is
    // stored as 100 and 0, 228 as 100 and 1.
    if (m_deviceType == protocol::kTypeF1400CF)
        bSame = bSame && m_capInfo.Gain[1] == capInfoAtOpen.Gain[1];
    return bSame ? 1 : 0;
}

// With exposure unit 1 and a known range, the camera's own limits apply. In every other case,
// including unit 1 without a range, the line range of the device type is used.
int CCmosCameraDevice::ClampedExposure(int nExposure) const
{
    if (m_exposureUnit == 1 && m_exposureRange)
        return cmos::ValueRange{m_exposureRange->nMin, m_exposureRange->nMax}.Clamp(nExposure);
    return cmos::LineExposureRange(m_deviceType).Clamp(nExposure);
}

// Changes the capture record only; LoadParamFile calls ApplyCapInfo afterwards.
void CCmosCameraDevice::SetGlobalGain(int nValue)
{
    if (m_deviceType == protocol::kTypeF1400CF) {
        // The low seven bits go into the first byte and the rest into the second: 300 becomes 44
        // and 2, as 44 + 128 x 2 = 300. SaveSettings joins them again by the same formula, so the
        // two must change together.
        m_capInfo.Gain[0] = static_cast<BYTE>(nValue & 0x7F);
        m_capInfo.Gain[1] = static_cast<BYTE>((nValue >> 7) & 0xFF);
        m_capInfo.Gain[2] = 32;
        return;
    }
    // The other types carry the same value in all three bytes, and anything above 255 would lose
    // its high bits here.
    m_capInfo.Gain[0] = m_capInfo.Gain[1] = m_capInfo.Gain[2] = static_cast<BYTE>(nValue & 0xFF);
}

// Applies a parameter set to the open camera and tells the main window the stream size.
void CCmosCameraDevice::LoadParamFile(CIniSettings settings)
{
    // Without an open camera or a resolution table the whole set is ignored, and no member
    // changes.
    if (m_handle == nullptr || m_resolutionCount == 0)
        return;
    ParamFileRead v = ReadParamFile(settings, kLoadDefaults);
    ClampParamFile(&v, m_deviceType, ClampedExposure(v.exposure));
    int nColorKinds = 0, nFlipKinds = 0, nMicroColorMode = 0, nWidth = 0, nHeight = 0;
    settings.ReadInt(&nColorKinds, kParamSection, L"ColorKinds", 0);
    // This spelling is the key that is looked up; altering it would read a different key and fall
    // back to 0.
    settings.ReadInt(&nFlipKinds, kParamSection, L"FilpKinds", 0);
    settings.ReadInt(&nMicroColorMode, kParamSection, L"MicroColorMode", 0);
    settings.ReadInt(&nWidth, kParamSection, L"VideoWidth", 0);
    settings.ReadInt(&nHeight, kParamSection, L"VideoHeight", 0);
    // Width and height must both match one and the same entry. Otherwise the current stream size
    // stays; a file without size keys, for example, reads as 0 x 0.
    for (int i = 0; i < m_resolutionCount; ++i) {
        if (m_resolutions[i].width == nWidth && m_resolutions[i].height == nHeight) {
            m_streamWidth = nWidth;
            m_streamHeight = nHeight;
            m_capInfo.Width = static_cast<DWORD>(nWidth);
            m_capInfo.Height = static_cast<DWORD>(nHeight);
        }
    }
    // Follows the size selection because the offsets have to fit the size just chosen.
    ClampOffsets();
    m_capInfo.Exposure = static_cast<DWORD>(v.exposure);
    SetGlobalGain(v.gainAD);
    m_capInfo.Control = static_cast<BYTE>(v.control & 0xFF);
    // The members of both families are filled whatever the device type; only the calls below
    // depend on it.
    m_contrast = v.contrast;
    m_gamma = v.gamma;
    m_sharpness = v.sharpness;
    m_saturation = v.saturation;
    m_colorGainR = v.gainR;
    m_colorGainG = v.gainG;
    m_colorGainB = v.gainB;
    m_microSaturation = v.microSaturation;
    m_microSharp = v.microSharp;
    m_microContrast = v.microContrast;
    m_microGain = v.microGain;
    m_microHdr = v.microHdr;
    m_microGainR = v.microGainR;
    m_microGainB = v.microGainB;
    m_microAeLight = v.microAeLight;
    // Only the active family's values are sent to the camera, and only its colour mode is stored;
    // the other family's mode keeps its previous value.
    if (cmos::IsMicroscopeType(m_deviceType)) {
        CallPixlynx(PixlynxApi.QM_SetGainR, m_handle, m_microGainR);
        CallPixlynx(PixlynxApi.QM_SetGainB, m_handle, m_microGainB);
        CallPixlynx(PixlynxApi.QM_SetContrastValue, m_handle, m_microContrast);
        CallPixlynx(PixlynxApi.QM_SetSaturation, m_handle, m_microSaturation);
        CallPixlynx(PixlynxApi.QM_SetHDRValue, m_handle, m_microSharp);
        m_microColorMode = nMicroColorMode;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, m_microColorMode);
        CallPixlynx(PixlynxApi.QM_SetAELight, m_handle, m_microAeLight);
        CallPixlynx(PixlynxApi.QM_SetGainAll, m_handle, m_microGain);
    } else {
        PushColorGains();
        CallPixlynx(PixlynxApi.QM_SetContrastValue, m_handle, m_contrast);
        CallPixlynx(PixlynxApi.QM_SetGamma, m_handle, m_gamma);
        CallPixlynx(PixlynxApi.QM_SetSaturation, m_handle, m_saturation);
        CallPixlynx(PixlynxApi.QM_SetSharpness, m_handle, m_sharpness);
        m_colorMode = nColorKinds;
        CallPixlynx(PixlynxApi.QM_SetParamColor, m_handle, m_colorMode);
        // Modes 3 and 4 block recording, as they do after the dialog's OK, and any other mode
        // lifts the block.
        SetRecordingBlocked(m_colorMode == 3 || m_colorMode == 4 ? 1 : 0);
    }
    // Comes once size, offsets, exposure, gain and control are all in the record, so that they
    // take effect together.
    ApplyCapInfo();
    m_dialogFlip = nFlipKinds;
    CallPixlynx(PixlynxApi.QM_SetParamFlip, m_handle, m_dialogFlip);
    if (m_previewing)
        LayoutVideo(0);
    // SendMessage returns only after the main window has handled the new size. It is sent even
    // when the file left the size as it was.
    if (CFrameWnd* pFrame = appcore::GetMainFrameWnd())
        pFrame->SendMessage(WM_RESOLUTIONCHANGED, static_cast<WPARAM>(m_streamWidth),
                            static_cast<LPARAM>(m_streamHeight));
}

// Makes the named set the camera's saved settings: its brightness equalisation (and table)
// now, the rest in section "CMOS" of "Config.ini" for the next opening.
void CCmosCameraDevice::AdoptParamFile(CString strName)
{
    // An empty path means there is no usable file for the name, and nothing is changed.
    const CString strPath = params::ParamFilePath(kCmosKindLetter, strName);
    if (strPath.IsEmpty())
        return;
    CIniSettings file;
    file.path = strPath;
    // A key missing from the file falls back differently here than in LoadParamFile: gamma to 0
    // instead of 16, for example, and the microscope red and blue gains to 128 instead of 0.
    ParamFileRead v = ReadParamFile(file, kAdoptDefaults);
    // The limits are those of the present device type and exposure unit, so the saved values suit
    // this camera.
    ClampParamFile(&v, m_deviceType, ClampedExposure(v.exposure));
    int nLightAverage = 1;
    file.ReadInt(&nLightAverage, kParamSection, L"LAVG", 1);
    SetLightAverage(nLightAverage);
    if (nLightAverage != 0) {
        // Replaces the last four characters, so the path must end in an extension of that length:
        // "A.ini" gives "A.lvf" beside it. The table is loaded only when equalisation is on.
        const CString strTable = strPath.Left(strPath.GetLength() - 4) + L".lvf";
        CallPixlynx(PixlynxApi.QM_LoadLightAVGTable, m_handle, strTable.GetString());
    }
    CIniSettings& config = m_settings;
    // These values go to the settings file and leave the members alone until LoadSettings runs
    // again. A SaveSettings before that would write the members' exposure, contrast and gamma over
    // them.
    config.WriteInt(v.exposure, kCmosSection, L"Exposure");
    config.WriteInt(v.gainR, kCmosSection, L"Gain_R");
    config.WriteInt(v.gainG, kCmosSection, L"Gain_G");
    config.WriteInt(v.gainB, kCmosSection, L"Gain_B");
    config.WriteInt(v.gainAD, kCmosSection, L"Gain_AD");
    config.WriteInt(v.contrast, kCmosSection, L"Contrast");
    config.WriteInt(v.gamma, kCmosSection, L"Gamma");
    // Cut to a byte here, just as LoadParamFile cuts it for the capture record.
    config.WriteInt(v.control & 0xFF, kCmosSection, L"Control");
    config.WriteInt(v.saturation, kCmosSection, L"Saturation");
    config.WriteInt(v.sharpness, kCmosSection, L"Sharpness");
    config.WriteInt(v.microSaturation, kCmosSection, L"MicroSaturation");
    config.WriteInt(v.microSharp, kCmosSection, L"MicroSharp");
    config.WriteInt(v.microContrast, kCmosSection, L"MicroContrast");
    config.WriteInt(v.microGain, kCmosSection, L"MicroGain");
    config.WriteInt(v.microHdr, kCmosSection, L"MicroHDR");
    config.WriteInt(v.microGainR, kCmosSection, L"MicroGainR");
    config.WriteInt(v.microGainB, kCmosSection, L"MicroGainB");
    config.WriteInt(v.microAeLight, kCmosSection, L"MicroAELight");
}
