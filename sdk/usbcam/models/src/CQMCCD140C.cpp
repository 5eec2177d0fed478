// CQMCCD140C: the pair list and its senders, the capture settings, opening and reopening, gains,
// white balance, exposure timing, conversion and the operations the camera lacks.
#include "models/CQMCCD140C.h"

#include "models/ExposureConversions.h"

#include "pipeline/BayerSteps.h"
#include "protocol/FpgaBlocks.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

constexpr BYTE kCallerFlags = 0x3D; // bits 0 and 2-5 come from the caller's record
constexpr BYTE kDeviceFlags = 0xC2; // bits 1, 6 and 7 stay the device's
constexpr int kMaxLines = 65535;
// The hardware white balance: every tenth frame, from gains 32, probing red by 5 and blue by 10.
constexpr int kWbPeriod = 10;
constexpr int kWbRedProbe = 5;
constexpr int kWbBlueProbe = 10;

} // namespace

CQMCCD140C::CQMCCD140C()
{
    m_nHBlankDefault = m_nHBlank = 0;
    m_nVBlankDefault = m_nVBlank = 0;
    m_nColumnBase = 0;
    m_nRowBase = 0;
    m_nMinGain = kMinGain;
    m_nMaxGain = kMaxGain;
    m_nGainR = m_nGainG = m_nGainB = kMinGain;
    // The base's conversion reads the frames in the sensor's own order.
    SetBayerSteps(pixlynx::pipeline::BaseBayerSteps());
}

CQMCCD140C::~CQMCCD140C()
{
    // The writer calls this class's gain writes: it ends before the object is gone.
    m_Writer.Stop();
}

// ---- The pair list ---------------------------------------------------------------------------

void CQMCCD140C::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    StoreListHeader(info);
    protocol::Block block = protocol::EncodeFpgaPairSettings(m_RegisterList);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
}

void CQMCCD140C::AppendExposure(int lines)
{
    AppendEntry(lines & 0xFF, protocol::kFpgaRegExposureLow);
    AppendEntry((lines >> 8) & 0xFF, protocol::kFpgaRegExposureHigh);
}

void CQMCCD140C::AppendXOffset(int x)
{
    AppendEntry((x * 4) & 0x3F, kRegOffsetLow);
    AppendEntry(x >> 4, kRegOffsetHigh);
}

// A gain below 32 would wrap round to a high code under the XOR, so every gain is first held to
// the camera's range.
void CQMCCD140C::AppendGainEntries(int red, int green, int blue)
{
    const auto code = [](int gain) { return std::clamp(gain, kMinGain, kMaxGain) ^ kGainXor; };
    AppendEntry(code(red), kRegRed);
    AppendEntry(code(green), kRegGreen1);
    AppendEntry(code(green), kRegGreen2);
    AppendEntry(code(blue), kRegBlue);
}

void CQMCCD140C::WriteColorGains()
{
    std::lock_guard lock(CommandLock());
    ClearList();
    AppendGainEntries(m_nGainR, m_nGainG, m_nGainB);
    CloseList();
    ApplyCaptureSettings(m_CapInfo);
}

// ---- Capture settings ------------------------------------------------------------------------

int CQMCCD140C::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    const CapInfo caller = *info;
    // The request is held to the sensor before it is rounded down to multiples of 8.
    const int requestedWidth =
        static_cast<int>(std::min<DWORD>(caller.Width, static_cast<DWORD>(m_nMaxWidth)));
    const int requestedHeight =
        static_cast<int>(std::min<DWORD>(caller.Height, static_cast<DWORD>(m_nMaxHeight)));
    const int width = requestedWidth / 8 * 8;
    const int height = requestedHeight / 8 * 8;
    if (width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const bool unitTime = m_nExposureUnit == 1;

    std::unique_lock lock(CommandLock());
    bool gainChanged = m_nColorMode != 1 && caller.Gain[0] != m_CapInfo.Gain[0];
    bool exposureChanged = unitTime ? static_cast<int>(caller.Exposure) != m_nExposureTime
                                    : caller.Exposure != m_CapInfo.Exposure;
    bool offsetChanged = caller.HOff != m_CapInfo.HOff;
    if (m_bFirstApply) {
        m_bFirstApply = FALSE;
        gainChanged = exposureChanged = offsetChanged = true;
    }

    CapInfo next = m_CapInfo;
    m_nRequestedGain = m_nGlobalGain = caller.Gain[0];
    if (m_nColorMode != 1) {
        std::memcpy(next.Gain, caller.Gain, sizeof(next.Gain));
    }
    std::memcpy(next.Reserved, caller.Reserved, sizeof(next.Reserved));
    next.Control =
        static_cast<BYTE>((caller.Control & kCallerFlags) | (m_CapInfo.Control & kDeviceFlags));
    next.Buffer = caller.Buffer;
    next.Width = static_cast<DWORD>(width);
    next.Height = static_cast<DWORD>(height);
    next.HOff = std::min<DWORD>(caller.HOff, kMaxXOffset);
    next.VOff = 0;
    m_nCallerBit0 = caller.Control & CAPINFO_FLAG_DOUBLE_WINDOW;
    m_nReqWidth = requestedWidth;
    m_nReqHeight = requestedHeight;
    int lines = static_cast<int>(std::min<DWORD>(caller.Exposure, kMaxLines));
    if (unitTime) {
        lines = ExposureFromTime(static_cast<int>(caller.Exposure));
        if (exposureChanged) {
            m_nExposureTime = ExposureToTime(lines);
        }
        next.Exposure = static_cast<DWORD>(lines);
    } else {
        next.Exposure = caller.Exposure;
    }

    // A new size is taken with the capture stopped, so that the stream restarts at it; the
    // camera learns it from the list's head even when no pair changed.
    const bool sizeChanged = width != m_nOutWidth || height != m_nOutHeight;
    lock.unlock();
    const bool paused = sizeChanged && Pause();
    lock.lock();
    if (sizeChanged) {
        std::lock_guard frames(FrameLock());
        StoreOutputSize(width, height);
        m_LightAvg.ResetToNeutral();
    }
    ClearList();
    if (exposureChanged) {
        AppendExposure(lines);
    }
    if (gainChanged) {
        const bool hardware = m_nColorMode == 1;
        const int gain = next.Gain[0];
        AppendGainEntries(hardware ? m_nGainR : gain, hardware ? m_nGainG : gain,
                          hardware ? m_nGainB : gain);
    }
    if (offsetChanged) {
        AppendXOffset(static_cast<int>(next.HOff));
    }
    if (m_RegisterList.count > 0 || sizeChanged) {
        CloseList();
        ApplyCaptureSettings(next);
    } else {
        m_CapInfo = next;
    }
    lock.unlock();
    if (paused) {
        DisplayResize();
        Resume(paused);
    }
    return kOk;
}

