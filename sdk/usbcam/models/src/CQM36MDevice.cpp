// CQM36MDevice: the 36-series settings record, capture settings, blanking, trigger and
// exposure conversion.
#include "models/CQM36MDevice.h"

#include "models/ExposureConversions.h"
#include "models/SensorGain.h"

#include "protocol/BlockCodec.h"
#include "protocol/ByteOrder.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace protocol = pixlynx::protocol;
namespace models = pixlynx::models;

namespace {

// Builds the settings record of a 36-series camera and sends it whole with each change. SetCapInfo
// checks the caller's record, merges it with the stored one and hands it to ApplyWindow, or to
// RestartWithWindow when the size changes during a capture. Both end in ApplyCaptureSettings,
// which limits the values, fills m_Record and sends it through the template. The small setters
// change one stored value and send again from m_CapInfo. Exposure depends on line length, so
// output size and blanking must be up to date before a time is converted.
constexpr int kHBlankDefault = 100;
constexpr int kVBlankDefault = 45;
constexpr int kHBlankMin = 100;
constexpr int kVBlankMin = 45;
constexpr int kBlankMax = 1023;
// Lines shorter than this are sent with the blanking that makes them this long.
constexpr int kMinLineLength = 660;
constexpr int kTriggerCheckMax = 1000;
constexpr BYTE kFlagTriggerSource = 0x08;
// Flags the device keeps over a caller's record: trigger, HDR, trigger source.
constexpr BYTE kKeptFlags = CAPINFO_FLAG_TRIGGER | CAPINFO_FLAG_BIT2 | kFlagTriggerSource;
// With HDR on the sensor refuses these exposures; they become kHdrLines.
constexpr DWORD kHdrFirst = 512;
constexpr DWORD kHdrLast = 524;
constexpr DWORD kHdrLines = 511;
constexpr DWORD kMinLines = 2;
constexpr int kMaxFrameTime = 65535;

uint32_t LimitedOffset(DWORD offset, int maximum, int size)
{
    // With a maximum of 1280 and a size of 1000 the limit is 280, so an offset of 500 becomes 280.
    // A size above the maximum gives 0 instead of a negative limit.
    const int limit = std::max(0, maximum - size);
    return static_cast<uint32_t>(std::min<DWORD>(offset, static_cast<DWORD>(limit)));
}

} // namespace

CQM36MDevice::CQM36MDevice()
{
    m_nHBlankDefault = m_nHBlank = kHBlankDefault;
    m_nVBlankDefault = m_nVBlank = kVBlankDefault;
    m_nMirrorRight = 1;
    m_nMirrorLeft = m_nMirrorTop = m_nMirrorBottom = 0;
}

CQM36MDevice::~CQM36MDevice() = default;

int CQM36MDevice::EffectiveHBlank() const
{
    // A stored blanking of 0 stands for the default, so the line length and the record do not use
    // 0 unless the default itself is 0.
    return m_nHBlank != 0 ? m_nHBlank : m_nHBlankDefault;
}

int CQM36MDevice::EffectiveVBlank() const
{
    return m_nVBlank != 0 ? m_nVBlank : m_nVBlankDefault;
}

int CQM36MDevice::LineLength() const
{
    return EffectiveHBlank() + m_nOutWidth;
}

int CQM36MDevice::FrameTimeMs(int lines) const
{
    return models::Series36FrameTimeMs(lines, LineLength(), EffectiveVBlank() + m_nOutHeight);
}

int CQM36MDevice::ExposureFromTime(int microseconds)
{
    return models::Series36ExposureFromTime(microseconds, LineLength());
}

int CQM36MDevice::ExposureToTime(int lines)
{
    return models::Series36ExposureToTime(lines, LineLength());
}

DWORD CQM36MDevice::LimitedForHdr(DWORD lines) const
{
    // 520 lines become 511, while 525 pass unchanged.
    return m_bHDR != 0 && lines >= kHdrFirst && lines <= kHdrLast ? kHdrLines : lines;
}

