// CQM130SC_YUV: the frame request, the display step and the chroma white balance of the YUV
// camera. Its frames are converted from YUV 4:2:2 (models/Yuv422.h) in place of the 16-bit
// reduction and demosaic of CQMNewChip.
#include "models/CQM130SC_YUV.h"

#include "models/Yuv422.h"

#include "exposure/CExposureControl.h"
#include "pipeline/GammaTable.h"
#include "pipeline/ToneCurves.h"
#include "pixusb/PixusbIoctl.h"

#include <cstring>
#include <optional>

using namespace pixlynx::device;
namespace exposure = pixlynx::exposure;
namespace models = pixlynx::models;
namespace pipeline = pixlynx::pipeline;

namespace {

// The exposure steps on a YUV frame of width pixels: its first lumas measured, its own mark,
// the AE level's band, no light-period rounding and the region kept.
exposure::AeStepRules YuvStepRules()
{
    exposure::AeStepRules rules;
    rules.brightness = [](const BYTE* yuv, int width, int height, const exposure::Window& w) {
        return models::PairLumaTenths(yuv, width, height, w.x0, w.y0, w.x1, w.y1);
    };
    rules.mark = models::DrawYuvMark;
    rules.bytesPerColumn = models::kYuvBytesPerPixel;
    rules.userBand = false;
    rules.lightPeriod = false;
    rules.regionReset = false;
    rules.offOnMinusOne = true;
    return rules;
}

// Grey of a pixel in colour modes 2 and 3: s/64 + s/16 + s/4 of the channel sum.
BYTE GreyOf(const BYTE* bgr)
{
    const int s = bgr[0] + bgr[1] + bgr[2];
    return static_cast<BYTE>((s >> 6) + (s >> 4) + (s >> 2));
}

} // namespace

bool CQM130SC_YUV::YuvToPicture(BYTE* yuv, int& width, int& height, BYTE* rgb)
{
    if (m_LightAvg.CalibrationRequested()) {
        m_LightAvg.CalibrateLuma(width, height, yuv);
    }
    if (m_LightAvg.Enabled() && m_bAWBRunning == 0) {
        m_LightAvg.ApplyLightAvgFrame(models::kYuvBytesPerPixel * width, height, yuv);
    }
    if (!ConvertYuvFrame(width, height, rgb, yuv, m_nFlipMode)) {
        return false;
    }
    PictureSteps(rgb, width, height);
    return true;
}

bool CQM130SC_YUV::ConvertYuvFrame(int& width, int& height, BYTE* rgb, BYTE* yuv, int flipMode)
{
    int w = width;
    int h = height;
    if (yuv == nullptr || rgb == nullptr || w <= 0 || w % 2 != 0 || h <= 0 || flipMode < 0 ||
        flipMode > 5) {
        return false;
    }
    models::RepairYuvFrame(yuv, w, h);
    if (!models::ConvertYuvToBgr(yuv, w, h, rgb, flipMode)) {
        return false;
    }
    PictureColourSteps(rgb, w, h);
    width = w;
    height = h;
    return true;
}

void CQM130SC_YUV::PictureColourSteps(BYTE* rgb, int width, int height)
{
    if (m_bAWBRunning != 0 && !m_bChromaBalancing) {
        ComputeRegionStatistics(rgb, width, height);
        m_bAWBRunning = 0;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = rgb + 3 * i;
        p[0] = m_GainTables[2][p[0]];
        p[1] = m_GainTables[1][p[1]];
        p[2] = m_GainTables[0][p[2]];
    }
    // The damping and tone steps take the picture's bytes as they come, three a pixel.
    const int rowBytes = 3 * width;
    if (m_bAWBRunning == 0) {
        m_BayerSettings.m_bCrosstalkFix = m_bCrosstalkFix;
        m_BayerSettings.m_bHDR = m_bHDR.load();
        BayerCorrectionStep(rgb, rowBytes, height);
        if (m_bHDR != 0 || m_bCrosstalkFix != 0) {
            ToneCurveStep(rgb, rowBytes, height);
        }
    }
    pipeline::ApplyBayerFilter(width, height, rgb, rgb, 16, m_nBayerFilter.load(), m_BayerSettings,
                               &BayerStepTable());
    if (m_nColorMode == 2) {
        for (size_t i = 0; i < pixels; ++i) {
            std::memset(rgb + 3 * i, GreyOf(rgb + 3 * i), 3);
        }
    } else if (m_nColorMode == 3) {
        for (size_t i = 0; i < pixels; ++i) {
            rgb[i] = GreyOf(rgb + 3 * i);
        }
    }
}

