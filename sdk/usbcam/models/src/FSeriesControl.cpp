// CQMF1400CF: trigger and fast mode, the trigger timing, the colour-type switch and the hardware
// white balance by sensor gains.
#include "models/CQMF1400CF.h"

#include "device/DeviceHooks.h"
#include "device/DeviceInterfaces.h"
#include "protocol/FpgaWideBlocks.h"

#include <algorithm>
#include <cstdint>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Switches the trigger and fast modes, keeps the trigger timing in step with them, swaps between
// separate and uniform colour gains, and brings a lost camera back. Delay, debounce and exposure
// travel together in one timing block, so a change to the delay or debounce stores its clocks and
// then resends the whole block. m_CapInfo, the stored clocks and the register list are shared
// state, changed under the command lock. Reconnection replays that stored state to the newly
// opened device before capture restarts.
constexpr int kWbStartGain = 16;
constexpr int kWbPeriod = 10;
constexpr int kWbProbe = 4;
constexpr int kWbCentreWidth = 1024;
constexpr int kWbCentreHeight = 768;

uint32_t Clocks(long long value)
{
    // Saturates instead of wrapping: a negative value becomes 0 and 5000000000 becomes 4294967295.
    return static_cast<uint32_t>(std::clamp<long long>(value, 0, UINT32_MAX));
}

} // namespace

int CQMF1400CF::SetTriggerMode(int flag)
{
    // Taken once, so that the start command at the end matches the stop command here even if the
    // flag changes in between.
    const bool viewing = m_bCapturing != 0;
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaNewWindow, nullptr, 0);
    }
    {
        // The control flag and m_bTriggerMode change under one lock, so another holder of the lock
        // finds them in agreement. The scope ends before the timing is resent, because
        // SendTriggerTiming pauses first and locks afterwards.
        std::lock_guard lock(CommandLock());
        if (flag != 0) {
            m_CapInfo.Control |= CAPINFO_FLAG_TRIGGER;
        } else {
            m_CapInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_TRIGGER);
        }
        ApplyCaptureSettings(m_CapInfo);
        m_bTriggerMode = flag != 0 ? 1 : 0;
    }
    if (ModeSwitchSendsTiming()) {
        ResendTimingIfArmed();
    }
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStart, protocol::kFpgaNewWindow, nullptr, 0);
    }
    return kOk;
}

int CQMF1400CF::CapFastMode(int flag)
{
    const int result = CBaseDevice::CapFastMode(flag);
    // The timing follows only a switch that the base class accepted.
    if (result == kOk && ModeSwitchSendsTiming()) {
        ResendTimingIfArmed();
    }
    return result;
}

int CQMF1400CF::SetTriggerDelayTime(int milliseconds)
{
    if (milliseconds < 0) {
        return kBadArgument;
    }
    {
        std::lock_guard lock(CommandLock());
        // The product is formed in 64 bits and then limited, so a long delay ends at the largest
        // 32-bit count instead of overflowing.
        m_nTriggerDelay = Clocks(static_cast<long long>(milliseconds) * DelayClocks());
    }
    SendTriggerTiming();
    return kOk;
}

int CQMF1400CF::SetEliminationBuffetingTime(int milliseconds)
{
    if (milliseconds < 0) {
        return kBadArgument;
    }
    {
        std::lock_guard lock(CommandLock());
        m_nDebounceTime = Clocks(static_cast<long long>(milliseconds) * DebounceClocks());
    }
    SendTriggerTiming();
    return kOk;
}

void CQMF1400CF::SendTriggerTiming()
{
    // Pause comes before the lock and Resume after its release. The value from Pause has to reach
    // Resume, which uses it to tell whether there is anything to undo.
    const bool paused = Pause();
    {
        std::lock_guard lock(CommandLock());
        const int lines = TimingExposureLines();
        // Delay and debounce are stored as clocks already and are only range-limited here. The
        // exposure is worked out afresh on each call, from lines to time to clocks, so the block
        // carries the current exposure.
        const protocol::FpgaTriggerTiming timing{
            Clocks(m_nTriggerDelay), Clocks(m_nDebounceTime),
            Clocks(static_cast<long long>(ExposureToTime(lines)) * kExposureClocks)};
        protocol::Block block = protocol::EncodeFpgaTriggerTiming(timing);
        SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                    static_cast<int>(block.size()));
    }
    Resume(paused);
}

int CQMF1400CF::TimingExposureLines() const
{
    return static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, 65535));
}

void CQMF1400CF::ResendTimingIfArmed()
{
    // Without trigger or fast capture nothing is sent; the stored clocks wait for the next armed
    // switch.
    if (m_bTriggerMode != 0 || m_bFastCapture) {
        SendTriggerTiming();
    }
}

