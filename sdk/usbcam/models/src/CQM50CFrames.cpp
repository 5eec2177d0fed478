// CQM50C: the grab worker, the display step with its conversion and halving, the frame fetch of
// the halved picture, the conversion of heights that are not multiples of 8 and the flat-field
// calibration of the band.
#include "models/CQM50C.h"

#include "device/DeviceHooks.h"
#include "pipeline/BayerInterpolation.h"
#include "pipeline/FramePipeline.h"
#include "pipeline/GammaTable.h"
#include "pipeline/ToneCurves.h"

#include "capture/SnapshotFiles.h"
#include "pixusb/PixusbIoctl.h"

#include "win32/time.h"

#include <cstring>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

namespace {

constexpr unsigned kPollMs = 5;
constexpr int kNoFrame = 13;

} // namespace

// The base capture thread without its exits on a lost camera, its pause and its restart after
// silence: a lost camera is waited out (the thread still ends on the stop request), frames of
// no length or longer than the sensor are dropped, and a frame marked to be skipped is dropped
// in trigger mode too. The display interval is 10 ms.
void CQM50C::CaptureLoop(int generation, DWORD started)
{
    pixlynx::capture::CaptureThreadScope captureThread;
    m_FrameRate.Start(started);
    m_DisplayThrottle.Start(started);
    while (m_bRunFlag.load() != 0 && !m_CaptureWorker.StopRequested()) {
        if (m_nLiveGeneration.load() != generation) {
            break;
        }
        if (m_bLost) {
            m_CaptureWorker.WaitFor(kPollMs);
            continue;
        }
        PixusbFrameAddress reply{0};
        DWORD bytes = 0;
        const int request = RequestFrame(&reply, &bytes);
        const bool delivered = request == 0 && reply.address != 0;
        if (!delivered || !TakesFrameLength(bytes) || m_bSkipNextFrame.exchange(FALSE) != FALSE) {
            if (delivered) {
                ReleaseFrame(reply);
            }
            m_CaptureWorker.WaitFor(kPollMs);
            continue;
        }
        BYTE* frame = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(reply.address));
        const DWORD now = GetTickCount();
        const int perTransfer = m_nFramesPerTransfer.load();
        const int width = m_nOutWidth;
        const int height = m_nOutHeight <= 4 ? m_nOutHeight * perTransfer : m_nOutHeight;
        ApplyDigitalGain(frame, static_cast<size_t>(width) * m_nOutHeight * perTransfer);
        if (m_DisplayThrottle.Due(now, kDisplayIntervalMs)) {
            m_bDisplayThisFrame.store(1);
        }
        DisplayUnderLock(frame, width, height);
        ReleaseFrame(reply);
        m_FrameRate.Count(now, m_nOutHeight, perTransfer);
        m_bDisplayThisFrame.store(0);
    }
}

void CQM50C::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    int w = width;
    int h = height;
    ConvertHalved(frame, w, h, m_DisplayRgb.Data(), true);
    PresentFrame(w, h, false);
}

RECT CQM50C::DisplaySource(int width, int height) const
{
    const bool turned = m_nFlipMode == 4 || m_nFlipMode == 5;
    return CropSource(turned ? height : width, turned ? width : height, HalvedCropWindow(), width,
                      height);
}

pipeline::CropWindow CQM50C::HalvedCropWindow() const
{
    pipeline::CropWindow window = CropWindowRecord();
    window.x /= 2;
    window.y /= 2;
    window.width /= 2;
    window.height /= 2;
    return window;
}

// Steps 1 to 6 of the display step on the raw frame (the fetch leaves out the mirror fills, the
// auto exposure, the white-balance measuring and the calibration); the turn swaps width and
// height.
void CQM50C::RawSteps(BYTE* raw, int& width, int& height, bool display)
{
    if (display && m_bPause.load() == 0) {
        pipeline::MirrorFills(raw, width, height,
                              {m_nMirrorLeft, m_nMirrorRight, m_nMirrorBottom, m_nMirrorTop});
    }
    if (display && IsAutoExposureActive()) {
        RunAutoExposure(width, height, raw);
    }
    pipeline::BayerGainTables gains;
    CorrectBadPixelsStep(raw, width, height, gains);
    const bool enhanced = m_nColorMode == 1;
    if (display) {
        MeasureWhiteBalanceStep(raw, width, height);
    }
    if (!(display && enhanced && m_bAWBRunning != 0)) {
        m_pBayerSteps->applyGains(width, height, raw, gains);
    }
    if (const auto tone = m_ColorTone.Tables(); tone && tone->gammaActive) {
        pipeline::ApplyGammaLut(tone->gammaLut, raw, width, height);
    }
    if (display && m_LightAvg.CalibrationRequested()) {
        CalibrateLightAvg(width, height, raw);
    }
    if (m_LightAvg.Enabled() && m_bAWBRunning == 0) {
        m_LightAvg.ApplyLightAvgFrame(width, height, raw);
    }
    RotateFrame(width, height, m_RotationBuffers[1].Data(), raw);
    pipeline::ScaleBrightness(raw, static_cast<size_t>(width) * height, m_nLightLevel);
    pipeline::ApplyContrastMmx(raw, width, height, 2 * m_ColorTone.Contrast(), m_nColorMode);
    if (m_bAWBRunning == 0) {
        BayerCorrectionStep(raw, width, height);
        if (m_bHDR != 0 || m_bCrosstalkFix != 0) {
            ToneCurveStep(raw, width, height);
        }
    }
}