// Contrast, gamma and saturation on the 24-bit picture (colour mode 3 keeps its grey bytes).
void CQM130SC_YUV::PictureSteps(BYTE* rgb, int width, int height)
{
    if (m_nColorMode == 3) {
        return;
    }
    pipeline::ApplyContrastMmx(rgb, 3 * width, height, (2 * m_ColorTone.Contrast()) & 0xFF,
                               m_nColorMode);
    if (const auto tone = m_ColorTone.Tables(); tone && tone->gammaActive) {
        pipeline::ApplyGammaLut(tone->gammaLut, rgb, 3 * width, height);
    }
    pipeline::AdjustSaturation(rgb, width, height, m_ColorTone.Saturation());
}

void CQM130SC_YUV::RunAutoWhiteBalance(int width, int height, BYTE* yuv)
{
    m_bChromaBalancing = true;
    if (++m_nChromaCalls % 2 != 0) {
        return;
    }
    const models::ChromaMeans means = models::MeasureChroma(yuv, width, height);
    if (m_bAutoMark.load() != 0) {
        models::DrawYuvMark(yuv, width, height);
    }
    models::ChromaDecision decision;
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    unsigned exposure = 0;
    {
        std::lock_guard lock(CommandLock());
        decision = models::StepChromaGains(means, m_CapInfo.Gain[0], m_CapInfo.Gain[2]);
        red = m_CapInfo.Gain[0];
        green = m_CapInfo.Gain[1];
        blue = m_CapInfo.Gain[2];
        exposure = m_CapInfo.Exposure & 0xFFFF;
    }
    // A gain that can move no further ends the chroma balance as a balanced frame does.
    m_bChromaBalancing = !decision.balanced && !decision.atLimit;
    if (decision.changed) {
        m_Exposure.RequestSettingsApply();
    }
    m_Exposure.ReportAWB(static_cast<int>(red << 16 | green),
                         static_cast<int>(blue << 16 | exposure));
}

void CQM130SC_YUV::ComputeRegionStatistics(const BYTE* rgb, int width, int height)
{
    exposure::RegionStatisticsRules rules;
    rules.bgrPixels = true;
    rules.userBandTarget = false;
    m_Exposure.ComputeRegionStatistics(rgb, width, height, rules);
}

bool CQM130SC_YUV::AutoExposureRegionStep(int width, int height, BYTE* yuv, bool mark, int limit)
{
    return m_Exposure.AutoExposureRegionStep(yuv, width, height, mark, limit, YuvStepRules());
}

bool CQM130SC_YUV::AutoExposureBayerStep(int width, int height, BYTE* yuv, int limit)
{
    // The exposure control measures every second call it gets.
    if (++m_nBayerStepCalls % 2 != 0) {
        return false;
    }
    return m_Exposure.AutoExposureBayerStep(yuv, width, height, limit, YuvStepRules());
}

void CQM130SC_YUV::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    if (IsAutoExposureActive()) {
        RunAutoExposure(width, height, frame);
    }
    m_bChromaBalancing = false;
    if (m_bAWBRunning != 0) {
        RunAutoWhiteBalance(width, height, frame);
    }
    int w = width;
    int h = height;
    const bool converted = YuvToPicture(frame, w, h, m_DisplayRgb.Data());
    m_bChromaBalancing = false;
    if (converted) {
        PresentFrame(width, height, false);
    }
}

int CQM130SC_YUV::GetFrame(HANDLE hDevice, BYTE** rawFrame, int convert)
{
    PixusbFrameAddress reply{0};
    if (const std::optional<int> ended = FetchFrame(hDevice, rawFrame, &reply)) {
        return *ended;
    }
    int width = m_nOutWidth;
    int height = m_nOutHeight;
    BYTE* ring = reinterpret_cast<BYTE*>(static_cast<uintptr_t>(reply.address));
    const bool converted = convert != 0 && YuvToPicture(ring, width, height, m_OutputRgb.Data());
    ReleaseDriverFrame(reply);
    if (converted) {
        CropToMCResolution(m_OutputRgb.Data());
    }
    return kOk;
}