// ---- Opening and reopening -------------------------------------------------------------------

int CQMCCD140C::Initialize(LPCWSTR /*appName*/, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    if (int result = OpenAndPrepare(handle, cameraIndex, info); result != kOk) {
        return result;
    }
    SendCommand(kSendOnly, protocol::kFpgaStreamStop, protocol::kFpgaNewWindow, nullptr, 0);
    m_bFirstApply = TRUE;
    const int result = SetCapInfo(m_hDevice, info);
    SendCommand(kSendOnly, protocol::kFpgaNewWindow, protocol::kFpgaNewWindow, nullptr, 0);
    LoadAWBPreset();
    return result;
}

void CQMCCD140C::ReopenSequence()
{
    SendCommand(kSendOnly, protocol::kFpgaNewWindow, protocol::kFpgaNewWindow, nullptr, 0);
    RestoreGains();
}

// Two lists, neither with the last pair repeated: exposure and gains, then the x offset.
int CQMCCD140C::RestoreGains()
{
    std::lock_guard lock(CommandLock());
    const bool hardware = m_nColorMode == 1;
    const int gain = m_CapInfo.Gain[0];
    ClearList();
    AppendExposure(static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, kMaxLines)));
    AppendGainEntries(hardware ? m_nGainR : gain, hardware ? m_nGainG : gain,
                      hardware ? m_nGainB : gain);
    ApplyCaptureSettings(m_CapInfo);
    ClearList();
    AppendXOffset(static_cast<int>(std::min<DWORD>(m_CapInfo.HOff, kMaxXOffset)));
    ApplyCaptureSettings(m_CapInfo);
    m_CapInfo.VOff = 0;
    return kOk;
}

int CQMCCD140C::UpdateDeviceProgram()
{
    return DownloadFirmware(ByteCounterFirmware());
}

// ---- White balance, exposure timing and conversion -------------------------------------------

bool CQMCCD140C::DoHardwareWhiteBalance(BYTE* rgb, int width, int height, int gainLimit)
{
    pixlynx::exposure::HardwareWbRules rules;
    rules.channelGainsOnly = true;
    rules.endPass = [this] { m_Writer.Request(pixlynx::models::FpgaRegisterWriter::kGains); };
    rules.period = kWbPeriod;
    rules.startGain = kMinGain;
    rules.redProbe = kWbRedProbe;
    rules.blueProbe = kWbBlueProbe;
    rules.scaledSlope = true;
    return m_Exposure.DoHardwareWhiteBalance(rgb, width, height, gainLimit, rules);
}

int CQMCCD140C::ExposureFromTime(int microseconds)
{
    return pixlynx::models::Ccd140ExposureFromTime(microseconds);
}

int CQMCCD140C::ExposureToTime(int lines)
{
    return pixlynx::models::Ccd140ExposureToTime(lines);
}

int CQMCCD140C::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved)
{
    return CBaseDevice::RawToRgb(width, height, rgb, raw, contrast, reserved);
}

int CQMCCD140C::RawFrameToRgb(int height, int width, int reserved1, int reserved2, BYTE* raw,
                              BYTE* rgb)
{
    if (raw == nullptr || rgb == nullptr) {
        return kBadArgument;
    }
    CBaseDevice::RawFrameToRgb(height, width, reserved1, reserved2, raw, rgb);
    return kOk;
}

// ---- What the camera lacks -------------------------------------------------------------------

int CQMCCD140C::SetHBlank(int /*value*/)
{
    return kOk;
}

int CQMCCD140C::SetVBlank(int /*value*/)
{
    return kOk;
}

int CQMCCD140C::SetTriggerMode(int /*flag*/)
{
    return kNotSupported;
}

int CQMCCD140C::SetTriggerDelayTime(int /*value*/)
{
    return kNotSupported;
}

int CQMCCD140C::SetCustomIO(int /*value*/)
{
    return kNotSupported;
}

int CQMCCD140C::SetTriggerSource(int /*value*/)
{
    return kNotSupported;
}

int CQMCCD140C::SetTriggerSourceTime(int /*value*/)
{
    return kNotSupported;
}

int CQMCCD140C::SetZoomMode(int /*mode*/)
{
    return kNotSupported;
}

int CQMCCD140C::CapFastMode(int /*flag*/)
{
    return kNotSupported;
}
