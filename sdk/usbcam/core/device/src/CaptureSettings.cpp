// CBaseDevice: the capture settings: CapInfo in and out, the output geometry and zoom, the
// exposure and its unit, and the settings image sent in control blocks with code 14.
//
// The settings image is the protocol's (protocol/SettingsImage.h).
//
// A requested geometry is checked before anything changes: a width or height of zero, past the
// sensor (a u32 at or above 2^31 reads as negative here) or too small to give an output frame
// is refused with -1 and leaves every setting as it was; so does a failed buffer resize (19).
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include "protocol/DeviceTypes.h"
#include "protocol/SettingsImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace pixlynx::device;

namespace {

namespace protocol = pixlynx::protocol;

// The capture record's flags are the settings image's.
static_assert(CAPINFO_FLAG_DOUBLE_WINDOW == protocol::FLAG_DOUBLE_WINDOW_MASK);
static_assert(CAPINFO_FLAG_TRIGGER == protocol::FLAG_TRIGGER_MASK);
static_assert(CAPINFO_FLAG_BIT2 == protocol::FLAG_BIT2_MASK);
static_assert(CAPINFO_FLAG_SPEED_MASK == protocol::FLAG_SPEED_MASK);
static_assert(CAPINFO_FLAG_SOFT_TRIGGER == protocol::FLAG_SOFT_TRIGGER_MASK);

constexpr BYTE kDeviceOwnedFlags = CAPINFO_FLAG_TRIGGER | CAPINFO_FLAG_SPEED_MASK;
// Gain byte 1 is limited to this value before the gain code is chosen.
constexpr int kMaxGainByte = 95;
// Gains below this value go to the camera in the three gain bytes; higher ones in the code.
constexpr int kGainByteLimit = 64;
constexpr BYTE kSaturatedGainByte = 63;

int RoundHalfUp(double value)
{
    return static_cast<int>(value + 0.5);
}

// The pixel clock in MHz of the pixel-clock index.
double PixelClock(int index)
{
    return index == 0 ? 12.0 : index == 2 ? 48.0 : 24.0;
}

// Half of a requested dimension for zoom mode 1: rounded up, to a multiple of 8, at most half
// the sensor.
int HalfDimension(int requested, int maximum)
{
    int half = (requested + 1) / 2;
    half = (half + 7) / 8 * 8;
    return std::min(half, maximum / 2);
}

} // namespace

bool CBaseDevice::ComputeOutputSize(int requestedWidth, int requestedHeight, int zoomMode,
                                    int* width, int* height) const
{
    if (requestedWidth <= 0 || requestedHeight <= 0 || requestedWidth > m_nMaxWidth ||
        requestedHeight > m_nMaxHeight) {
        return false;
    }
    int w = requestedWidth;
    int h = requestedHeight;
    if (zoomMode == 1) {
        w = HalfDimension(w, m_nMaxWidth);
        h = HalfDimension(h, m_nMaxHeight);
    }
    *width = w / 8 * 8;
    *height = h / 2 * 2;
    return *width > 0 && *height > 0;
}

// Buffers and ring for a new output size; buffers first, so a failure changes nothing.
int CBaseDevice::ResizeForOutput(int width, int height)
{
    if (int result = ResizeFrameBuffers(width, height); result != kOk) {
        return result;
    }
    if (m_bRingAtCurrentSize) {
        bool known = m_nOutWidth > 0 && m_nOutHeight > 0;
        ControlStream(2, 2, known ? m_nOutWidth : m_nMaxWidth, known ? m_nOutHeight : m_nMaxHeight);
        ControlStream(2, 1, width, height);
    }
    return kOk;
}

void CBaseDevice::TakeCallerGains(const CapInfo& record, CapInfo* next)
{
    m_nGlobalGain = record.Gain[0];
    if (m_nColorMode == 1) {
        next->Gain[0] = static_cast<BYTE>(m_nGainR);
        next->Gain[1] = static_cast<BYTE>(m_nGainG);
        next->Gain[2] = static_cast<BYTE>(m_nGainB);
    } else {
        std::memcpy(next->Gain, record.Gain, sizeof(next->Gain));
    }
}

// Each field is written only when it changes: the capture thread reads them, and a record of the
// running size sent while it streams must leave them untouched.
void CBaseDevice::StoreOutputSize(int width, int height)
{
    if (m_nOutWidth != width) {
        m_nOutWidth = width;
    }
    if (m_nOutHeight != height) {
        m_nOutHeight = height;
    }
    if (m_nPixelCount != width * height) {
        m_nPixelCount = width * height;
    }
}

