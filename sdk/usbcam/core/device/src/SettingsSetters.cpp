// CBaseDevice: the single capture-setting setters: blanking, delay, read-out and speed modes,
// gains and the colour gain tables, trigger and fast capture, HDR and the crop window. Each
// setter that changes the camera's state re-sends the whole settings image.
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "protocol/SettingsImage.h"

#include "win32/sync.h"

#include <algorithm>
#include <cmath>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Changes one capture setting at a time: a setter updates a member or the kept m_CapInfo record,
// then hands the record to ApplyCaptureSettings, which sends the camera its settings. The HDR
// flag, the colour gain tables and the crop window stay on the host and send nothing. Trigger mode
// and fast capture also issue run commands around the settings, so the order of their calls
// matters.
constexpr DWORD kFastModeSettleMs = 100;

} // namespace

int CBaseDevice::SetHBlank(int value)
{
    // Types without this quirk take the value as given. On type 3 a request of 5 is raised to 25.
    if (HasQuirk(m_nDeviceType, Quirk::LimitedBlanking)) {
        const BlankingLimits limits = BlankingLimitsOf(m_nDeviceType);
        value = std::clamp(value, limits.hMin, limits.hMax);
    }
    m_nHBlank = value;
    CapInfo next = m_CapInfo;
    // In unit 1 the exposure is kept as a time, so it is converted again once m_nHBlank has its
    // new value. The result goes into a copy, and m_CapInfo is left to ApplyCaptureSettings.
    if (m_nExposureUnit == 1) {
        next.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
    }
    ApplyCaptureSettings(next);
    return kOk;
}