void CQM50C::PictureSteps(BYTE* rgb, int width, int height)
{
    const bool colour24 = m_nBitCount == 24;
    if (m_Sharpness.GetSharpness() > 1) {
        m_Sharpness.Apply(rgb, width, height, m_nBitCount);
    }
    if (colour24 && m_Stripes.m_bStripeErasure.load() != 0) {
        m_Stripes.Process(rgb, width, height, m_nFlipMode);
    }
    if (colour24 && m_nColorMode == 0 && m_bHDR != 0) {
        pipeline::ApplyRgbLut(rgb, width, height, pipeline::HdrRgbCurve());
    }
}

void CQM50C::ConvertHalved(BYTE* raw, int& width, int& height, BYTE* rgb, bool display)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    int w = width;
    int h = height;
    RawSteps(raw, w, h, display);
    RawToRgb(w, h, rgb, raw, 16, 0);
    if (display && m_nColorMode == 1 && m_bAWBRunning != 0) {
        DoHardwareWhiteBalance(rgb, w, h, GetMaxGain());
    }
    // The picture rows keep their stride; an odd last row or column is left out.
    pipeline::HalveFrame(rgb, rgb, w & ~1, h & ~1, m_nBitCount);
    w /= 2;
    h /= 2;
    if (m_nBitCount == 24) {
        pipeline::AdjustSaturation(rgb, w, h, m_ColorTone.Saturation());
    }
    PictureSteps(rgb, w, h);
    width = halfWidth;
    height = halfHeight;
}

int CQM50C::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast, int reserved)
{
    if (height % 8 == 0) {
        return CQM500cfDevice::RawToRgb(width, height, rgb, raw, contrast, reserved);
    }
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    switch (m_nColorMode) {
    case 3:
    case 4:
        std::memcpy(rgb, raw, static_cast<size_t>(width) * height);
        return kOk;
    case 0:
    case 1:
    case 2:
    case 5:
        pipeline::FastDemosaic(width, height, rgb, raw, m_pBayerSteps->fastDemosaicRow);
        return kOk;
    default:
        return kOk;
    }
}

void CQM50C::CalibrateLightAvg(int width, int height, const BYTE* raw)
{
    m_LightAvg.CalibrateBand(width, height, raw, m_nBandTop, m_nBandBottom);
}

// The halved picture of the display step, copied under the frame lock.
int CQM50C::GetFrameLive()
{
    if (!WaitForDisplayedFrame()) {
        return kNoFrame;
    }
    std::lock_guard lock(FrameLock());
    const size_t bytes = static_cast<size_t>(m_nBitCount) * m_nOutHeight * m_nOutWidth / 32;
    std::memcpy(m_OutputRgb.Data(), m_DisplayRgb.Data(), std::min(bytes, m_OutputRgb.Size()));
    ClearDisplayedFrame();
    return kOk;
}

// A frame of the driver: the caller gets the raw frame halved (8-bit), the output buffer the
// display step's conversion, then the crop window on the halved picture.
int CQM50C::GetFrameDirect(BYTE** rawFrame, int convert)
{
    PixusbFrameAddress reply{0};
    const bool around = !m_bViewing && !m_bFastCapture;
    if (int code = WaitDriverFrame(&reply); code != kOk) {
        return code;
    }
    BYTE* frame = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(reply.address));
    int width = m_nOutWidth;
    int height = m_nOutHeight;
    pipeline::HalveFrame(frame, *rawFrame, width, height, 8);
    if (around) {
        SensorStop();
        ControlStream(1, 0, 0, 0);
    }
    if (convert != 0) {
        ConvertHalved(frame, width, height, m_OutputRgb.Data(), false);
    }
    ReleaseFrame(reply);
    if (convert != 0 && m_bMCShow) {
        pipeline::CropToMCResolution(m_OutputRgb.Data(), m_OutputRgb.Size(), width, height,
                                     m_nBitCount, m_nFlipMode, HalvedCropWindow());
    }
    return kOk;
}