// The exposure of record for the camera (lines), and the centred offsets.
void CBaseDevice::SetExposureFor(DWORD exposure, CapInfo* next)
{
    if (m_nExposureUnit == 0) {
        next->Exposure = std::min<DWORD>(exposure, static_cast<DWORD>(m_nExposureLimit));
    } else {
        const int time = static_cast<int>(exposure);
        if (time != m_nExposureTime) {
            m_nExposureTime = ExposureToTime(ExposureFromTime(time));
        }
        next->Exposure = static_cast<DWORD>(ExposureFromTime(time));
    }
    if (m_bOffCenter) {
        next->HOff = static_cast<DWORD>((m_nMaxWidth - m_nOutWidth) / 2);
        next->VOff = static_cast<DWORD>((m_nMaxHeight - m_nOutHeight) / 2);
    }
}

int CBaseDevice::SetCapInfo(HANDLE /*hDevice*/, CapInfo* info)
{
    if (info == nullptr) {
        return kBadArgument;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    CapInfo record = *info;
    if (m_nVariant == 2 && m_nDeviceType == protocol::kTypeBase130) {
        record.Width = info->Width = static_cast<DWORD>(m_nMaxWidth);
        record.Height = info->Height = static_cast<DWORD>(m_nMaxHeight);
    }
    int outWidth = 0;
    int outHeight = 0;
    const int requestedWidth = static_cast<int>(record.Width);
    const int requestedHeight = static_cast<int>(record.Height);
    if (!ComputeOutputSize(requestedWidth, requestedHeight, m_nZoomMode, &outWidth, &outHeight)) {
        return kBadArgument;
    }
    const bool sizeChanged = outWidth != m_nOutWidth || outHeight != m_nOutHeight;
    const bool running = m_bCapturing || m_bFastCapture;
    if (sizeChanged && !running) {
        if (int result = ResizeForOutput(outWidth, outHeight); result != kOk) {
            return result;
        }
    }

    // The stored record is copied and updated under the command lock: the settings thread of an
    // exposure or white-balance step applies it under that lock while the capture runs.
    CapInfo next{};
    {
        std::lock_guard lock(CommandLock());
        next = m_CapInfo;
    }
    const BYTE ownedFlags = static_cast<BYTE>(next.Control & kDeviceOwnedFlags);
    std::memcpy(next.Reserved, record.Reserved, sizeof(next.Reserved));
    TakeCallerGains(record, &next);
    BYTE flags = static_cast<BYTE>((record.Control & ~kDeviceOwnedFlags) | ownedFlags);
    m_nCallerBit0 = record.Control & CAPINFO_FLAG_DOUBLE_WINDOW;
    m_nReqWidth = requestedWidth;
    m_nReqHeight = requestedHeight;
    if (m_nZoomMode == 1) {
        flags = static_cast<BYTE>((flags | CAPINFO_FLAG_DOUBLE_WINDOW) & ~CAPINFO_FLAG_BIT2);
    }
    next.Control = flags;
    next.HOff = record.HOff;
    next.VOff = record.VOff;
    next.Width = static_cast<DWORD>(outWidth);
    next.Height = static_cast<DWORD>(outHeight);
    if (HasQuirk(m_nDeviceType, Quirk::SkipFrameOnResize) && sizeChanged) {
        m_bSkipNextFrame = TRUE;
    }

    int result = kOk;
    if (!running || !sizeChanged) {
        next.Buffer = record.Buffer;
        if (sizeChanged) {
            m_LightAvg.ResetToNeutral();
        }
        StoreOutputSize(outWidth, outHeight);
        SetExposureFor(record.Exposure, &next);
        ApplyCaptureSettings(next);
    } else {
        result = RestartWithOutputSize(record, next, outWidth, outHeight);
    }
    if (m_nExposureUnit == 0) {
        std::lock_guard lock(CommandLock());
        m_CapInfo.Exposure = record.Exposure;
    }
    return result;
}

// A size change while the capture runs: the capture stops, the buffers follow under the frame
// lock and the capture starts again. A failed resize leaves the capture stopped and returns 19.
int CBaseDevice::RestartWithOutputSize(const CapInfo& record, CapInfo next, int width, int height)
{
    StopCapture(m_hDevice);
    if (int resized = ResizeFrameBuffers(width, height); resized != kOk) {
        return resized;
    }
    BeforeNewOutputSize(record, next);
    const int previousWidth = m_nOutWidth;
    const int previousHeight = m_nOutHeight;
    StoreOutputSize(width, height);
    SetExposureFor(record.Exposure, &next);
    m_Stripes.m_bRemeasureStripes = 1;
    ApplyCaptureSettings(next);
    m_LightAvg.ResetToNeutral();
    if (m_bRingAtCurrentSize) {
        ControlStream(2, 2, previousWidth, previousHeight);
        ControlStream(2, 1, width, height);
    }
    int result = SetDisplayWindow(width, height, m_nBitCount, m_hWnd);
    m_bCapturing = StartCapture(m_hDevice) != nullptr ? TRUE : FALSE;
    return result;
}

void CBaseDevice::BeforeNewOutputSize(const CapInfo& /*record*/, const CapInfo& /*next*/) {}

CapInfo CBaseDevice::StoredCapInfo() const
{
    CapInfo out = m_CapInfo;
    if (m_nExposureUnit == 1) {
        out.Exposure = static_cast<DWORD>(m_nExposureTime);
    }
    out.Width = static_cast<DWORD>(m_nReqWidth);
    out.Height = static_cast<DWORD>(m_nReqHeight);
    out.Control = static_cast<BYTE>((out.Control & ~CAPINFO_FLAG_DOUBLE_WINDOW) | m_nCallerBit0);
    if (HasQuirk(m_nDeviceType, Quirk::SplitGainByte)) {
        out.Gain[0] = static_cast<BYTE>(m_nGlobalGain & 0x7F);
        out.Gain[1] = static_cast<BYTE>((m_nGlobalGain >> 7) & 1);
    } else {
        out.Gain[0] = static_cast<BYTE>(m_nGlobalGain);
    }
    return out;
}

int CBaseDevice::GetCapInfo(HANDLE hDevice, CapInfo* info)
{
    if (hDevice == nullptr || info == nullptr) {
        return kBadHandle;
    }
    *info = StoredCapInfo();
    return kOk;
}

void CBaseDevice::ApplyFirstDefaults()
{
    if (!m_bFirstApply) {
        return;
    }
    m_nGainCode = 8;
    m_nReadMode = m_nReadModeDefault;
    m_nHBlank = m_nHBlankDefault;
    m_nVBlank = m_nVBlankDefault;
    m_RegisterPairs = {};
    m_bFirstApply = FALSE;
}

// Everything of the settings image but the gains: the window with its offsets (limited to the
// sensor, centred with the off-centre flag; the stored offsets follow unless the double window
// reads them), the exposure of at least 2 lines, delay, flags, gain code, read-out mode,
// blanking and register pairs.
void CBaseDevice::FillSettingsImage(const CapInfo& info, protocol::SettingsImage* out)
{
    protocol::SettingsImage& image = *out;
    const int width = static_cast<int>(info.Width);
    const int height = static_cast<int>(info.Height);
    const bool doubled = (info.Control & CAPINFO_FLAG_DOUBLE_WINDOW) != 0;
    const bool doubleFits = 2 * width <= m_nMaxWidth && 2 * height <= m_nMaxHeight;
    const int xLimit = std::max(0, m_nMaxWidth - (doubled && doubleFits ? 2 : 1) * width);
    const int yLimit = std::max(0, m_nMaxHeight - (doubled && doubleFits ? 2 : 1) * height);
    int x = std::min(static_cast<int>(std::min<DWORD>(info.HOff, 0x7FFFFFFF)), xLimit);
    int y = std::min(static_cast<int>(std::min<DWORD>(info.VOff, 0x7FFFFFFF)), yLimit);
    if (m_bOffCenter) {
        x = xLimit / 2;
        y = yLimit / 2;
    }
    if (!doubled) {
        m_CapInfo.HOff = static_cast<DWORD>(x);
        m_CapInfo.VOff = static_cast<DWORD>(y);
    }

    image.height = info.Height;
    image.width = info.Width;
    image.xOffset = static_cast<uint32_t>(x);
    image.yOffset = static_cast<uint32_t>(y);
    image.exposureLines = static_cast<uint16_t>(std::max<DWORD>(info.Exposure, 2));
    image.exposureDelay = static_cast<uint16_t>(m_nExposureDelay);
    image.flags = info.Control;
    image.gainCode = static_cast<uint8_t>(m_nGainCode);
    image.readMode = static_cast<uint16_t>(m_nReadMode);
    image.hBlank = static_cast<uint16_t>(m_nHBlank != 0 ? m_nHBlank : m_nHBlankDefault);
    image.vBlank = static_cast<uint16_t>(m_nVBlank != 0 ? m_nVBlank : m_nVBlankDefault);
    for (size_t i = 0; i < image.registers.size(); ++i) {
        image.registers[i] = {m_RegisterPairs[2 * i], m_RegisterPairs[2 * i + 1]};
    }
}

void CBaseDevice::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    ApplyFirstDefaults();
    m_CapInfo = info;
    const int width = static_cast<int>(info.Width);
    const int height = static_cast<int>(info.Height);
    m_nPixelCount = width * height;

    protocol::SettingsImage image;
    image.gain = {info.Gain[0], info.Gain[1], info.Gain[2]};
    image.gain[0] =
        static_cast<BYTE>(std::max<int>(std::min<int>(image.gain[0], kMaxGainByte), m_nMinGain));
    if (m_nColorMode == 1) {
        m_nGainCode = protocol::kGainCodePerChannel;
    } else if (image.gain[0] < kGainByteLimit) {
        image.gain[1] = image.gain[2] = image.gain[0];
        m_nGainCode = image.gain[0];
    } else {
        const bool capped = m_nDeviceType == protocol::kTypeBase130 && m_nVariant == 2;
        m_nGainCode = capped ? kSaturatedGainByte : image.gain[0] + protocol::kGainCodeHighOffset;
        image.gain.fill(kSaturatedGainByte);
    }

    FillSettingsImage(info, &image);
    protocol::PutSettingsImage(image, &m_Template);
    SendCommand(kSendOnly, kKeepTemplate, protocol::kCodeApply, nullptr, 0);
}