void CQM36MDevice::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    // The first apply puts both blankings back to their defaults, so values set earlier are lost.
    // The flag is cleared here, and later calls keep what the setters stored.
    if (m_bFirstApply) {
        m_Record.reserved26 = 0;
        m_nGainCode = 8;
        m_nHBlank = m_nHBlankDefault;
        m_nVBlank = m_nVBlankDefault;
        m_Record.registers = {};
        m_bFirstApply = FALSE;
    }
    // The caller's record is kept as given, so a later re-send limits it the same way again.
    m_CapInfo = info;
    const int width = static_cast<int>(info.Width);
    const int height = static_cast<int>(info.Height);
    m_nPixelCount = width * height;
    const models::GainBytes gain =
        models::RecordGain({info.Gain[0], info.Gain[1], info.Gain[2]}, m_nColorMode);
    m_nGainCode = gain.code;
    // From here on only the local copy is limited, and it is this copy that fills the record.
    info.Exposure = std::max(info.Exposure, kMinLines);
    info.HOff = LimitedOffset(info.HOff, m_nMaxWidth, width);
    info.VOff = LimitedOffset(info.VOff, m_nMaxHeight, height);
    // Centring replaces the caller's offsets: a width of 640 on a maximum of 1280 starts at 320.
    if (m_bOffCenter) {
        info.HOff = static_cast<DWORD>(std::max(0, m_nMaxWidth - width) / 2);
        info.VOff = static_cast<DWORD>(std::max(0, m_nMaxHeight - height) / 2);
    }

    const int lines = static_cast<int>(std::min<DWORD>(info.Exposure, 0xFFFF));
    // The trigger source time acts as a lower bound: 0 leaves the computed frame time as it is.
    const int frameTime = std::max(FrameTimeMs(lines), m_nTriggerSourceTime);
    m_Record.height = info.Height;
    m_Record.width = info.Width;
    m_Record.xOffset = info.HOff;
    m_Record.yOffset = info.VOff;
    m_Record.exposureLines = static_cast<uint16_t>(lines);
    m_Record.gain = gain.gain;
    m_Record.flags = info.Control;
    m_Record.captureByte28 = info.Reserved[0];
    m_Record.gainCode = gain.code;
    m_Record.captureBytes32 = protocol::GetU32(info.Reserved, 4);
    m_Record.hBlank = static_cast<uint16_t>(EffectiveHBlank());
    m_Record.vBlank = static_cast<uint16_t>(EffectiveVBlank());
    m_Record.frameTimeMs = static_cast<uint16_t>(std::min(frameTime, kMaxFrameTime));
    m_Record.triggerCheckTime = static_cast<uint16_t>(m_nTriggerCheckTime);

    // The blanking is raised only in the copy that is sent. Width 500 with blanking 100 makes 600,
    // so 160 is sent to reach 660, while m_Record keeps 100.
    protocol::Sensor36Record sent = m_Record;
    if (sent.hBlank + width < kMinLineLength) {
        sent.hBlank = static_cast<uint16_t>(kMinLineLength - width);
    }
    // The record is written into the template first, because the command that follows has no
    // buffer of its own.
    protocol::PutSensor36Record(sent, &m_Template);
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}

int CQM36MDevice::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    const CapInfo record = *info;
    const int width = static_cast<int>(record.Width);
    const int height = static_cast<int>(record.Height);
    if (width <= 0 || height <= 0 || width > m_nMaxWidth || height > m_nMaxHeight) {
        return kBadArgument;
    }
    // Starts from the stored record, so fields not taken over below keep their present values.
    CapInfo next = m_CapInfo;
    std::memcpy(next.Reserved, record.Reserved, sizeof(next.Reserved));
    m_nGlobalGain = record.Gain[0];
    models::TakeCallerGains(record, m_nColorMode, &m_nLastModeOneGain,
                            {&m_nGainR, &m_nGainG, &m_nGainB}, &next);
    // The trigger, HDR and trigger source bits come from the stored record; a caller changes them
    // only through their own setters.
    next.Control =
        static_cast<BYTE>((record.Control & ~kKeptFlags) | (m_CapInfo.Control & kKeptFlags));
    m_nReqWidth = width;
    m_nReqHeight = height;
    next.Width = record.Width;
    next.Height = record.Height;
    next.HOff = record.HOff;
    next.VOff = record.VOff;

    const bool sizeChanged = width != m_nOutWidth || height != m_nOutHeight;
    int result = kOk;
    // Without a running capture, or with an unchanged size, the window can be applied in place. A
    // failed resize returns before any window or exposure is applied.
    if (!(m_bCapturing || m_bFastCapture) || !sizeChanged) {
        if (sizeChanged) {
            if (int resized = ResizeForOutput(width, height); resized != kOk) {
                return resized;
            }
        }
        ApplyWindow(record, next);
    } else {
        result = RestartWithWindow(record, next, width, height);
    }
    if (m_nExposureUnit == 0) {
        // ApplyWindow may have stored lines limited for HDR; the caller's own count goes back
        // here. With HDR on, 520 is sent as 511 but kept as 520.
        m_CapInfo.Exposure = record.Exposure;
    }
    return result;
}

