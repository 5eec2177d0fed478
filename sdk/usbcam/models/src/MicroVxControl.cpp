// CMicroVX1200C: the camera's auto exposure and white balance switches and the status it
// reports, the command and stream channel, trigger, exposure conversions, version, restore and
// reopen, and the hardware white balance writes.
#include "models/CMicroVX1200C.h"

#include "pixusb/PixusbIoctl.h"
#include "protocol/FpgaBlocks.h"

#include "win32/error.h"
#include "win32/ioapiset.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;
namespace mvx = pixlynx::models::mvx;

namespace {

constexpr int kMinLines = 4;
// ExposureFromTime applies both bounds, TimingExposureLines only this upper one, which fits an
// int.
constexpr long long kMaxLines = 268435455;
constexpr int kColorGainScale = 8;
constexpr int kContrastStep = 2;
constexpr size_t kVersionBytes = 4; // reply bytes 2-5

constexpr int kStatusNibbles = 6;

int ToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX));
}

// Adds the low four bits to the character 0, so 10 to 15 give the characters from colon to
// question mark, not letters: 0x0B becomes a semicolon.
char Nibble(uint32_t value)
{
    return static_cast<char>(0x30 + (value & 0x0F));
}

} // namespace

// ---- Camera auto exposure and one-push white balance ------------------------------------------

int CMicroVX1200C::SetDoAE(int on, AutoAdjustDone done, void* context)
{
    {
        // The callback is stored before the register write, so a report that follows the switch
        // finds it. The context is shared with SetDoAWB: whichever call comes last sets it for
        // both callbacks.
        std::lock_guard lock(m_ParamLock);
        m_bAutoExposure = on;
        m_pAeDone = done;
        m_pAdjustContext = context;
    }
    // The switch sits in the low bits and the target light starts at bit 8: on = 1 with light 100
    // gives 25600 + 1 = 25601.
    SetSensorRegister(kEntryAutoExposure, on | (m_nTargetLight << 8));
    return kOk;
}

int CMicroVX1200C::SetDoAWB(int on, AutoAdjustDone done, void* context)
{
    if (m_bMono != 0) {
        return kNotSupported;
    }
    // Arms ApplyReportedBalance, which ignores reports while this is 0, and restarts its count of
    // finished frames.
    m_bAWBRunning = on;
    m_nAwbFrames = 0;
    // The camera starts a one-push balance on every request; the entry then rests at 0 so that
    // later blocks do not start another.
    SetSensorRegister(kEntryOnePushBalance, 1);
    SetEntry(kEntryOnePushBalance, 0);
    std::lock_guard lock(m_ParamLock);
    m_pAwbDone = done;
    m_pAdjustContext = context;
    return kOk;
}

int CMicroVX1200C::SetAELight(int value)
{
    int flag = 0;
    {
        std::lock_guard lock(m_ParamLock);
        m_nTargetLight = value;
        flag = m_bAutoExposure;
    }
    // Rebuilds the same word as SetDoAE, so a new target leaves the switch as it was. It is
    // written also while auto exposure is off.
    return SetSensorRegister(kEntryAutoExposure, (value << 8) | (flag & 0xFFFF));
}

int CMicroVX1200C::GetAELight(int* value)
{
    if (value == nullptr) {
        return kBadArgument;
    }
    std::lock_guard lock(m_ParamLock);
    *value = m_nTargetLight;
    return kOk;
}

void CMicroVX1200C::ApplyReportedStatus(uint32_t exposure, uint32_t balance, uint32_t status,
                                        const uint32_t* globalGain)
{
    // Kept for GetDeviceVertion, which appends its low 24 bits to the version text.
    m_nStatusWord = status;
    ApplyReportedExposure(exposure, globalGain);
    ApplyReportedBalance(balance);
}

