// CUSBDevice: the parameter table behind GetParam and SetParam.
#include "CUSBDevice.h"

#include "protocol/DeviceTypes.h"
#include "win32/dialog.h"

namespace pixtwain {
namespace {

namespace protocol = pixlynx::protocol;

// This type's overall gain spans two bytes: Gain[1] counts steps of 128 and Gain[0] holds the
// rest. GetCameraParam and SetOverallGain must split and join it the same way.
constexpr int kSplitGainType = protocol::kTypeF1400CF;
constexpr int kMicroLevelMaximum = 63;
constexpr int kHdrLevelMaximum = 2;
constexpr int kGammaValueMaximum = 32;
constexpr int kByteGainMaximum = 255;
constexpr int kPlainGainMaximum = 63;
constexpr int kSplitGainStep = 128;
// The three masks cover separate bits of the Control byte (bit 0, bits 1 and 2, bits 3 and 4), so
// each setter can clear and set its own field without touching the others.
constexpr BYTE kZoomBit = 0x01;
constexpr BYTE kSensitivityBits = 0x06;
constexpr BYTE kSubsamplingBits = 0x18;
// In milliseconds, as SetTimer takes it: the pause between two auto-exposure requests while
// continuous mode is on.
constexpr UINT kContinuousPeriod = 100;
constexpr int kIgnored = 180;

// Turns the stored factor back into the code SetSubsampling was given, undoing its 1 << value: 2,
// 4 and 8 give 1, 2 and 3. Factor 1, which stands for off, gives 0 like anything else.
int FactorCode(int factor)
{
    switch (factor) {
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return 0;
    }
}

} // namespace

// Answers 1 when one of the two tables knows the id, else 0. The camera table is asked only after
// the plain one has declined, and an unknown id leaves the caller's value untouched.
int CUSBDevice::GetParam(TwainParamId id, LONG* value)
{
    if (value == nullptr) {
        return 0;
    }
    return GetPlainParam(id, value) || GetCameraParam(id, value) ? 1 : 0;
}

// The parameters that are stored values of the adapter.
bool CUSBDevice::GetPlainParam(TwainParamId id, LONG* value) const
{
    // Values go out here as bare numbers. Width and height therefore have two ids each: the plain
    // ones answered here and those GetCameraParam packs with the group's maximum.
    const AdapterSettings& s = m_Settings;
    switch (id) {
    case TwainParamId::Flip:
        *value = s.flip;
        return true;
    // Two flags fold into one mode: bw wins and reads as 1, then xwj reads as 2, and neither reads
    // as 0.
    case TwainParamId::ColorModeRead:
        *value = s.bw != 0 ? 1 : (s.xwj != 0 ? 2 : 0);
        return true;
    case TwainParamId::GammaTable:
        *value = s.gamma;
        return true;
    case TwainParamId::RedBlueSwap:
        *value = s.endian;
        return true;
    case TwainParamId::Stretch:
        *value = s.zoomMode;
        return true;
    case TwainParamId::Subsampling:
        *value = FactorCode(s.subPixel);
        return true;
    case TwainParamId::ClearView:
        *value = s.clearView;
        return true;
    case TwainParamId::FullScreen:
        *value = s.winMode;
        return true;
    case TwainParamId::ContinuousAutoExposure:
        *value = s.conAe;
        return true;
    case TwainParamId::Sharpen:
        *value = s.sharpView;
        return true;
    case TwainParamId::RemoveNoise:
        *value = m_bRemoveNoise;
        return true;
    case TwainParamId::Sensitivity:
        *value = s.sensitiveMode;
        return true;
    case TwainParamId::UpsideDown:
        *value = s.upDownRev;
        return true;
    case TwainParamId::PlainWidth:
        *value = static_cast<LONG>(m_CapInfo.Width);
        return true;
    case TwainParamId::PlainHeight:
        *value = static_cast<LONG>(m_CapInfo.Height);
        return true;
    case TwainParamId::BitDepth:
        *value = m_nBitDepth;
        return true;
    case TwainParamId::Hdr:
        *value = s.hdr;
        return true;
    case TwainParamId::ColorCorrection:
        *value = s.colorAdjust;
        return true;
    case TwainParamId::Zoom:
        *value = s.zoom;
        return true;
    case TwainParamId::MicroModel:
        *value = m_bMicroModel ? 1 : 0;
        return true;
    default:
        return false;
    }
}

// The parameters reported with their maxima.
bool CUSBDevice::GetCameraParam(TwainParamId id, LONG* value) const
{
    // PackParam joins a value and its upper limit in one LONG, so the dialog learns the range
    // together with the setting. The limits come from the device group or from the constants
    // above.
    const AdapterSettings& s = m_Settings;
    const DeviceGroup& g = *m_pGroup;
    const bool micro = m_bMicroModel != FALSE;
    switch (id) {
    case TwainParamId::Exposure:
        *value = PackParam(m_CapInfo.Exposure, g.maxExposure);
        return true;
    case TwainParamId::BlueGain:
        *value = PackParam(micro ? s.microGainB : s.uB, g.maxColorGain);
        return true;
    case TwainParamId::GreenGain:
        *value = PackParam(s.uG, g.maxColorGain);
        return true;
    case TwainParamId::RedGain:
        *value = PackParam(micro ? s.microGainR : s.uR, g.maxColorGain);
        return true;
    // Micro models reuse the two offset ids for HDR level and saturation, matching what SetOffset
    // stores for them.
    case TwainParamId::VerticalOffset:
        *value = micro ? PackParam(s.hdr, kHdrLevelMaximum) : OffsetReport(false);
        return true;
    // One device type answers this id with its AD value, bare and without a maximum; SetOffset
    // ignores offsets for that type.
    case TwainParamId::HorizontalOffset:
        *value = micro ? PackParam(s.saturation, kMicroLevelMaximum)
                       : (m_nDeviceType == kAdOffsetDeviceType ? m_nAdValue : OffsetReport(true));
        return true;
    // The id serves two fields with different ranges: contrast up to 63 on micro models, the gamma
    // value up to 32 on the others. SetGainParam chooses by the same flag.
    case TwainParamId::Contrast:
        *value = micro ? PackParam(s.contrast, kMicroLevelMaximum)
                       : PackParam(s.gammaValue, kGammaValueMaximum);
        return true;
    case TwainParamId::Width:
        *value = PackParam(m_CapInfo.Width, g.maxWidth);
        return true;
    case TwainParamId::Height:
        *value = PackParam(m_CapInfo.Height, g.maxHeight);
        return true;
    // The device type is tested before the micro flag, so a listed type keeps its own report
    // either way. For the split type, Gain[0] = 72 and Gain[1] = 1 read as 72 + 128 * 1 = 200.
    case TwainParamId::OverallGain: {
        const int gain = m_CapInfo.Gain[0];
        if (m_nDeviceType == protocol::kTypeQM120CFpga || m_nDeviceType == protocol::kTypeF1000CF)
            *value = PackParam(gain, kByteGainMaximum);
        else if (m_nDeviceType == kSplitGainType)
            *value = PackParam(gain + kSplitGainStep * m_CapInfo.Gain[1], kByteGainMaximum);
        else if (m_nDeviceType == kAdOffsetDeviceType)
            *value = PackParam(m_nAdValue, kByteGainMaximum);
        else if (micro)
            *value = PackParam(s.gainAll, g.maxGlobalGain);
        else
            *value = PackParam(gain, kPlainGainMaximum);
        return true;
    }
    // The search runs from the end, so of two entries with the same size the later one is
    // reported. A size that matches no entry, such as a custom one, leaves the caller's value as
    // it was, though the id still counts as known.
    case TwainParamId::ResolutionIndex:
        for (size_t i = m_Resolutions.size(); i-- > 0;) {
            if (static_cast<DWORD>(m_Resolutions[i].Width) == m_CapInfo.Width &&
                static_cast<DWORD>(m_Resolutions[i].Height) == m_CapInfo.Height) {
                *value = static_cast<LONG>(i);
                break;
            }
        }
        return true;
    case TwainParamId::AdValue:
        *value = PackParam(micro ? s.aeLight : m_nAdValue, g.maxAd);
        return true;
    default:
        return false;
    }
}

// The limit is the room left beside the current picture, so it changes with the resolution: a
// maximum width of 2592 and a width of 1280 leave 1312 columns. The casts keep the subtraction
// signed.
LONG CUSBDevice::OffsetReport(bool horizontal) const
{
    if (horizontal) {
        return PackParam(m_CapInfo.HOff, m_pGroup->maxWidth - static_cast<int>(m_CapInfo.Width));
    }
    return PackParam(m_CapInfo.VOff, m_pGroup->maxHeight - static_cast<int>(m_CapInfo.Height));
}

// Each group handler returns true once it recognises the id, which ends the chain, even if it then
// ignored the value. An id no handler knows is dropped silently. OnExposureReport also comes
// through here to end continuous exposure.
void CUSBDevice::SetParam(TwainParamId id, LONG value)
{
    SetFlagParam(id, value) || SetGainParam(id, value) || SetViewParam(id, value) ||
        SetCaptureParam(id, value);
}

// Stored values without a camera call of their own.
bool CUSBDevice::SetFlagParam(TwainParamId id, LONG value)
{
    AdapterSettings& s = m_Settings;
    switch (id) {
    case TwainParamId::ColorModeRead:
        // The reverse of the read in GetPlainParam: 2 sets xwj and clears bw, any other value
        // clears xwj and goes into bw. At most one of the two is set, so the mode reads back
        // unambiguously.
        s.xwj = value == 2 ? 1 : 0;
        s.bw = value == 2 ? 0 : value;
        Focus();
        return true;
    case TwainParamId::GammaTable:
        s.gamma = value;
        Focus();
        return true;
    case TwainParamId::RedBlueSwap:
        s.endian = value;
        return true;
    case TwainParamId::ClearView:
        s.clearView = value;
        return true;
    case TwainParamId::Sharpen:
        s.sharpView = value;
        return true;
    case TwainParamId::UpsideDown:
        s.upDownRev = value;
        return true;
    case TwainParamId::RemoveNoise:
        SetRemoveNoise(value);
        return true;
    case TwainParamId::ContinuousAutoExposure:
        SetContinuousExposure(value);
        return true;
    case TwainParamId::AutoWhiteBalanceOnce:
        // Runs only during a preview. The call does not deliver the gains here: WhiteBalanceDone
        // posts them to the adapter's window, and OnWhiteBalanceReport stores them later.
        if (m_bPreviewing) {
            Library().QM_SetDoAWB(m_hCamera, 1, kIgnored, WhiteBalanceDone, this);
        }
        return true;
    case TwainParamId::AutoExposureOnce:
        StartAutoExposureOnce();
        return true;
    default:
        return false;
    }
}

// Gains, contrast and the values the micro models serve under the offset ids.
bool CUSBDevice::SetGainParam(TwainParamId id, LONG value)
{
    AdapterSettings& s = m_Settings;
    // Red, blue and contrast have separate fields for micro models. The conditional expressions
    // below yield the chosen field itself, so the assignment writes into it; the library call is
    // the same for both kinds.
    const bool micro = m_bMicroModel != FALSE;
    switch (id) {
    case TwainParamId::BlueGain:
        (micro ? s.microGainB : s.uB) = value;
        Library().QM_SetGainB(m_hCamera, value);
        return true;
    // Green has a single field for both kinds of model, and a micro model's white-balance report
    // does not change it.
    case TwainParamId::GreenGain:
        s.uG = value;
        Library().QM_SetGainG(m_hCamera, value);
        return true;
    case TwainParamId::RedGain:
        (micro ? s.microGainR : s.uR) = value;
        Library().QM_SetGainR(m_hCamera, value);
        return true;
    case TwainParamId::Contrast:
        (micro ? s.contrast : s.gammaValue) = value;
        Library().QM_SetContrastValue(m_hCamera, value);
        return true;
    case TwainParamId::OverallGain:
        SetOverallGain(value);
        return true;
    case TwainParamId::Hdr:
        // Micro models also keep the level set through the vertical-offset id in this field, so
        // whichever id was written last is what both report.
        s.hdr = value;
        Library().QM_SetHDR(m_hCamera, value);
        return true;
    case TwainParamId::ColorCorrection:
        s.colorAdjust = value;
        Library().QM_SetColorAdjust(m_hCamera, value);
        return true;
    case TwainParamId::AdValue:
        SetAdValue(value);
        return true;
    default:
        return false;
    }
}

// The parameters that change the live view.
bool CUSBDevice::SetViewParam(TwainParamId id, LONG value)
{
    switch (id) {
    case TwainParamId::ResolutionIndex:
        ChangeResolution(value);
        return true;
    case TwainParamId::ColorModeWrite:
        ChangeColorMode(value);
        return true;
    case TwainParamId::Flip:
        ChangeFlip(value);
        return true;
    case TwainParamId::Stretch:
        SetStretch(value);
        return true;
    case TwainParamId::FullScreen:
        SetFullScreen(value);
        return true;
    case TwainParamId::Width:
        SetCustomWidth(value);
        return true;
    case TwainParamId::Height:
        SetCustomHeight(value);
        return true;
    default:
        return false;
    }
}

// The parameters carried by the capture settings.
bool CUSBDevice::SetCaptureParam(TwainParamId id, LONG value)
{
    switch (id) {
    case TwainParamId::Exposure:
        // Zero is ignored and the former exposure stays. Otherwise both capture records take the
        // value before Apply runs, so they cannot differ in exposure.
        if (value != 0) {
            m_CapInfo.Exposure = m_WorkCapInfo.Exposure = static_cast<DWORD>(value);
            Apply();
        }
        return true;
    case TwainParamId::VerticalOffset:
        SetOffset(false, value);
        return true;
    case TwainParamId::HorizontalOffset:
        SetOffset(true, value);
        return true;
    case TwainParamId::Subsampling:
        SetSubsampling(value);
        return true;
    case TwainParamId::Sensitivity:
        SetSensitivity(value);
        return true;
    case TwainParamId::Zoom:
        SetZoom(value);
        return true;
    default:
        return false;
    }
}

// Ids 4 and 5: the offset of one direction (micro models: HDR level and saturation). The slot
// of the resolution index keeps the value; an index past the six slots keeps none.
void CUSBDevice::SetOffset(bool horizontal, LONG value)
{
    // Micro models leave here, before any offset slot or capture record is touched.
    if (m_bMicroModel) {
        if (horizontal) {
            m_Settings.saturation = value;
            Library().QM_SetSaturation(m_hCamera, value);
        } else {
            m_Settings.hdr = value;
            Library().QM_SetHDRValue(m_hCamera, value);
        }
        return;
    }
    if (m_nDeviceType == kAdOffsetDeviceType) {
        return;
    }
    constexpr int kFirstSlot = 2;
    constexpr int kIndexedSlots = kOffsetSlots - kFirstSlot;
    // The first two slots are not indexed by resolution: index 0 uses slot 2, index 1 slot 3. The
    // lower bound keeps a negative index from reaching them or falling outside the array.
    if (m_nSizeMode >= 0 && m_nSizeMode < kIndexedSlots) {
        // A reference is needed here, since a copy of the array would lose the stored value.
        auto& slots = horizontal ? m_Settings.hOffset : m_Settings.vOffset;
        slots[static_cast<size_t>(kFirstSlot + m_nSizeMode)] = value;
    }
    DWORD& offset = horizontal ? m_CapInfo.HOff : m_CapInfo.VOff;
    DWORD& work = horizontal ? m_WorkCapInfo.HOff : m_WorkCapInfo.VOff;
    // The work record moves by the same distance as the main one, keeping the gap between them.
    // With offset 100, work 140 and a new value of 130, work becomes 140 + 130 - 100 = 170. This
    // must come before offset is overwritten, and the signed casts let the distance be negative.
    work = static_cast<DWORD>(static_cast<LONG>(work) + value - static_cast<LONG>(offset));
    offset = static_cast<DWORD>(value);
    Apply();
}

// Chooses the record sent to the camera: the main one while the picture is stretched, the work
// record otherwise. The pointer refers to a member, so callers must update the records before
// sending it.
CapInfo* CUSBDevice::StretchRecord()
{
    return m_Settings.zoomMode != 0 ? &m_CapInfo : &m_WorkCapInfo;
}

void CUSBDevice::SetOverallGain(LONG value)
{
    if (m_bMicroModel) {
        m_Settings.gainAll = value;
        Library().QM_SetGainAll(m_hCamera, value);
        return;
    }
    // Both records take the gain, so it survives a later switch between stretched and unstretched
    // view, whichever record StretchRecord then picks.
    for (CapInfo* record : {&m_CapInfo, &m_WorkCapInfo}) {
        if (m_nDeviceType == kSplitGainType) {
            // A value of 200 becomes 200 % 128 = 72 in Gain[0] and 200 / 128 = 1 in Gain[1];
            // GetCameraParam joins them back to 200.
            record->Gain[0] = static_cast<BYTE>(value % kSplitGainStep);
            record->Gain[1] = static_cast<BYTE>(value / kSplitGainStep);
        } else {
            // The cast keeps the low eight bits, so values above 255 wrap: 300 would be stored as
            // 44.
            record->Gain[0] = static_cast<BYTE>(value);
        }
    }
    Library().QM_SetCapInfo(m_hCamera, StretchRecord());
}

// Factor 2 sets bits 3 and 4 of the flags, 4 bit 3 only, 8 bit 4 only; off clears both.
void CUSBDevice::SetSubsampling(LONG value)
{
    if (m_nDeviceType == kAdOffsetDeviceType) {
        return;
    }
    // Starts the work record afresh from the main one, dropping any size or offset of its own.
    // That is why the work record is sent below without asking StretchRecord.
    m_WorkCapInfo = m_CapInfo;
    // Codes 1 to 3 give factors 2, 4 and 8 through the shift. Any other value counts as off, with
    // factor 1 and both subsampling bits clear.
    const bool on = value >= 1 && value <= 3;
    m_Settings.subSample = on ? 1 : 0;
    m_Settings.subPixel = on ? 1 << value : 1;
    const BYTE bits = value == 1 ? 0x18 : value == 2 ? 0x08 : value == 3 ? 0x10 : 0x00;
    for (CapInfo* record : {&m_CapInfo, &m_WorkCapInfo}) {
        // The old bits are cleared before the new ones go in, otherwise a change of factor would
        // mix two patterns. A Control of 0x1B with code 2 becomes 0x03, then 0x0B.
        record->Control = static_cast<BYTE>((record->Control & ~kSubsamplingBits) | bits);
    }
    Library().QM_SetCapInfo(m_hCamera, &m_WorkCapInfo);
    SetUpScrollBars();
    Focus();
}

// Sensitivity 1 sets bit 1 of the flags, 2 bit 2; 0 clears both.
void CUSBDevice::SetSensitivity(LONG value)
{
    if (m_nDeviceType == kAdOffsetDeviceType) {
        return;
    }
    // The value is stored as given, so it reads back unchanged even when it is neither 1 nor 2 and
    // the camera bits end up clear.
    m_Settings.sensitiveMode = value;
    const BYTE bits = value == 1 ? 0x02 : value == 2 ? 0x04 : 0x00;
    for (CapInfo* record : {&m_CapInfo, &m_WorkCapInfo}) {
        // Only bits 1 and 2 change: 0x05 with sensitivity 1 becomes 0x01, then 0x03, and the zoom
        // bit in bit 0 stays.
        record->Control = static_cast<BYTE>((record->Control & ~kSensitivityBits) | bits);
    }
    Library().QM_SetCapInfo(m_hCamera, StretchRecord());
}

// Removing noise needs the stretched picture and no subsampling; a refused request keeps
// nothing and the dialog's box is cleared.
void CUSBDevice::SetRemoveNoise(LONG value)
{
    // The request is stored first and taken back below if refused. Switching off needs no
    // conditions and returns at once.
    m_bRemoveNoise = value;
    if (value == 0) {
        return;
    }
    const char* refusal = nullptr;
    // The stretch test comes first, so when both conditions fail only its message is shown.
    if (m_Settings.zoomMode == 0) {
        refusal = "Please Select Zoom Mode!";
    } else if (m_Settings.subSample != 0) {
        refusal = "Please Select No Skip Mode!";
    }
    if (refusal == nullptr) {
        return;
    }
    MessageBoxA(nullptr, refusal, "Error", MB_OK);
    m_bRemoveNoise = 0;
    Tell(TwainParamId::RemoveNoise, 0);
}

// One id, two meanings: micro models store and send their auto-exposure light level, zero
// included, while the others keep an AD value and ignore zero. The AdValue case of GetCameraParam
// makes the same choice.
void CUSBDevice::SetAdValue(LONG value)
{
    if (m_bMicroModel) {
        m_Settings.aeLight = value;
        Library().QM_SetAELight(m_hCamera, value);
    } else if (value != 0) {
        m_nAdValue = value;
        Apply();
    }
}

void CUSBDevice::SetZoom(LONG value)
{
    m_Settings.zoom = value;
    // Any nonzero value sets bit 0 and zero clears it, while the setting keeps the number as
    // given.
    m_CapInfo.Control = static_cast<BYTE>(value != 0 ? m_CapInfo.Control | kZoomBit
                                                     : m_CapInfo.Control & ~kZoomBit);
    Apply();
}

void CUSBDevice::SetContinuousExposure(LONG value)
{
    m_Settings.conAe = value;
    if (value != 0) {
        // No request goes out here. The first leaves when the timer first fires, about 100 ms
        // later, and OnTimer repeats it until the mode is switched off. Switching on again reuses
        // the same timer id, so no second timer appears.
        StartTimer(kContinuousPeriod);
        return;
    }
    // Also reached from OnExposureReport once the exposure has dropped to 2 or less. StopTimer
    // does nothing when no timer runs, so switching off twice is harmless to it.
    Library().QM_SetDoAE(m_hCamera, 0, kIgnored, ExposureDone, this);
    StopTimer();
}

// Micro models switch their auto exposure on and off with each request; the others start it.
void CUSBDevice::StartAutoExposureOnce()
{
    // Without a preview the request is dropped before the micro toggle changes, so the toggle does
    // not advance for a request that was never sent.
    if (!m_bPreviewing) {
        return;
    }
    if (m_bMicroModel) {
        // Starting from 0, the first request sends 1 and the next sends 0. The new state is stored
        // before the call because it is also the argument.
        m_bMicroAeOn = m_bMicroAeOn != 0 ? 0 : 1;
        Library().QM_SetDoAE(m_hCamera, m_bMicroAeOn, kIgnored, ExposureDone, this);
    } else {
        Library().QM_SetDoAE(m_hCamera, 1, kIgnored, ExposureDone, this);
    }
}

} // namespace pixtwain
