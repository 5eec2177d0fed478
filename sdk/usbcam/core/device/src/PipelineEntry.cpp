// CBaseDevice: the entry points of the pixel pipeline that live in the device object: the
// raw-to-RGB conversion, the colour and flip modes, the crop to the crop window, halving,
// saturating addition and the light level. Each builds the pipeline's conversion record from the
// device's fields and calls the pipeline module (pipeline/RawConversion.h, FrameSteps.h), which
// holds the dispatch, the border fill, the mono path and the frame steps.
#include "DeviceQuirks.h"
#include "device/CBaseDevice.h"

#include "pipeline/FrameRotation.h"
#include "pipeline/FrameSteps.h"
#include "pipeline/RawConversion.h"
#include "pipeline/StripPool.h"

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

bool Turned(int flipMode)
{
    return flipMode == 4 || flipMode == 5;
}

} // namespace

pipeline::ConversionSettings CBaseDevice::ConversionRecord() const
{
    pipeline::ConversionSettings settings;
    settings.colorMode = m_nColorMode;
    settings.bitCount = m_nBitCount;
    settings.flipMode = m_nFlipMode;
    settings.bayerFilter = m_nBayerFilter;
    settings.deviceType = m_nDeviceType;
    settings.variant = m_nVariant;
    settings.mono = m_bMono;
    settings.awbRunning = m_bAWBRunning;
    settings.crosstalkFix = m_bCrosstalkFix;
    settings.hdr = m_bHDR;
    settings.triggerMode = m_bTriggerMode;
    settings.highLight = m_bHighLight;
    settings.lightLevel = m_nLightLevel;
    settings.mirrorLeft = m_nMirrorLeft;
    settings.mirrorRight = m_nMirrorRight;
    settings.mirrorBottom = m_nMirrorBottom;
    settings.mirrorTop = m_nMirrorTop;
    settings.steps = m_pBayerSteps;
    return settings;
}

pipeline::CropWindow CBaseDevice::CropWindowRecord() const
{
    return pipeline::CropWindow{m_bMCShow, m_nMCX, m_nMCY, m_nMCWidth, m_nMCHeight};
}

// rgb holds width x height pixels of the output format, raw width x height samples. contrast is
// for the models that apply it; the base conversion ignores it.
int CBaseDevice::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int /*contrast*/,
                          int /*reserved*/)
{
    return pipeline::RawToRgbBase(ConversionRecord(), m_BayerSettings, width, height, rgb, raw,
                                  m_stripPool.get());
}

int CBaseDevice::ConvertRawToRgb(int& width, int& height, BYTE* rgb, BYTE* raw)
{
    return RawToRgb(width, height, rgb, raw, 16, 0);
}

int CBaseDevice::RawFrameToRgb(int height, int width, int /*reserved1*/, int /*reserved2*/,
                               BYTE* raw, BYTE* rgb)
{
    return pipeline::RawFrameToRgb(ConversionRecord(), m_BayerSettings, m_ColorTone.Saturation(),
                                   height, width, raw, rgb);
}

int CBaseDevice::GetNewCalibrationRawFrame(int width, int height, int, int, int, int, BYTE* source,
                                           int level, int contrast, BYTE* destination)
{
    return pipeline::GetNewCalibrationRawFrame(m_nColorMode, width, height, source, level, contrast,
                                               destination);
}

void CBaseDevice::ScaleBrightness(BYTE* raw, size_t count, int level)
{
    pipeline::ScaleBrightness(raw, count, level);
}

// Modes outside 0..5 are refused (-1) and change nothing: the conversion has no output format
// for them, and a stored unknown mode would leave every later frame unconverted.
int CBaseDevice::SetParamColor(int mode)
{
    if (mode < 0 || mode > 5) {
        return kBadArgument;
    }
    const bool paused = Pause();
    m_nBitCount = pipeline::BitCountOfColorMode(mode, m_nBitCount);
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

size_t CBaseDevice::RotationWorkBytes() const
{
    return static_cast<size_t>(m_nMaxHeight + 2) * m_nMaxWidth;
}

int CBaseDevice::SetParamFlip(int mode)
{
    const bool paused = Pause();
    if (Turned(mode)) {
        const size_t size = RotationWorkBytes();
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
    DisplaySizeForFlip(mode, &width, &height);
    SetDisplayWindow(width, height, m_nBitCount, m_hWnd);
    Resume(paused);
    return kOk;
}

// The size GetImageSize reports, except that a shown crop window that does not fit the frame
// gives the whole turned frame: the display step then shows the whole picture as well.
void CBaseDevice::DisplaySizeForFlip(int flipMode, int* width, int* height) const
{
    const bool turned = Turned(flipMode);
    *width = turned ? m_nOutHeight : m_nOutWidth;
    *height = turned ? m_nOutWidth : m_nOutHeight;
    if (!m_bMCShow || HasQuirk(m_nDeviceType, Quirk::NoHostCrop)) {
        return;
    }
    const pipeline::CropRect rect =
        pipeline::CropRectangle(flipMode, m_nOutWidth, m_nOutHeight, CropWindowRecord());
    if (pipeline::CropRectFits(rect)) {
        *width = rect.width;
        *height = rect.height;
    }
}

// The turned frame goes through rotation, which must be one of the device's rotation buffers: its
// size bounds the frame.
void CBaseDevice::RotateFrame(int& width, int& height, BYTE* rotation, BYTE* raw)
{
    RotateFrameWith(pipeline::RotationForm::Base, width, height, rotation, raw);
}

void CBaseDevice::RotateFrameWith(pipeline::RotationForm form, int& width, int& height,
                                  BYTE* rotation, BYTE* raw)
{
    size_t capacity = 0;
    for (const DeviceBuffer& buffer : m_RotationBuffers) {
        if (rotation != nullptr && buffer.Data() == rotation) {
            capacity = buffer.Size();
        }
    }
    pipeline::RotateRawFrame(form, m_nFlipMode, width, height, rotation, capacity, raw);
}

void CBaseDevice::ToneCurveStep(BYTE* raw, int width, int height)
{
    m_pBayerSteps->toneCurve(raw, width, height, m_BayerSettings);
}

void CBaseDevice::BayerCorrectionStep(BYTE* raw, int width, int height)
{
    m_pBayerSteps->bayerCorrection(raw, width, height, m_BayerSettings);
}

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
    return pipeline::CopyWindow(destination, source, x0, y0, width, height, sourceWidth,
                                sourceHeight, bits);
}

// rgb holds the converted frame of the capture settings' output size at the current bit count.
// The pipeline moves the window in place, so no temporary buffer is needed and 19 never occurs.
int CBaseDevice::CropToMCResolution(BYTE* rgb)
{
    const size_t frameBytes = static_cast<size_t>(m_nOutWidth) * m_nOutHeight * (m_nBitCount / 8);
    return pipeline::CropToMCResolution(rgb, frameBytes, m_nOutWidth, m_nOutHeight, m_nBitCount,
                                        m_nFlipMode, CropWindowRecord());
}

int CBaseDevice::HalveFrame(const BYTE* source, BYTE* destination, int width, int height, int bits)
{
    return pipeline::HalveFrame(source, destination, width, height, bits);
}

void CBaseDevice::AddSaturate8(const BYTE* source, BYTE* destination, size_t count)
{
    pipeline::AddSaturate8(source, destination, count);
}