// Takes over what the camera's auto exposure chose: first the parameter entries, then the capture
// record, then the callback. The two locks are taken one after the other, never nested.
void CMicroVX1200C::ApplyReportedExposure(uint32_t exposure, const uint32_t* globalGain)
{
    AutoAdjustDone done = nullptr;
    void* context = nullptr;
    int gain = 0;
    {
        std::lock_guard lock(m_ParamLock);
        if (!m_bAutoExposure) {
            return;
        }
        // The exposure is split over two 16-bit entries and joined here for the comparison.
        const uint32_t current = m_Params[kEntryExposureLow] |
                                 (static_cast<uint32_t>(m_Params[kEntryExposureHigh]) << 16);
        bool changed = exposure != current;
        // A null pointer means the report carries no gain; the callback then gets the gain already
        // stored.
        if (globalGain != nullptr && ReportsGlobalGain() &&
            *globalGain != m_Params[kEntryGlobalGain]) {
            m_Params[kEntryGlobalGain] = static_cast<WORD>(*globalGain);
            changed = true;
        }
        // An unchanged report ends here, so the callback runs only when the exposure or the gain
        // moved.
        if (!changed) {
            return;
        }
        m_Params[kEntryExposureLow] = static_cast<WORD>(exposure & 0xFFFF);
        m_Params[kEntryExposureHigh] = static_cast<WORD>(exposure >> 16);
        gain = m_Params[kEntryGlobalGain];
        done = m_pAeDone;
        context = m_pAdjustContext;
    }
    int reported = ToInt(exposure);
    {
        std::lock_guard lock(CommandLock());
        m_CapInfo.Exposure = exposure;
        if (m_nExposureUnit == 1) {
            // With unit 1 the stored time follows the camera, and the callback gets that time
            // instead of lines.
            reported = m_nExposureTime = ExposureToTime(reported);
        }
    }
    // Called with both locks released, so the callback may use methods that take them, such as
    // GetAELight.
    if (done != nullptr) {
        done(reported, gain, context);
    }
}

void CMicroVX1200C::ApplyReportedBalance(uint32_t balance)
{
    if (m_bAWBRunning == 0) {
        return;
    }
    const bool running = (balance & protocol::kMvxBalanceRunning) != 0;
    // Only reports without the running bit count, and a running one in between does not reset the
    // count. The gains are accepted once kBalanceFrames is reached.
    if (!running) {
        ++m_nAwbFrames;
    }
    if (m_nAwbFrames < kBalanceFrames) {
        return;
    }
    // Red is in bits 16 to 30, with bit 31 masked off, and blue in the low 16 bits: 0x01200100
    // gives red 288 and blue 256.
    const int red = static_cast<int>((balance >> 16) & 0x7FFF);
    const int blue = static_cast<int>(balance & 0xFFFF);
    AutoAdjustDone done = nullptr;
    void* context = nullptr;
    int reportedRed = 0;
    int reportedBlue = 0;
    {
        std::lock_guard lock(m_ParamLock);
        if (red != m_Params[kEntryRed] || blue != m_Params[kEntryBlue]) {
            m_Params[kEntryRed] = static_cast<WORD>(red);
            m_Params[kEntryBlue] = static_cast<WORD>(blue);
            m_nGainR = red;
            m_nGainB = blue;
        }
        // Read after the update, so the callback gets the gains in force even when the report
        // changed nothing.
        reportedRed = m_nGainR;
        reportedBlue = m_nGainB;
        done = m_pAwbDone;
        context = m_pAdjustContext;
    }
    m_nAwbFrames = 0;
    m_bAWBRunning = running ? 1 : 0;
    if (done != nullptr) {
        done(reportedRed, reportedBlue, context);
    }
}

// ---- Command and stream channel ---------------------------------------------------------------

bool CMicroVX1200C::StreamsFullFrame() const
{
    return StreamsFullFrameAt(m_nOutWidth);
}

// True when the camera must send the wide frame that is later reduced to the output width. YUV at
// the same width is streamed at the output size. The width is a parameter because ControlStream
// asks about the size it was passed, not the stored one.
bool CMicroVX1200C::StreamsFullFrameAt(int width) const
{
    return (m_nColorMode == kFormatRgb || m_nColorMode == kFormatRaw8) &&
           width == mvx::kWideOutputWidth;
}

int CMicroVX1200C::StreamWidth() const
{
    return StreamsFullFrame() ? mvx::kWideStreamWidth : m_nOutWidth;
}

int CMicroVX1200C::StreamHeight() const
{
    return StreamsFullFrame() ? mvx::kWideStreamHeight : m_nOutHeight;
}

int CMicroVX1200C::SendCommand(int type, int runState, int code, BYTE* buffer, int size)
{
    std::lock_guard lock(CommandLock());
    // The run state persists in m_ControlCode, so later commands sent with kKeepTemplate repeat
    // it. The block is encoded afterwards and therefore carries the new state and the current
    // stream size.
    if (runState != kKeepTemplate) {
        m_ControlCode = static_cast<uint8_t>(runState);
    }
    protocol::Block block = protocol::EncodeFpgaControl(
        m_ControlCode, static_cast<uint16_t>(StreamWidth()), static_cast<uint16_t>(StreamHeight()));
    if (type == kSendAndRead) {
        if (buffer == nullptr || size < 1) {
            return 0;
        }
        // With kKeepTemplate as code the caller's buffer is both the request and the place for the
        // reply; with another code the encoded block is sent and the buffer only receives.
        const bool own = code == kKeepTemplate;
        return WriteAndRead(own ? buffer : block.data(),
                            own ? static_cast<DWORD>(size) : COMMAND_BLOCK_SIZE, buffer, size);
    }
    if (type == kSendOnly) {
        // A caller's buffer replaces the encoded block; without one the block itself goes out, as
        // SendStreamCommand relies on.
        const bool own = buffer != nullptr && size >= 1;
        return CBaseDevice::SendCommand(kSendOnly, kKeepTemplate, kKeepTemplate,
                                        own ? buffer : block.data(),
                                        own ? size : static_cast<int>(block.size()));
    }
    return type - kSendOnly;
}