// Size, exposure, HDR limit and centring of a window whose buffers are in place, then the send.
void CQM36MDevice::ApplyWindow(const CapInfo& record, CapInfo next)
{
    next.Buffer = record.Buffer;
    // Must come before the exposure and the centring, which both work from the output size.
    StoreOutputSize(static_cast<int>(record.Width), static_cast<int>(record.Height));
    if (m_nExposureUnit == 0) {
        next.Exposure = record.Exposure;
    } else {
        const int time = static_cast<int>(record.Exposure);
        if (time != m_nExposureTime) {
            m_nExposureTime = time;
        }
        // In a time unit the record's Exposure is a time; it is remembered in m_nExposureTime, so
        // a blanking change can convert it anew.
        next.Exposure = static_cast<DWORD>(ExposureFromTime(time));
    }
    next.Exposure = LimitedForHdr(next.Exposure);
    if (m_bOffCenter) {
        next.HOff = static_cast<DWORD>(std::max(0, m_nMaxWidth - m_nOutWidth) / 2);
        next.VOff = static_cast<DWORD>(std::max(0, m_nMaxHeight - m_nOutHeight) / 2);
    }
    ApplyCaptureSettings(next);
}

// A new size while capturing: stop, resize, apply, reset the flat field, follow with the ring
// and the display, restart. A failed resize leaves the capture stopped on the old buffers.
int CQM36MDevice::RestartWithWindow(const CapInfo& record, const CapInfo& next, int width,
                                    int height)
{
    StopCapture(m_hDevice);
    if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
        return resized;
    }
    // Saved before ApplyWindow stores the new size, since the first ControlStream call below still
    // needs the old one.
    const int previousWidth = m_nOutWidth;
    const int previousHeight = m_nOutHeight;
    ApplyWindow(record, next);
    m_LightAvg.ResetToNeutral();
    if (m_bRingAtCurrentSize) {
        ControlStream(2, 2, previousWidth, previousHeight);
        ControlStream(2, 1, width, height);
    }
    SetDisplayWindow(width, height, m_nBitCount, m_hWnd);
    // The flag follows the restart's outcome, so a capture that did not start is not taken for a
    // running one.
    m_bCapturing = StartCapture(m_hDevice) != nullptr ? TRUE : FALSE;
    return kOk;
}

int CQM36MDevice::SetHDR(int flag)
{
    // The state is kept twice: m_bHDR steers the exposure limit, and the control bit carries it to
    // the camera in the record.
    m_bHDR = flag != 0 ? 1 : 0;
    if (m_bHDR != 0) {
        m_CapInfo.Control |= CAPINFO_FLAG_BIT2;
    } else {
        m_CapInfo.Control &= static_cast<BYTE>(~CAPINFO_FLAG_BIT2);
    }
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CQM36MDevice::SetTriggerSource(int source)
{
    // Only source 1 sets the bit; any other number clears it.
    if (source == 1) {
        m_CapInfo.Control |= kFlagTriggerSource;
    } else {
        m_CapInfo.Control &= static_cast<BYTE>(~kFlagTriggerSource);
    }
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CQM36MDevice::SetTriggerSourceTime(int milliseconds)
{
    m_nTriggerSourceTime = std::clamp(milliseconds, 0, kMaxFrameTime);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CQM36MDevice::SetHBlank(int value)
{
    m_nHBlank = std::clamp(value, kHBlankMin, kBlankMax);
    // A new blanking changes the line length, so a stored time needs a new line count. In unit 0
    // the lines stay, and the time they last changes.
    if (m_nExposureUnit == 1) {
        m_CapInfo.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
    }
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CQM36MDevice::SetVBlank(int value)
{
    // Affects the frame time only, so no exposure conversion is needed.
    m_nVBlank = std::clamp(value, kVBlankMin, kBlankMax);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

int CQM36MDevice::SetSpeedMode(int /*mode*/)
{
    return kNotSupported;
}

int CQM36MDevice::SetZoomMode(int /*mode*/)
{
    // The mode is ignored and the call reports kNotSupported, yet the present window and exposure
    // are sent again, the flat field is reset and the display resized, all with the capture
    // paused.
    const bool paused = Pause();
    CapInfo next = m_CapInfo;
    if (m_bOffCenter) {
        next.HOff = static_cast<DWORD>(std::max(0, m_nMaxWidth - m_nOutWidth) / 2);
        next.VOff = static_cast<DWORD>(std::max(0, m_nMaxHeight - m_nOutHeight) / 2);
    }
    if (m_nExposureUnit == 1) {
        next.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
    }
    next.Exposure = LimitedForHdr(next.Exposure);
    ApplyCaptureSettings(next);
    m_LightAvg.ResetToNeutral();
    DisplayResize();
    Resume(paused);
    return kNotSupported;
}

int CQM36MDevice::SetTriggerCheckSignalTime(int value)
{
    // The lower bound is 1, so a request of 0 or less is sent as 1, and 5000 as 1000.
    m_nTriggerCheckTime = std::clamp(value, 1, kTriggerCheckMax);
    ApplyCaptureSettings(m_CapInfo);
    return kOk;
}

void CQM36MDevice::SaveSnapshot()
{
    SaveArmedSnapshot(&m_nSnapshotNumber);
}
