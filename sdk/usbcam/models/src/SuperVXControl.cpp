// The VX-series sensor control: the wide list without the F-series' window announcement, the
// window, exposure and gain pairs of the VX sensor, its exposure conversions and triggering.
#include "models/CSuperVX500.h"

#include "device/DeviceHooks.h"
#include "protocol/ByteOrder.h"
#include "protocol/FpgaBlocks.h"
#include "protocol/FpgaWideBlocks.h"

#include <algorithm>
#include <climits>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;

namespace {

// Builds lists of register pairs and sends them together with the capture settings. A change
// starts with ClearList, adds pairs through AppendPair in the order they should go out, and ends
// in ApplyCaptureSettings, with CommandLock held throughout because the list is shared.
// AppendGainPairs and the exposure functions only add pairs, so their caller must clear and send.
// RestoreGains runs the full sequence of window, exposure, gain, trigger and contrast; the last
// two also send blocks of their own.
constexpr int kFrameLengthUnit = 72;
constexpr int kMinGainCode = 8;
constexpr int kMaxGainCode = 63;
constexpr int kGainBase = 112;
constexpr int kSensorFlagRegister = 0xFFFF;
constexpr DWORD kControlSettleMs = 100;
constexpr uint8_t kTriggerTimingCode = 0x0B;
constexpr size_t kTimingDelay = 1;
constexpr size_t kTimingDebounce = 5;
constexpr size_t kTimingArmed = 9;
constexpr uint8_t kParameterCode = 0x27;
constexpr size_t kParameterWord = 4;
constexpr uint16_t kParameterValue = 32;

// Saturates instead of wrapping: -5 becomes 0 and 70000 becomes 65535.
uint16_t Word(long long value)
{
    return static_cast<uint16_t>(std::clamp<long long>(value, 0, 0xFFFF));
}

} // namespace

void CSuperVX500::ApplyCaptureSettings(CapInfo info)
{
    // Callers such as SetSensorRegister already hold this lock, so it has to stay recursive.
    std::lock_guard lock(CommandLock());
    m_RegisterList.height = static_cast<uint16_t>(info.Height);
    m_RegisterList.width = static_cast<uint16_t>(info.Width);
    m_RegisterList.flags = info.Control;
    // The sensor reads the counted pairs only: nothing of an earlier list travels after them.
    std::fill(m_RegisterList.entries.begin() + m_RegisterList.count, m_RegisterList.entries.end(),
              protocol::FpgaRegisterEntry{});
    m_CapInfo = info;
    m_nPixelCount = static_cast<int>(info.Width * info.Height);
    const protocol::Block block = protocol::EncodeFpgaWideSettings(m_RegisterList);
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, const_cast<BYTE*>(block.data()),
                static_cast<int>(block.size()));
}

// A pair beyond kMaxRegisterPairs is dropped without notice, so callers must keep their lists
// within the limit. The lock must already be held.
void CSuperVX500::AppendPair(int value, int reg)
{
    if (m_RegisterList.count < kMaxRegisterPairs) {
        m_RegisterList.entries[m_RegisterList.count++] = {Word(value), static_cast<uint16_t>(reg)};
    }
}

