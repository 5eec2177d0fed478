// CQM130SC_YUV: the frame request, the display step and the chroma white balance of the YUV
// camera. Its frames are converted from YUV 4:2:2 (models/Yuv422.h) in place of the 16-bit
// reduction and demosaic of CQMNewChip.
#include "models/CQM130SC_YUV.h"

#include "models/Yuv422.h"

#include "pipeline/GammaTable.h"
#include "pipeline/ToneCurves.h"
#include "pixusb/PixusbIoctl.h"

#include <cstring>
#include <optional>

using namespace pixlynx::device;
namespace models = pixlynx::models;
namespace pipeline = pixlynx::pipeline;

namespace {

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

// Colour gains, the grey modes, contrast, gamma and saturation on the converted picture.
void CQM130SC_YUV::PictureSteps(BYTE* rgb, int width, int height)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        BYTE* p = rgb + 3 * i;
        p[0] = m_GainTables[2][p[0]];
        p[1] = m_GainTables[1][p[1]];
        p[2] = m_GainTables[0][p[2]];
    }
    if (m_nColorMode == 2) {
        for (size_t i = 0; i < pixels; ++i) {
            std::memset(rgb + 3 * i, GreyOf(rgb + 3 * i), 3);
        }
    } else if (m_nColorMode == 3) {
        for (size_t i = 0; i < pixels; ++i) {
            rgb[i] = GreyOf(rgb + 3 * i);
        }
        return;
    }
    pipeline::ApplyContrastMmx(rgb, 3 * width, height, (2 * m_ColorTone.Contrast()) & 0xFF,
                               m_nColorMode);
    if (const auto tone = m_ColorTone.Tables(); tone && tone->gammaActive) {
        pipeline::ApplyGammaLut(tone->gammaLut, rgb, 3 * width, height);
    }
    pipeline::AdjustSaturation(rgb, width, height, m_ColorTone.Saturation());
}

void CQM130SC_YUV::RunChromaWhiteBalance(BYTE* yuv, int width, int height)
{
    if (++m_nChromaCalls % 2 != 0) {
        return;
    }
    const models::ChromaMeans means = models::MeasureChroma(yuv, width, height);
    if (m_bAutoMark.load() != 0) {
        models::DrawYuvMark(yuv, width, height);
    }
    models::ChromaDecision decision;
    int red = 0;
    int green = 0;
    int blue = 0;
    {
        std::lock_guard lock(CommandLock());
        decision = models::StepChromaGains(means, m_CapInfo.Gain[0], m_CapInfo.Gain[2]);
        red = m_CapInfo.Gain[0];
        green = m_CapInfo.Gain[1];
        blue = m_CapInfo.Gain[2];
    }
    if (decision.balanced) {
        m_bAWBRunning = 0;
    }
    if (decision.changed) {
        m_Exposure.RequestSettingsApply();
    }
    const unsigned exposure = m_CapInfo.Exposure & 0xFFFF;
    m_Exposure.ReportAWB(static_cast<int>(static_cast<unsigned>(red) << 16 | unsigned(green)),
                         static_cast<int>(static_cast<unsigned>(blue) << 16 | exposure));
}

void CQM130SC_YUV::DisplayFrame(BYTE* frame, int width, int height, int /*reserved*/)
{
    if (IsAutoExposureActive()) {
        RunAutoExposure(width, height, frame);
    }
    if (m_bAWBRunning != 0) {
        RunChromaWhiteBalance(frame, width, height);
    }
    int w = width;
    int h = height;
    if (!YuvToPicture(frame, w, h, m_DisplayRgb.Data())) {
        return;
    }
    PresentFrame(width, height, false);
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