void CMicroVX1200C::SendStreamCommand(uint8_t command)
{
    SendCommand(kSendOnly, command, kKeepTemplate, nullptr, 0);
}

// Kind 2 manages the ring, kind 1 switches the stream through the driver, and other kinds go to
// the base class unchanged.
DWORD CMicroVX1200C::ControlStream(int kind, int value, int a, int b)
{
    if (kind == 2) {
        // The ring of the 4000 x 3000 stream holds its frames; it counts as the output size's.
        const bool full = StreamsFullFrameAt(a);
        const DWORD result = CQMU31400CII::ControlStream(
            kind, value, full ? mvx::kWideStreamWidth : a, full ? mvx::kWideStreamHeight : b);
        if (full && m_nRingWidth == mvx::kWideStreamWidth) {
            m_nRingWidth = a;
            m_nRingHeight = b;
        }
        return result;
    }
    if (kind != 1) {
        return CQMU31400CII::ControlStream(kind, value, a, b);
    }
    // The ring is fitted to the output before the driver is asked to start.
    if (value == 1) {
        FitRingToOutput();
    }
    // Cleared first because the result is read from GetLastError and a successful call need not
    // reset an older error.
    SetLastError(ERROR_SUCCESS);
    PixusbStreamRequest request{};
    request.mode = static_cast<UINT32>(value);
    // Bytes per line from bits per sample: 8 bits at 4000 columns and 16 bits at 2000 columns both
    // give 4000. The product is formed in 64 bits.
    request.lineBytes =
        static_cast<UINT32>(static_cast<long long>(m_nBitsPerSample) * StreamWidth() / 8);
    request.lines = static_cast<UINT32>(StreamHeight());
    request.bitsPerPixel = static_cast<UINT32>(m_nBitsPerSample);
    request.waitMode = static_cast<UINT32>(a);
    DWORD bytes = 0;
    ::DeviceIoControl(m_hDevice, IOCTL_PIXUSB_STREAM, &request, sizeof(request), nullptr, 0, &bytes,
                      nullptr);
    return GetLastError();
}

// ---- Trigger --------------------------------------------------------------------------------

int CMicroVX1200C::SetTriggerMode(int flag)
{
    const bool capturing = m_bCapturing != 0;
    // The mode register is changed with the stream stopped; the start command follows only if
    // capture was running on entry.
    if (capturing) {
        SendStreamCommand(protocol::kMicroVxStreamStop);
    }
    {
        std::lock_guard lock(CommandLock());
        if (flag != 0) {
            m_CapInfo.Control |= CAPINFO_FLAG_TRIGGER;
        } else {
            m_CapInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_TRIGGER);
        }
        m_bTriggerMode = flag != 0 ? 1 : 0;
    }
    SetSensorRegister(kEntryStreamMode,
                      flag != 0 ? protocol::kMvxModeTrigger : protocol::kMvxModeFreeRun);
    if (capturing) {
        SendStreamCommand(protocol::kMicroVxStreamStart);
    }
    return kOk;
}

int CMicroVX1200C::CapFastMode(int flag)
{
    // Fast mode is refused during normal capture, and this check also applies to switching it off.
    if (m_bCapturing) {
        return kNotSupported;
    }
    if (flag != 0) {
        {
            std::lock_guard lock(CommandLock());
            m_CapInfo.Control |= CAPINFO_FLAG_TRIGGER;
        }
        StartFastStream(flag);
    } else {
        // Teardown order: the camera stops sending, the driver's stream is switched off, and only
        // then are the trigger flag and the fast capture state cleared.
        SendStreamCommand(protocol::kMicroVxStreamStop);
        ControlStream(1, 0, 0, 0);
        {
            std::lock_guard lock(CommandLock());
            m_CapInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_TRIGGER);
        }
        m_bFastCaptureArmed = FALSE;
        EndFastCapture();
    }
    return kOk;
}

// ---- Exposure, version, restore -------------------------------------------------------------

