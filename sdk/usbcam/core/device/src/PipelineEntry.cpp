// CBaseDevice: the entry points of the pixel pipeline that live in the device object: the
// raw-to-RGB dispatch by colour and flip mode, the colour and flip modes, the crop to the crop
// window, halving, saturating addition and the light level. The pixel kernels themselves are
// the pipeline module's.
#include "BorderFill.h"

#include "device/CBaseDevice.h"

#include "pipeline/BayerInterpolation.h"
#include "pipeline/ToneCurves.h"
#include "pipeline/ToneMap.h"

#include <algorithm>
#include <cstring>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

using Interpolation = void (*)(int, int, BYTE*, const BYTE*);

// Sets A (8-bit grey), B (24-bit grey) and C (24-bit colour) by flip mode; modes 4 and 5 use
// the flip-0 variant (the frame was turned before).
Interpolation SetA(int flip)
{
    static constexpr Interpolation kByFlip[4] = {
        pipeline::InterpolateBayer0, pipeline::InterpolateBayer2, pipeline::InterpolateBayer1,
        pipeline::InterpolateBayer3};
    return kByFlip[flip >= 0 && flip <= 3 ? flip : 0];
}

Interpolation SetB(int flip)
{
    static constexpr Interpolation kByFlip[4] = {
        pipeline::InterpolateBayer4, pipeline::InterpolateBayer6, pipeline::InterpolateBayer5,
        pipeline::InterpolateBayer7};
    return kByFlip[flip >= 0 && flip <= 3 ? flip : 0];
}

Interpolation SetC(int flip)
{
    static constexpr Interpolation kByFlip[4] = {
        pipeline::InterpolateBayer8, pipeline::InterpolateBayer9, pipeline::InterpolateBayer10,
        pipeline::InterpolateBayer11};
    return kByFlip[flip >= 0 && flip <= 3 ? flip : 0];
}

} // namespace

// rgb holds width x height pixels of the output format, raw width x height samples.
int CBaseDevice::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast,
                          int /*reserved*/)
{
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (height == 2 || height == 4) {
        pipeline::FastDemosaic(width, height, rgb, raw);
        return kOk;
    }
    const int mode = m_nColorMode;
    if (mode < 0 || mode > 5) {
        return kOk;
    }
    if (mode <= 3) {
        m_BayerSettings.m_nBayerFilter = m_nBayerFilter;
        m_BayerSettings.m_bCrosstalkFix = m_bCrosstalkFix;
        m_BayerSettings.m_bHDR = m_bHDR;
        pipeline::ApplyBayerFilter(width, height, raw, rgb, contrast, m_nBayerFilter,
                                   m_BayerSettings);
    }
    const bool monoPath = m_nDeviceType == 3 && m_bMono != 0;
    switch (mode) {
    case 0:
    case 5:
        SetC(m_nFlipMode)(width, height, rgb, raw);
        FillBordersColour(rgb, width, height, m_nFlipMode);
        break;
    case 1:
        if (!m_bAWBRunning) {
            pipeline::ToneMapRaw(raw, rgb, width, height);
            std::memcpy(raw, rgb, pixels);
        }
        SetC(m_nFlipMode)(width, height, rgb, raw);
        FillBordersEnhanced(rgb, width, height, m_nFlipMode);
        if (!m_bAWBRunning) {
            pipeline::BoostChroma(rgb, width, height);
        }
        break;
    case 2:
    case 3:
        if (monoPath) {
            return MonoPath(width, height, rgb, raw, mode == 2 ? 24 : 8);
        }
        if (mode == 2) {
            SetB(m_nFlipMode)(width, height, rgb, raw);
            FillBordersGrey(rgb, width, height, m_nFlipMode);
        } else {
            SetA(m_nFlipMode)(width, height, rgb, raw);
        }
        break;
    case 4:
        std::memcpy(rgb, raw, pixels);
        break;
    default:
        break;
    }
    return kOk;
}