int CSuperVX500::SetSensorRegister(int reg, int value)
{
    // 0xFFFF does not name a register here: the value goes straight into the command, and the
    // register list stays as it is.
    if (reg == kSensorFlagRegister) {
        SendCommand(kSendOnly, value, 0, nullptr, 0);
        return kOk;
    }
    std::lock_guard lock(CommandLock());
    ClearList();
    AppendPair(value, reg);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

// Sends all pairs in one list. A single pair goes through SetSensorRegister, so 0xFFFF has its
// special meaning only when count is 1. A count of 0 is accepted even with null arrays and still
// sends the capture settings.
int CSuperVX500::Write_Register(const WORD* registers, const WORD* values, int count, int /*flag*/)
{
    if (count < 0 || count > kMaxRegisterPairs ||
        (count > 0 && (registers == nullptr || values == nullptr))) {
        return kNotSupported;
    }
    if (count == 1) {
        return SetSensorRegister(registers[0], values[0]);
    }
    std::lock_guard lock(CommandLock());
    ClearList();
    for (int i = 0; i < count; ++i) {
        AppendPair(values[i], registers[i]);
    }
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

// With an output width of 1280, a column unit of 2 and an overhead of 80, the unit is (640 + 80) /
// 72 = 10. The floor of 1 protects the division in ExposureFromTime.
long long CSuperVX500::LineUnit() const
{
    const long long unit =
        (static_cast<long long>(m_nOutWidth) / m_nColumnUnit + m_nLineOverhead) / kFrameLengthUnit;
    return std::max<long long>(unit, 1);
}

int CSuperVX500::ExposureToTime(int lines)
{
    return static_cast<int>(std::clamp<long long>(lines * LineUnit(), INT_MIN, INT_MAX));
}

// The division drops the remainder: with a line unit of 10, 105 gives 10 lines, which convert back
// to 100.
int CSuperVX500::ExposureFromTime(int microseconds)
{
    return static_cast<int>(microseconds / LineUnit());
}

void CSuperVX500::SetControlFlags(uint16_t flags)
{
    m_nControlFlags = flags;
}

void CSuperVX500::ProgramWindow(int x, int y)
{
    const bool skip = SkipReadOut();
    const int w = m_nOutWidth;
    const int h = m_nOutHeight;
    const int columns = 2 * m_nColumnUnit;
    // Clearing the lowest bit makes the start even. With a column unit of 2, x = 100 gives 100 / 4
    // = 25, then 24; a width of 640 without skipping ends at 24 + 160 - 1 = 183, and the pair
    // below packs both as 0xB718.
    const int start = (x / columns) & ~1;
    const int end = start + (skip ? w / m_nColumnUnit : w / columns) - 1;
    const int yEnd = y + (skip ? 2 : 1) * h - 1;
    std::lock_guard lock(CommandLock());
    if (skip) {
        m_nControlFlags |= kControlSkip;
    } else {
        m_nControlFlags &= static_cast<uint16_t>(~kControlSkip);
    }
    ClearList();
    // The control register comes first with the sequencer bit clear and last with it set, so the
    // window registers between them are written while the bit is off. Keep these two at the ends
    // of the list.
    AppendPair(m_nControlFlags & ~kControlSequencer, kRegControl);
    AppendPair((start & 0xFF) | ((end & 0xFF) << 8), kRegXWindow);
    AppendPair(y, kRegYStart);
    AppendPair(yEnd, kRegYEnd);
    AppendPair(skip ? kReadOutSkip : kReadOutNormal, kRegReadOut);
    AppendPair(FrameLength(), kRegFrameLength);
    AppendPair(m_nControlFlags | kControlSequencer, kRegControl);
    ApplyCaptureSettings(m_CapInfo);
}

// Green alone sets the gain; red and blue are ignored. Green 20 gives 2 * 20 + 112 = 152, and the
// limits give 128 to 238.
void CSuperVX500::AppendGainPairs(int /*red*/, int green, int /*blue*/)
{
    AppendPair(2 * std::clamp(green, kMinGainCode, kMaxGainCode) + kGainBase, kRegGain);
}

void CSuperVX500::AppendExposurePairs(const CapInfo& caller)
{
    if (m_nExposureUnit == 1) {
        AppendExposureTime(caller.Exposure);
    } else {
        // The lines come from m_CapInfo rather than from caller, so the stored exposure must be
        // current by this point.
        AppendExposureTime(
            ExposureToTime(static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, INT_MAX))));
    }
}

void CSuperVX500::AppendExposureTime(long long t)
{
    t = std::clamp<long long>(t, 0, INT_MAX);
    m_nExposureTime = static_cast<int>(t);
    // Adding one avoids a division by zero and keeps the exposure written below under
    // kExposureStep. If the step were 1000, t = 2500 would give a multiplier of 3, a multiplier
    // register of 216 and an exposure of 833.
    const long long multiplier = t / kExposureStep + 1;
    AppendPair(FrameLength(), kRegFrameLength);
    AppendPair(static_cast<int>(std::min<long long>(multiplier * kFrameLengthUnit, 0xFFFF)),
               kRegExposureMultiplier);
    AppendPair(static_cast<int>(t / multiplier), kRegExposure);
}