int CMicroVX1200C::ExposureFromTime(int microseconds)
{
    const long long time = std::max(microseconds, 0);
    // A line lasts 768 / 72 microseconds, and adding half the divisor rounds to the nearest line:
    // 1000 gives 144768 / 1536 = 94. The sum needs 64 bits, and a time of 0 still yields the
    // minimum of 4 lines.
    const long long lines = (time * 72 * 2 + 768) / (768 * 2);
    return static_cast<int>(std::clamp<long long>(lines, kMinLines, kMaxLines));
}

int CMicroVX1200C::TimingExposureLines() const
{
    // The record holds an unsigned value, so it is capped before the cast to int.
    return static_cast<int>(std::min<long long>(m_CapInfo.Exposure, kMaxLines));
}

int CMicroVX1200C::ExposureToTime(int lines)
{
    const long long count = std::max(lines, 0);
    // The inverse of ExposureFromTime, also rounded to nearest: 94 lines give 144456 / 144 = 1003.
    return ToInt((count * 768 * 2 + 72) / (72 * 2));
}

// Writes 14 characters, eight from the version bytes and six from the status word, and adds no
// terminating zero; the caller's buffer must have room for them.
int CMicroVX1200C::GetDeviceVertion(char* version)
{
    if (version == nullptr) {
        return kBadArgument;
    }
    const bool paused = Pause();
    protocol::Block reply{};
    const int answered = SendCommand(kSendAndRead, protocol::kMicroVxVersion, 0, reply.data(),
                                     static_cast<int>(reply.size()));
    // Resumed before the answer is checked, so a failed read does not leave the stream paused.
    Resume(paused);
    if (answered == 0) {
        return kBadArgument;
    }
    size_t out = 0;
    for (size_t i = 0; i < kVersionBytes; ++i) {
        const BYTE value = reply[protocol::MICROVX_VERSION_OFFSET + i];
        // High half first: a byte 0x25 is written as the characters 2 and 5.
        version[out++] = Nibble(value >> 4);
        version[out++] = Nibble(value);
    }
    const uint32_t status = m_nStatusWord;
    // Runs from bits 20-23 down to bits 0-3, so the most significant digit comes first.
    for (int shift = (kStatusNibbles - 1) * 4; shift >= 0; shift -= 4) {
        version[out++] = Nibble(status >> shift);
    }
    return kOk;
}

int CMicroVX1200C::RestoreGains()
{
    CapInfo stored{};
    {
        std::lock_guard lock(CommandLock());
        // Copied under the lock and applied after its release, since ApplyCaptureSettings takes
        // the same lock to store the record.
        stored = m_CapInfo;
    }
    ApplyCaptureSettings(stored);
    if (m_bTriggerMode != 0 || m_bFastCapture) {
        SendTriggerTiming();
    }
    return kOk;
}

int CMicroVX1200C::OnDeviceArrived(const std::wstring& instanceId, const std::wstring& path)
{
    // The class is named explicitly, so its version runs whatever other base classes override.
    return CQM300C_FPGA::OnDeviceArrived(instanceId, path);
}

void CMicroVX1200C::ReopenSequence()
{
    RestoreGains();
}

// ---- Hardware white balance -----------------------------------------------------------------

void CMicroVX1200C::WriteColorGains()
{
    {
        // The balance's gain writer runs this on its own thread.
        std::lock_guard lock(m_ParamLock);
        // The entries carry eight times the stored gains: a gain of 100 is written as 800.
        m_Params[kEntryRed] = static_cast<WORD>(kColorGainScale * m_nGainR);
        m_Params[kEntryBlue] = static_cast<WORD>(kColorGainScale * m_nGainB);
    }
    // Sent after the lock is released, with both entries already updated.
    SendParamBlock();
}

// Acts only when the format crosses into or out of YUV; the contrast step added on entry is taken
// back on leaving.
void CMicroVX1200C::SwitchGainRange(int newMode, int previousMode)
{
    if (newMode == kFormatYuv && previousMode != kFormatYuv) {
        m_ColorTone.AdjustContrast(kContrastStep);
        WriteColorGains();
    } else if (newMode != kFormatYuv && previousMode == kFormatYuv) {
        m_ColorTone.AdjustContrast(-kContrastStep);
        int gain = 0;
        {
            std::lock_guard lock(CommandLock());
            // Outside YUV, red and blue both take the record's first gain instead of the balance
            // gains. Both entries are set before the single block is sent.
            gain = m_CapInfo.Gain[0];
        }
        SetEntry(kEntryRed, gain);
        SetEntry(kEntryBlue, gain);
        SendParamBlock();
    }
}