// The turned copy needs a frame of scratch; the spare raw buffer serves when it is large enough.
int CBaseDevice::MonoPath(int width, int height, BYTE* rgb, BYTE* raw, int bits)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    DeviceBuffer own;
    BYTE* scratch = m_SpareRaw.Data();
    if (m_SpareRaw.Size() < pixels) {
        if (!own.Allocate(pixels, false)) {
            return kNoMemory;
        }
        scratch = own.Data();
    }
    MonoToGrey(raw, scratch, rgb, width, height, m_nFlipMode, bits);
    return kOk;
}

int CBaseDevice::ConvertRawToRgb(int& width, int& height, BYTE* rgb, BYTE* raw)
{
    return RawToRgb(width, height, rgb, raw, 16, 0);
}

int CBaseDevice::RawFrameToRgb(int height, int width, int /*reserved1*/, int /*reserved2*/,
                               BYTE* raw, BYTE* rgb)
{
    if (raw == nullptr || rgb == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    m_BayerSettings.m_nBayerFilter = m_nBayerFilter;
    pipeline::ApplyBayerFilter(width, height, raw, rgb, 16, m_nBayerFilter, m_BayerSettings);
    SetC(m_nFlipMode)(width, height, rgb, raw);
    FillBordersColour(rgb, width, height, 0);
    pipeline::AdjustSaturation(rgb, width, height, m_ColorTone.Saturation());
    return kOk;
}

int CBaseDevice::GetNewCalibrationRawFrame(int width, int height, int, int, int, int, BYTE* source,
                                           int level, int contrast, BYTE* destination)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::memcpy(destination, source, pixels);
    ScaleBrightness(destination, pixels, level);
    pipeline::ApplyContrastMmx(destination, width, height, (2 * contrast) & 0xFF, m_nColorMode);
    return kOk;
}

void CBaseDevice::ScaleBrightness(BYTE* raw, size_t count, int level)
{
    if (raw == nullptr || level == 32) {
        return;
    }
    const int k = level < 32 ? level + 31 : level;
    const int d = level < 32 ? 64 : 32;
    for (size_t i = 0; i < count; ++i) {
        raw[i] = static_cast<BYTE>(std::clamp(raw[i] * k / d, 0, 255));
    }
}

int CBaseDevice::SetParamColor(int mode)
{
    const bool paused = Pause();
    if (mode >= 0 && mode <= 5) {
        m_nBitCount = (mode == 3 || mode == 4) ? 8 : 24;
    }
    m_bCrosstalkFix = (mode == 5 && m_bMono == 0) ? 1 : 0;
    int stored = mode;
    if (m_bMono != 0 && (mode == 0 || mode == 1 || mode == 5)) {
        stored = 2;
    }
    m_nColorMode = stored;
    int result = kOk;
    if (stored == 1) {
        result = AllocWorkBuffers();
    } else {
        FreeWorkBuffers();
    }
    SwitchGainRange(stored, m_nPrevColorMode);
    m_nPrevColorMode = stored;
    int display = DisplayResize();
    Resume(paused);
    return result != kOk ? result : display;
}

int CBaseDevice::SetParamFlip(int mode)
{
    const bool paused = Pause();
    if (mode == 4 || mode == 5) {
        const size_t size = static_cast<size_t>(m_nMaxHeight + 2) * m_nMaxWidth;
        DeviceBuffer first;
        DeviceBuffer second;
        if (!first.Allocate(size) || !second.Allocate(size)) {
            // The capture stays stopped and the previous flip mode stays in force.
            return kNoMemory;
        }
        std::lock_guard lock(FrameLock());
        m_RotationBuffers[1] = std::move(first);
        m_RotationBuffers[2] = std::move(second);
    }
    m_nFlipMode = mode;
    int width = 0;
    int height = 0;
    GetImageSize(&width, &height);
    SetDisplayWindow(width, height, m_nBitCount, m_hWnd);
    Resume(paused);
    return kOk;
}

void CBaseDevice::RotateFrame(int& /*width*/, int& /*height*/, BYTE* /*rotation*/, BYTE* /*raw*/) {}

int CBaseDevice::SetLight(int level)
{
    m_nLightLevel = static_cast<BYTE>(level);
    return kOk;
}

