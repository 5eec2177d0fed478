// CQM200cfDevice: the conversion by colour and flip mode, the 8-bit exposure's steps, and the
// operations this camera lacks.
#include "models/CQM200cfDevice.h"

#include "models/GbrgConversion.h"

#include "pipeline/ToneCurves.h"
#include "pipeline/ToneMap.h"

#include <cstring>

using namespace pixlynx::device;
namespace pipeline = pixlynx::pipeline;

// Turns one raw 8-bit mosaic frame into the picture asked for, picking the path by colour mode
// and, in modes 0 and 5, by flip mode. Each Bayer to RGB path runs the contrast pass over raw and
// then the GBRG conversion; the paths differ only in the two flags given to GbrgToRgb. Mode 1 may
// also write its tone-mapped frame back into raw, so callers must not count on raw keeping its
// content. Exposure and white balance passes go to m_Exposure with this model's constants.
int CQM200cfDevice::RawToRgb(int width, int height, BYTE* rgb, BYTE* raw, int contrast,
                             int /*reserved*/)
{
    if (rgb == nullptr || raw == nullptr || width <= 0 || height <= 0) {
        return kBadArgument;
    }
    // Read once, so that a mode 1 frame gets both the tone map and the chroma boost or neither,
    // even if the flag changes midway.
    const bool awb = m_bAWBRunning != 0;
    switch (m_nColorMode) {
    case 0:
    case 5:
        if (m_nFlipMode == 1) {
            BayerToRgbMmx1(width, height, rgb, raw, contrast);
        } else if (m_nFlipMode == 2) {
            BayerToRgbMmx2(width, height, rgb, raw, contrast);
        } else {
            BayerToRgbMmx0(width, height, rgb, raw, contrast);
        }
        break;
    case 1:
        if (!awb) {
            // The output buffer serves as scratch space here: the mapped mosaic is copied back to
            // raw before the conversion overwrites rgb.
            pipeline::ToneMapRaw(raw, rgb, width, height);
            std::memcpy(raw, rgb, static_cast<size_t>(width) * height);
        }
        BayerToRgbMmx0(width, height, rgb, raw, contrast);
        if (!awb) {
            pipeline::BoostChroma(rgb, width, height);
        }
        break;
    case 2:
        BayerToGray24(width, height, rgb, raw, contrast);
        break;
    case 3:
        BayerToGray8(width, height, rgb, raw, contrast);
        break;
    case 4:
        // One byte per pixel, so 640 by 480 fills 307200 bytes of rgb; contrast and flip mode have
        // no effect.
        std::memcpy(rgb, raw, static_cast<size_t>(width) * height);
        break;
    default:
        break;
    }
    return kOk;
}

void CQM200cfDevice::BayerToGray8(int width, int height, BYTE* output, BYTE* raw, int contrast)
{
    pixlynx::models::GbrgToGray(width, height, output, raw, contrast, 8);
}

void CQM200cfDevice::BayerToGray24(int width, int height, BYTE* output, BYTE* raw, int contrast)
{
    pixlynx::models::GbrgToGray(width, height, output, raw, contrast, 24);
}

void CQM200cfDevice::BayerToRgbMmx2(int width, int height, BYTE* output, BYTE* raw, int contrast)
{
    pixlynx::models::ContrastPrePass(width, height, raw, contrast);
    pixlynx::models::GbrgToRgb(width, height, output, raw, false, false);
}

void CQM200cfDevice::BayerToRgbMmx1(int width, int height, BYTE* output, BYTE* raw, int contrast)
{
    pixlynx::models::ContrastPrePass(width, height, raw, contrast);
    pixlynx::models::GbrgToRgb(width, height, output, raw, true, true);
}

void CQM200cfDevice::BayerToRgbMmx0(int width, int height, BYTE* output, BYTE* raw, int contrast)
{
    pixlynx::models::ContrastPrePass(width, height, raw, contrast);
    pixlynx::models::GbrgToRgb(width, height, output, raw, true, false);
}

void CQM200cfDevice::RunAutoExposure(int width, int height, BYTE* raw)
{
    m_Exposure.RunAutoExposureOnePass(width, height, raw, kExposureLimit);
}

void CQM200cfDevice::RunAutoWhiteBalance(int width, int height, BYTE* rgb)
{
    m_Exposure.RunAutoWhiteBalance(width, height, rgb, kAwbRules);
}