// Exposure conversion of the sensors with a fixed line timing (device types 3, 5 and 17);
// other types keep the stored exposure.
int CBaseDevice::ExposureFromTime(int microseconds)
{
    const auto timing = protocol::LineTimingOf(m_nDeviceType);
    if (!timing) {
        return static_cast<int>(m_CapInfo.Exposure);
    }
    const double line = m_nHBlank + m_nOutWidth + timing->lineOverhead;
    const int lines =
        RoundHalfUp((microseconds * PixelClock(m_nPixelClock) + timing->startClocks) / line);
    return std::clamp(lines, 1, timing->maxLines);
}

int CBaseDevice::ExposureToTime(int lines)
{
    const auto timing = protocol::LineTimingOf(m_nDeviceType);
    if (!timing) {
        return static_cast<int>(m_CapInfo.Exposure);
    }
    const double line = m_nHBlank + m_nOutWidth + timing->lineOverhead;
    return RoundHalfUp((lines * line - timing->startClocks) / PixelClock(m_nPixelClock));
}

int CBaseDevice::SetExpouseUnit(int unit)
{
    const int wanted = unit != 0 ? 1 : 0;
    if (wanted == m_nExposureUnit) {
        return kOk;
    }
    if (wanted == 1) {
        m_nExposureTime = ExposureToTime(static_cast<int>(m_CapInfo.Exposure));
    } else {
        m_CapInfo.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
    }
    m_nExposureUnit = wanted;
    return kOk;
}