int CSuperVX500::RestoreGains()
{
    int x = 0;
    int y = 0;
    {
        std::lock_guard lock(CommandLock());
        x = EvenOffset(m_CapInfo.HOff);
        y = EvenOffset(m_CapInfo.VOff);
        ChooseReadOut(m_nCallerBit0 != 0, &x, &y);
    }
    // Runs outside the lock scopes and sends a list of its own, so exposure and gain need a fresh
    // list afterwards.
    ProgramWindow(x, y);
    {
        std::lock_guard lock(CommandLock());
        ClearList();
        AppendExposureTime(
            m_nExposureUnit == 1
                ? m_nExposureTime
                : ExposureToTime(static_cast<int>(std::min<DWORD>(m_CapInfo.Exposure, INT_MAX))));
        // Gain[0] goes in the green position because AppendGainPairs reads no other.
        AppendGainPairs(0, m_CapInfo.Gain[0], 0);
        ApplyCaptureSettings(m_CapInfo);
    }
    SetTriggerMode(m_bTriggerMode);
    SetContrastValue(m_ColorTone.Contrast());
    return kOk;
}

int CSuperVX500::Initialize(LPCWSTR appName, int* cameraIndex, CapInfo* info, HANDLE* handle)
{
    const int result = CQMU31400C::Initialize(appName, cameraIndex, info, handle);
    if (result == kOk) {
        SetContrastValue(m_ColorTone.Contrast());
    }
    return result;
}

// The tone state keeps the contrast and builds the luma curve of knee (8 v - 1) mod 256 from it
// (colour mode 0: no offset).
void CSuperVX500::ResetParameterBlock()
{
    // Leaves a single non-zero word, which SetContrastValue writes again before each send.
    m_ParameterBlock.fill(0);
    protocol::PutU16(m_ParameterBlock.data(), kParameterWord, kParameterValue);
}

// The value reaches the tone state only; the block sent does not depend on it. The parameter bytes
// sit one place behind the code, so their word at 4 lands at 5. They are copied under the lock and
// sent after it is released.
int CSuperVX500::SetContrastValue(int value)
{
    m_ColorTone.SetContrastValue(value, 0);
    protocol::Block block{};
    {
        std::lock_guard lock(CommandLock());
        protocol::PutU16(m_ParameterBlock.data(), kParameterWord, kParameterValue);
        block[0] = kParameterCode;
        std::copy(m_ParameterBlock.begin(), m_ParameterBlock.end(), block.begin() + 1);
    }
    SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                static_cast<int>(block.size()));
    return kOk;
}

void CSuperVX500::SendTriggerTiming()
{
    const bool paused = Pause();
    {
        std::lock_guard lock(CommandLock());
        protocol::Block block{};
        block[0] = kTriggerTimingCode;
        protocol::PutU32(
            block.data(), kTimingDelay,
            static_cast<uint32_t>(std::clamp<long long>(m_nTriggerDelay, 0, UINT32_MAX)));
        protocol::PutU32(
            block.data(), kTimingDebounce,
            static_cast<uint32_t>(std::clamp<long long>(m_nDebounceTime, 0, UINT32_MAX)));
        // Fast capture arms the timing even when trigger mode is off.
        block[kTimingArmed] = (m_bTriggerMode != 0 || m_bFastCapture) ? 1 : 0;
        SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate, block.data(),
                    static_cast<int>(block.size()));
    }
    Resume(paused);
}

int CSuperVX500::SetTriggerMode(int flag)
{
    // Read once, so the stop and start below stay paired.
    const bool viewing = m_bViewing != 0;
    {
        std::lock_guard lock(CommandLock());
        if (flag != 0) {
            m_nControlFlags |= kControlTrigger;
        } else {
            m_nControlFlags &= static_cast<uint16_t>(~kControlTrigger);
        }
    }
    SetSensorRegister(kRegControl, m_nControlFlags);
    DeviceSleep(kControlSettleMs);
    SetSensorRegister(kRegControl, m_nControlFlags);
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStop, kKeepTemplate, nullptr, 0);
    }
    // Must be set before SendTriggerTiming, which reads it for the armed byte.
    m_bTriggerMode = flag != 0 ? 1 : 0;
    DeviceSleep(kControlSettleMs);
    SendTriggerTiming();
    if (viewing) {
        SendCommand(kSendOnly, protocol::kFpgaStreamStart, kKeepTemplate, nullptr, 0);
    }
    return kOk;
}

int CSuperVX500::CapFastMode(int /*flag*/)
{
    return kOk;
}

int CSuperVX500::SetHBlank(int /*value*/)
{
    return kNotSupported;
}

int CSuperVX500::SetVBlank(int /*value*/)
{
    return kNotSupported;
}