void CQMF1400CF::SwitchGainRange(int newMode, int previousMode)
{
    // Acts only on entering or leaving colour mode 1. The contrast steps of +2 and -2 cancel out
    // over a round trip, so a repeated call with the same mode must not reach them.
    if (newMode == 1 && previousMode != 1) {
        m_ColorTone.AdjustContrast(2);
        WriteColorGains();
    } else if (newMode != 1 && previousMode == 1) {
        m_ColorTone.AdjustContrast(-2);
        std::lock_guard lock(CommandLock());
        // One gain code goes to all three channels and replaces the separate colour gains.
        const int gain = GainCode(m_CapInfo);
        ClearList();
        AppendGainPairs(gain, gain, gain);
        CloseList();
        ApplyCaptureSettings(m_CapInfo);
    }
}

void CQMF1400CF::WriteColorGains()
{
    // The lock is held from ClearList to ApplyCaptureSettings, so no other holder can add to the
    // register list while it is being built and applied.
    std::lock_guard lock(CommandLock());
    ClearList();
    AppendGainPairs(m_nGainR, m_nGainG, m_nGainB);
    CloseList();
    ApplyCaptureSettings(m_CapInfo);
}

bool CQMF1400CF::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit)
{
    pixlynx::exposure::HardwareWbRules rules;
    rules.channelGainsOnly = true;
    rules.period = kWbPeriod;
    rules.startGain = kWbStartGain;
    rules.redProbe = rules.blueProbe = kWbProbe;
    rules.scaledSlope = true;
    rules.centreWidth = kWbCentreWidth;
    rules.centreHeight = kWbCentreHeight;
    // Runs as a callback of the white balance and asks the writer for a gain update instead of
    // building the register list here.
    rules.endPass = [this] { m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kGains); };
    return m_Exposure.DoHardwareWhiteBalance(rgb, width, height, gainLimit, rules);
}

int CQMF1400CF::UpdateDeviceProgram()
{
    return DownloadFirmware(ByteCounterFirmware());
}

// ---- Reconnection ------------------------------------------------------------------------------

int CQMF1400CF::OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path)
{
    // Only a camera marked as lost takes a device back, and only one with the same instance id.
    // Arrivals of other cameras end here with nothing changed.
    if (!m_bLost || !SameInstanceId(m_strInstanceId, instanceId)) {
        return kBadArgument;
    }
    HANDLE device = OpenCameraInterface(path);
    if (device == INVALID_HANDLE_VALUE) {
        return kNoCamera;
    }
    {
        std::lock_guard lock(CommandLock());
        m_hDevice = device;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaNewWindow, nullptr, 0);
    // The last output size is used only if the ring was sized for it and both sides are positive;
    // otherwise the stream is opened for the largest picture.
    const bool current = m_bRingAtCurrentSize && m_nOutWidth > 0 && m_nOutHeight > 0;
    ControlStream(2, 1, current ? m_nOutWidth : m_nMaxWidth, current ? m_nOutHeight : m_nMaxHeight);
    DeviceSleep(ReopenSettleMs());
    RestoreGains();
    // Back before the capture restarts: a capture thread ends at once while its camera is lost.
    m_bLost = FALSE;
    if (m_bViewing || m_bFastCapture) {
        StartCapture(m_hDevice);
    }
    return kOk;
}

int CQMF1400CF::RestoreGains()
{
    DeviceSleep(kRestoreSettleMs);
    int x = 0;
    int y = 0;
    int lines = 0;
    {
        std::lock_guard lock(CommandLock());
        // Capped to fit an int and rounded down to an even position, so 7 becomes 6. ChooseReadOut
        // gets pointers and may move the position further before WriteWindow uses it.
        x = static_cast<int>(std::min<DWORD>(m_CapInfo.HOff, 0x7FFFFFFE)) & ~1;
        y = static_cast<int>(std::min<DWORD>(m_CapInfo.VOff, 0x7FFFFFFE)) & ~1;
        ChooseReadOut(m_nCallerBit0 != 0, &x, &y);
        lines = static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, 65535));
    }
    WriteWindow(x, y);
    {
        std::lock_guard lock(CommandLock());
        // Only colour mode 1 has separate channel gains to restore; the other modes put the global
        // gain on all three.
        const bool hardware = m_nColorMode == 1;
        ClearList();
        // The exposure has to be added after ClearList and before CloseList, so that it goes out
        // in the same list as the gains.
        m_RegisterList.entries[m_RegisterList.count++] = {static_cast<uint16_t>(lines),
                                                          kRegCoarseExposure};
        AppendGainPairs(hardware ? m_nGainR : m_nGlobalGain, hardware ? m_nGainG : m_nGlobalGain,
                        hardware ? m_nGainB : m_nGlobalGain);
        CloseList();
        ApplyCaptureSettings(m_CapInfo);
    }
    SetHBlank(m_nHBlank);
    SetVBlank(m_nVBlank);
    ResendTimingIfArmed();
    return kOk;
}