int CBaseDevice::SetVBlank(int value)
{
    if (HasQuirk(m_nDeviceType, Quirk::LimitedBlanking)) {
        const BlankingLimits limits = BlankingLimitsOf(m_nDeviceType);
        value = std::clamp(value, limits.vMin, limits.vMax);
    }
    m_nVBlank = value;
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CBaseDevice::SetExpouseDelayTime(int value)
{
    // The same limits hold for each device type: -3 is stored as 0 and 5000 as 2047.
    m_nExposureDelay = std::clamp(value, 0, 2047);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CBaseDevice::SetSensorRdMode(int mode)
{
    m_nReadMode = mode;
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CBaseDevice::SetSpeedMode(int mode)
{
    // A mode the function does not know, such as 7, leaves the speed bits as they were, and the
    // settings are still sent.
    m_CapInfo.Control = protocol::FlagsWithSpeedMode(m_CapInfo.Control, mode);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CBaseDevice::SetHDR(int flag)
{
    m_bHDR = flag;
    return kOk;
}

// Entry i of a channel's table: i x gain / 500, rounded, within 0..255.
void CBaseDevice::BuildGainTable(int channel, int gain)
{
    auto& table = m_GainTables[static_cast<size_t>(channel)];
    for (size_t i = 0; i < table.size(); ++i) {
        // The added 0.5 makes the cast round to nearest: entry 100 at gain 777 is 155.4 + 0.5,
        // stored as 155. The clamp has to come before the cast, because converting a double
        // outside the range of BYTE is undefined.
        double value = static_cast<double>(i) * gain / 500.0 + 0.5;
        table[i] = static_cast<BYTE>(std::clamp(value, 0.0, 255.0));
    }
}

// The gain a table was built with, read back from one of its entries off the limits.
int CBaseDevice::GainFromTable(int channel, int* gain) const
{
    const auto& table = m_GainTables[static_cast<size_t>(channel)];
    // Starts at the middle, where rounding matters less than at low entries, and moves down while
    // the entry is so high that it may be clipped. At gain 1000 entry 128 is 255, so index 64 is
    // used; it holds 128, and 128 / 64 x 500 gives 1000.
    int index = 128;
    while (index > 0 && table[static_cast<size_t>(index)] >= 250) {
        index = index > 10 ? index / 2 : index - 1;
    }
    // Entries of 0 tell nothing about a small gain, so the search goes up. With gain 1 the first
    // usable entry is 250, which holds 1 and reads back as 2.
    for (int i = std::max(index, 1); i < static_cast<int>(table.size()); ++i) {
        const BYTE entry = table[static_cast<size_t>(i)];
        if (entry != 0 && entry != 255) {
            *gain = static_cast<int>(std::lround(static_cast<double>(entry) / i * 500.0));
            return kOk;
        }
    }
    return kOk;
}

int CBaseDevice::SetChannelGain(int channel, int gain)
{
    if (m_bMono != 0) {
        return kNotSupported;
    }
    // The channel must be 0, 1 or 2 for R, G, B, as it indexes both this array and m_GainTables.
    int* stored[3] = {&m_nGainValueR, &m_nGainValueG, &m_nGainValueB};
    *stored[channel] = gain;
    BuildGainTable(channel, gain);
    return kOk;
}

int CBaseDevice::GetChannelGain(int channel, int* gain)
{
    if (m_bMono != 0) {
        return kNotSupported;
    }
    if (gain == nullptr) {
        return kBadArgument;
    }
    return GainFromTable(channel, gain);
}

int CBaseDevice::SetGainR(int gain)
{
    return SetChannelGain(0, gain);
}
int CBaseDevice::SetGainG(int gain)
{
    return SetChannelGain(1, gain);
}
int CBaseDevice::SetGainB(int gain)
{
    return SetChannelGain(2, gain);
}
int CBaseDevice::GetGainR(int* gain)
{
    return GetChannelGain(0, gain);
}
int CBaseDevice::GetGainG(int* gain)
{
    return GetChannelGain(1, gain);
}
int CBaseDevice::GetGainB(int* gain)
{
    return GetChannelGain(2, gain);
}

// Only fills the record; the caller has to send it with ApplyCaptureSettings.
void CBaseDevice::LoadGainBytes(bool channelGains)
{
    if (channelGains) {
        m_CapInfo.Gain[0] = static_cast<BYTE>(m_nGainR);
        m_CapInfo.Gain[1] = static_cast<BYTE>(m_nGainG);
        m_CapInfo.Gain[2] = static_cast<BYTE>(m_nGainB);
    } else {
        m_CapInfo.Gain[0] = m_CapInfo.Gain[1] = m_CapInfo.Gain[2] =
            static_cast<BYTE>(m_nGlobalGain);
    }
}

int CBaseDevice::RestoreGains()
{
    LoadGainBytes(m_nColorMode == 1);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

void CBaseDevice::SwitchGainRange(int newMode, int previousMode)
{
    // Only a move into or out of mode 1 has an effect. The two directions apply opposite contrast
    // steps, and a move between two other modes returns without sending.
    if (newMode == 1 && previousMode != 1) {
        m_ColorTone.AdjustContrast(2);
        LoadGainBytes(true);
    } else if (newMode != 1 && previousMode == 1) {
        m_ColorTone.AdjustContrast(-2);
        LoadGainBytes(false);
    } else {
        return;
    }
    ApplyCaptureSettings(m_CapInfo);
}

int CBaseDevice::GetMaxGain()
{
    return m_nMaxGain;
}

int CBaseDevice::GetMinGain()
{
    return m_nMinGain;
}

int CBaseDevice::SetTriggerMode(int flag)
{
    const bool capturing = m_bCapturing != 0;
    if (capturing) {
        // A running stream is stopped before the trigger flag changes and started again after the
        // settings have gone out. Without a capture no run command is sent at all.
        SendCommand(kSendOnly, protocol::kRunStop, protocol::kCodeApply, nullptr, 0);
    }
    if (flag != 0) {
        m_CapInfo.Control |= CAPINFO_FLAG_TRIGGER;
        ApplyCaptureSettings(m_CapInfo);
        m_bTriggerMode = 1;
    } else {
        m_CapInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_TRIGGER);
        m_bTriggerMode = 0;
        ApplyCaptureSettings(m_CapInfo);
    }
    if (capturing) {
        SendCommand(kSendOnly, protocol::kRunStream, protocol::kCodeApply, nullptr, 0);
    }
    return kOk;
}

int CBaseDevice::SoftTrigger()
{
    // Variant 1 pulses a control bit, so the settings go out twice, with the bit set and then
    // cleared. The other variants pulse the IO line instead.
    if (m_nVariant == 1) {
        m_CapInfo.Control |= CAPINFO_FLAG_SOFT_TRIGGER;
        ApplyCaptureSettings(m_CapInfo);
        m_CapInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_SOFT_TRIGGER);
        ApplyCaptureSettings(m_CapInfo);
    } else {
        SetIO(1);
        SetIO(0);
        SetIO(1);
    }
    return kOk;
}

int CBaseDevice::CapFastMode(int flag)
{
    if (m_bCapturing) {
        return kNotSupported;
    }
    if (flag != 0) {
        m_CapInfo.Control |= CAPINFO_FLAG_TRIGGER;
        ApplyCaptureSettings(m_CapInfo);
        StartFastStream(flag);
    } else {
        // Leaving reverses the order of entering: the stream ends first, then the trigger flag is
        // cleared, and the event is set last.
        SendCommand(kSendOnly, protocol::kRunStop, protocol::kCodeApply, nullptr, 0);
        ControlStream(1, 0, 0, 0);
        m_CapInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_TRIGGER);
        ApplyCaptureSettings(m_CapInfo);
        EndFastCapture();
    }
    return kOk;
}

void CBaseDevice::StartFastStream(int flag)
{
    DeviceSleep(kFastModeSettleMs);
    m_bFastCapture = flag;
    m_bFastCaptureArmed = flag;
    // Reset before the stream starts, so that a signal left by an earlier EndFastCapture does not
    // carry over into this run.
    if (m_hEvent != nullptr) {
        ResetEvent(m_hEvent);
    }
    ControlStream(1, 1, 0, 0);
    SendCommand(kSendOnly, protocol::kRunStream, protocol::kCodeApply, nullptr, 0);
}

void CBaseDevice::EndFastCapture()
{
    // Cleared before the event is set, so that a thread woken by it already finds fast capture
    // off.
    m_bFastCapture = FALSE;
    if (m_hEvent != nullptr) {
        SetEvent(m_hEvent);
    }
}

int CBaseDevice::MCResolutionShow(int on)
{
    if (m_bRecording) {
        return kCropRefused;
    }
    if (on != 0) {
        // Allocated on the first show and kept when the crop is switched off. It is sized for the
        // whole sensor plus two rows, so a later crop window needs no new buffer.
        if (m_MCBuffer.Empty() &&
            !m_MCBuffer.Allocate(static_cast<size_t>(m_nMaxHeight + 2) * m_nMaxWidth * 3)) {
            return kNoMemory;
        }
    }
    m_bMCShow = on != 0 ? TRUE : FALSE;
    return kOk;
}

int CBaseDevice::IsMCResolutionShow(int* on)
{
    if (on == nullptr) {
        return kBadArgument;
    }
    *on = m_bMCShow;
    return kOk;
}

int CBaseDevice::SetMCResolution(int x, int y, int width, int height)
{
    // The sums are widened first, because x = 10 with a width of INT_MAX would overflow an int. A
    // refused window leaves the previous one in place.
    if (m_bRecording || x < 0 || y < 0 || width <= 0 || height <= 0 ||
        static_cast<long long>(x) + width > m_nOutWidth ||
        static_cast<long long>(y) + height > m_nOutHeight) {
        return kCropRefused;
    }
    m_nMCX = x;
    m_nMCY = y;
    m_nMCWidth = width;
    m_nMCHeight = height;
    return kOk;
}

int CBaseDevice::GetMCResolution(int* x, int* y, int* width, int* height)
{
    if (x == nullptr || y == nullptr || width == nullptr || height == nullptr) {
        return kBadArgument;
    }
    *x = m_nMCX;
    *y = m_nMCY;
    *width = m_nMCWidth;
    *height = m_nMCHeight;
    return kOk;
}
