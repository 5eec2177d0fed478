// CBaseDevice: the capture settings: CapInfo in and out, the output geometry and zoom, the
// exposure and its unit, and the settings image sent in control blocks with code 14.
//
// Settings image (control block bytes):
//   16-19 height   20-23 width   24-27 x offset   28-31 y offset
//   32-33 exposure in lines (low 16 bits)   34-35 exposure delay
//   36-38 gain bytes 1-3   39 flags   40 run state (kept)   41 gain code
//   42-43 read-out mode   44-47 kept   48-49 horizontal blanking   50-51 vertical blanking
//   52-59 register pairs (register 1, value 1, register 2, value 2)   60-63 zero
//
// A requested geometry is checked before anything changes: a width or height of zero, past the
// sensor (a u32 at or above 2^31 reads as negative here) or too small to give an output frame
// is refused with -1 and leaves every setting as it was; so does a failed buffer resize (19).
#include "device/CBaseDevice.h"
#include "device/DeviceHooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace pixlynx::device;

namespace {

constexpr size_t IMAGE_HEIGHT_OFFSET = 16;
constexpr size_t IMAGE_WIDTH_OFFSET = 20;
constexpr size_t IMAGE_X_OFFSET = 24;
constexpr size_t IMAGE_Y_OFFSET = 28;
constexpr size_t IMAGE_EXPOSURE_OFFSET = 32;
constexpr size_t IMAGE_DELAY_OFFSET = 34;
constexpr size_t IMAGE_GAIN_OFFSET = 36;
constexpr size_t IMAGE_FLAGS_OFFSET = 39;
constexpr size_t IMAGE_GAIN_CODE_OFFSET = 41;
constexpr size_t IMAGE_READ_MODE_OFFSET = 42;
constexpr size_t IMAGE_HBLANK_OFFSET = 48;
constexpr size_t IMAGE_VBLANK_OFFSET = 50;
constexpr size_t IMAGE_REGISTERS_OFFSET = 52;
constexpr BYTE kDeviceOwnedFlags = CAPINFO_FLAG_TRIGGER | CAPINFO_FLAG_SPEED_MASK;
constexpr int kNoChange = 255;
constexpr int kCodeApply = 14;

void PutU16(CommandBlock& block, size_t offset, uint32_t value)
{
    block[offset] = static_cast<BYTE>(value);
    block[offset + 1] = static_cast<BYTE>(value >> 8);
}

void PutU32(CommandBlock& block, size_t offset, uint32_t value)
{
    PutU16(block, offset, value);
    PutU16(block, offset + 2, value >> 16);
}

int RoundHalfUp(double value)
{
    return static_cast<int>(value + 0.5);
}

bool SplitGainType(int type)
{
    return type == 19 || type == 34 || type == 35 || type == 39;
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

void CBaseDevice::StoreOutputSize(int width, int height)
{
    m_nOutWidth = width;
    m_nOutHeight = height;
    m_nPixelCount = width * height;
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
    if (m_nVariant == 2 && m_nDeviceType == 3) {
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

    CapInfo next = m_CapInfo;
    std::memcpy(next.Reserved, record.Reserved, sizeof(next.Reserved));
    m_nGlobalGain = record.Gain[0];
    if (m_nColorMode == 1) {
        next.Gain[0] = static_cast<BYTE>(m_nGainR);
        next.Gain[1] = static_cast<BYTE>(m_nGainG);
        next.Gain[2] = static_cast<BYTE>(m_nGainB);
    } else {
        std::memcpy(next.Gain, record.Gain, sizeof(next.Gain));
    }
    BYTE flags = static_cast<BYTE>((record.Control & ~kDeviceOwnedFlags) |
                                   (m_CapInfo.Control & kDeviceOwnedFlags));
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
    if (m_nDeviceType == 43 && sizeChanged) {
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

CapInfo CBaseDevice::StoredCapInfo() const
{
    CapInfo out = m_CapInfo;
    if (m_nExposureUnit == 1) {
        out.Exposure = static_cast<DWORD>(m_nExposureTime);
    }
    out.Width = static_cast<DWORD>(m_nReqWidth);
    out.Height = static_cast<DWORD>(m_nReqHeight);
    out.Control = static_cast<BYTE>((out.Control & ~CAPINFO_FLAG_DOUBLE_WINDOW) | m_nCallerBit0);
    if (SplitGainType(m_nDeviceType)) {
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

void CBaseDevice::ApplyCaptureSettings(CapInfo info)
{
    std::lock_guard lock(CommandLock());
    ApplyFirstDefaults();
    m_CapInfo = info;
    const int width = static_cast<int>(info.Width);
    const int height = static_cast<int>(info.Height);
    m_nPixelCount = width * height;

    BYTE gains[3] = {info.Gain[0], info.Gain[1], info.Gain[2]};
    gains[0] = static_cast<BYTE>(std::max<int>(std::min<int>(gains[0], 95), m_nMinGain));
    if (m_nColorMode == 1) {
        m_nGainCode = 0;
    } else if (gains[0] < 64) {
        gains[1] = gains[2] = gains[0];
        m_nGainCode = gains[0];
    } else {
        m_nGainCode = (m_nDeviceType == 3 && m_nVariant == 2) ? 63 : gains[0] + 32;
        gains[0] = gains[1] = gains[2] = 63;
    }
    const DWORD exposure = std::max<DWORD>(info.Exposure, 2);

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

    CommandBlock& image = m_Template;
    PutU32(image, IMAGE_HEIGHT_OFFSET, info.Height);
    PutU32(image, IMAGE_WIDTH_OFFSET, info.Width);
    PutU32(image, IMAGE_X_OFFSET, static_cast<uint32_t>(x));
    PutU32(image, IMAGE_Y_OFFSET, static_cast<uint32_t>(y));
    PutU16(image, IMAGE_EXPOSURE_OFFSET, exposure);
    PutU16(image, IMAGE_DELAY_OFFSET, static_cast<uint32_t>(m_nExposureDelay));
    std::memcpy(image.data() + IMAGE_GAIN_OFFSET, gains, 3);
    image[IMAGE_FLAGS_OFFSET] = info.Control;
    image[IMAGE_GAIN_CODE_OFFSET] = static_cast<BYTE>(m_nGainCode);
    PutU16(image, IMAGE_READ_MODE_OFFSET, static_cast<uint32_t>(m_nReadMode));
    PutU16(image, IMAGE_HBLANK_OFFSET,
           static_cast<uint32_t>(m_nHBlank != 0 ? m_nHBlank : m_nHBlankDefault));
    PutU16(image, IMAGE_VBLANK_OFFSET,
           static_cast<uint32_t>(m_nVBlank != 0 ? m_nVBlank : m_nVBlankDefault));
    for (size_t i = 0; i < m_RegisterPairs.size(); ++i) {
        PutU16(image, IMAGE_REGISTERS_OFFSET + 2 * i, m_RegisterPairs[i]);
    }
    std::memset(image.data() + 60, 0, 4);
    SendCommand(4, kNoChange, kCodeApply, nullptr, 0);
}

// Exposure conversion of device types 3, 5 and 17; other types keep the stored exposure.
int CBaseDevice::ExposureFromTime(int microseconds)
{
    const double clock = m_nPixelClock == 0 ? 12.0 : m_nPixelClock == 2 ? 48.0 : 24.0;
    const double line = m_nHBlank + m_nOutWidth;
    if (m_nDeviceType == 3) {
        int lines = RoundHalfUp((microseconds * clock + 180.0) / (line + 226.0));
        return std::clamp(lines, 1, 16383);
    }
    if (m_nDeviceType == 5 || m_nDeviceType == 17) {
        int lines = RoundHalfUp(microseconds * clock / (line + 369.0));
        return std::clamp(lines, 1, 65535);
    }
    return static_cast<int>(m_CapInfo.Exposure);
}

int CBaseDevice::ExposureToTime(int lines)
{
    const double clock = m_nPixelClock == 0 ? 12.0 : m_nPixelClock == 2 ? 48.0 : 24.0;
    const double line = m_nHBlank + m_nOutWidth;
    if (m_nDeviceType == 3) {
        return RoundHalfUp((lines * (line + 226.0) - 180.0) / clock);
    }
    if (m_nDeviceType == 5 || m_nDeviceType == 17) {
        return RoundHalfUp(lines * (line + 369.0) / clock);
    }
    return static_cast<int>(m_CapInfo.Exposure);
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
    const bool paused = Pause();
    // The buffers follow the output size, which grows again when zoom mode 1 ends.
    if (width != m_nOutWidth || height != m_nOutHeight) {
        if (int result = ResizeForOutput(width, height); result != kOk) {
            Resume(paused);
            return result;
        }
    }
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