int CBaseDevice::SetZoomMode(int mode)
{
    if (mode != 0 && mode != 1) {
        return kNotSupported;
    }
    if (!HasBuffers()) {
        return kNoMemory;
    }
    int width = 0;
    int height = 0;
    if (!ComputeOutputSize(m_nReqWidth, m_nReqHeight, mode, &width, &height) ||
        height / 8 * 8 == 0) {
        return kBadArgument;
    }
    height = height / 8 * 8;
    CapInfo next = m_CapInfo;
    BYTE flags =
        static_cast<BYTE>(next.Control & ~(CAPINFO_FLAG_DOUBLE_WINDOW | CAPINFO_FLAG_BIT2));
    if (mode == 1 || m_nCallerBit0 != 0) {
        flags |= CAPINFO_FLAG_DOUBLE_WINDOW;
    }
    next.Control = flags;
    if (m_bOffCenter && mode == 0 && m_nCallerBit0 == 0) {
        next.HOff = static_cast<DWORD>((m_nMaxWidth - width) / 2);
        next.VOff = static_cast<DWORD>((m_nMaxHeight - height) / 2);
    }
    return ZoomTo(next, width, height, mode);
}

int CBaseDevice::ZoomTo(CapInfo next, int width, int height, int mode)
{
    const bool paused = Pause();
    // The buffers follow the output size, which grows again when zoom mode 1 ends.
    if (width != m_nOutWidth || height != m_nOutHeight) {
        if (int result = ResizeForOutput(width, height); result != kOk) {
            Resume(paused);
            return result;
        }
    }
    m_Stripes.m_bRemeasureStripes = 1;
    StoreOutputSize(width, height);
    next.Width = static_cast<DWORD>(width);
    next.Height = static_cast<DWORD>(height);
    if (m_nExposureUnit == 1) {
        next.Exposure = static_cast<DWORD>(ExposureFromTime(m_nExposureTime));
    }
    ApplyCaptureSettings(next);
    m_LightAvg.ResetToNeutral();
    int result = DisplayResize();
    m_nZoomMode = mode;
    Resume(paused);
    return result;
}

int CBaseDevice::SetOffCenter(int flag)
{
    m_bOffCenter = flag != 0 ? TRUE : FALSE;
    CapInfo record = StoredCapInfo();
    return SetCapInfo(m_hDevice, &record);
}

int CBaseDevice::GetOffCenter(int* flag)
{
    if (flag == nullptr) {
        return kBadArgument;
    }
    *flag = m_bOffCenter;
    return kOk;
}