int CBaseDevice::GetLight(int* level)
{
    if (level == nullptr) {
        return kBadArgument;
    }
    *level = m_nLightLevel;
    return kOk;
}

int CBaseDevice::CopyWindow(BYTE* destination, const BYTE* source, int x0, int y0, int width,
                            int height, int sourceWidth, int sourceHeight, int bits)
{
    if (destination == nullptr || source == nullptr || x0 < 0 || y0 < 0 || width <= 0 ||
        height <= 0 || static_cast<long long>(x0) + width > sourceWidth ||
        static_cast<long long>(y0) + height > sourceHeight) {
        return 0;
    }
    const size_t bytesPerPixel = static_cast<size_t>(bits) / 8;
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    const size_t sourceRow = static_cast<size_t>(sourceWidth) * bytesPerPixel;
    for (int row = 0; row < height; ++row) {
        std::memcpy(destination + static_cast<size_t>(row) * rowBytes,
                    source + static_cast<size_t>(y0 + row) * sourceRow + x0 * bytesPerPixel,
                    rowBytes);
    }
    return 1;
}

int CBaseDevice::CropToMCResolution(BYTE* rgb)
{
    if (!m_bMCShow || rgb == nullptr) {
        return kNotSupported;
    }
    const int w = m_nOutWidth;
    const int h = m_nOutHeight;
    const int x = m_nMCX;
    const int y = m_nMCY;
    const int cw = m_nMCWidth;
    const int ch = m_nMCHeight;
    if (x < 0 || y < 0 || cw <= 0 || ch <= 0 || x + cw > w || y + ch > h) {
        return kNotSupported;
    }
    int column = x;
    int row = y;
    int copiedWidth = cw;
    int copiedHeight = ch;
    int sourceWidth = w;
    int sourceHeight = h;
    switch (m_nFlipMode) {
    case 1:
        column = w - x - cw;
        break;
    case 2:
        row = h - y - ch;
        break;
    case 3:
        column = w - x - cw;
        row = h - y - ch;
        break;
    case 4:
        column = y;
        row = w - x - cw;
        std::swap(copiedWidth, copiedHeight);
        std::swap(sourceWidth, sourceHeight);
        break;
    case 5:
        column = h - y - ch;
        row = x;
        std::swap(copiedWidth, copiedHeight);
        std::swap(sourceWidth, sourceHeight);
        break;
    default:
        break;
    }
    DeviceBuffer window;
    const size_t bytes = static_cast<size_t>(cw) * ch * (m_nBitCount / 8);
    if (!window.Allocate(bytes, false)) {
        return kNoMemory;
    }
    if (!CopyWindow(window.Data(), rgb, column, row, copiedWidth, copiedHeight, sourceWidth,
                    sourceHeight, m_nBitCount)) {
        return kNotSupported;
    }
    std::memcpy(rgb, window.Data(), bytes);
    return kOk;
}

int CBaseDevice::HalveFrame(const BYTE* source, BYTE* destination, int width, int height, int bits)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0 ||
        width % 2 != 0 || height % 2 != 0 || (bits != 8 && bits != 24)) {
        return kBadArgument;
    }
    const size_t bytesPerPixel = static_cast<size_t>(bits) / 8;
    const size_t sourceRow = static_cast<size_t>(width) * bytesPerPixel;
    const size_t halfRow = sourceRow / 2;
    // In place the destination never overtakes the source: pixel (x, y) goes to (x/2, y/2).
    for (int y = 0; y < height / 2; ++y) {
        const BYTE* from = source + static_cast<size_t>(2 * y) * sourceRow;
        BYTE* to = destination + static_cast<size_t>(y) * halfRow;
        for (int x = 0; x < width / 2; ++x) {
            std::memmove(to + x * bytesPerPixel, from + 2 * x * bytesPerPixel, bytesPerPixel);
        }
    }
    return kOk;
}

void CBaseDevice::AddSaturate8(const BYTE* source, BYTE* destination, size_t count)
{
    if (source == nullptr || destination == nullptr) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        destination[i] = static_cast<BYTE>(std::min(255, destination[i] + source[i]));
    }
}
