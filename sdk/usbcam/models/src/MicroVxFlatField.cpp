// The luma flat field of the microscope family, over the device's flat-field table.
#include "models/MicroVxFrames.h"

#include <algorithm>

namespace pixlynx::models::mvx {
namespace {

constexpr int kBytesPerPixel = 2; // V Y or U Y: the luma is the second byte
constexpr int kLumaAt = 1;

} // namespace

// CalibrateLuma writes two gains per pixel, and ApplyLightAvg16 doubles the width it passes on for
// the same reason.
void UseLumaFlatFieldFile(pipeline::LightAvgTable& table)
{
    table.SetFileBytesPerPixel(kLumaFileBytesPerPixel);
}

LONG LoadLightAvgTable(pipeline::LightAvgTable& table)
{
    // The entry size has to be set on the table before the load that follows.
    UseLumaFlatFieldFile(table);
    return table.LoadLightAvgTable();
}

// Derives the gains from one YUV frame: the mean luma of the middle of the picture, divided by
// each pixel's own luma. The table needs room for 2 x width x height entries. Returns false, with
// nothing written, on a null pointer or a size that isn't positive.
bool CalibrateLuma(int width, int height, const BYTE* yuv, SHORT* table)
{
    if (yuv == nullptr || table == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const auto luma = [&](size_t pixel) { return yuv[kBytesPerPixel * pixel + kLumaAt]; };
    unsigned long long sum = 0;
    unsigned long long samples = 0;
    // Only the middle half of each dimension is averaged, so dark corners don't pull the mean
    // down. A width of 8 gives columns 2 to 5.
    for (int y = height / 4; y < height - height / 4; ++y) {
        for (int x = width / 4; x < width - width / 4; ++x) {
            sum +=
                luma(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x));
            ++samples;
        }
    }
    const int mean = static_cast<int>(sum / (samples + 1));
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        // The chroma entry stays neutral, so that the correction leaves colour alone.
        table[kBytesPerPixel * i] = pipeline::kNeutralGain;
        // With a mean of 120, a pixel of luma 60 gets twice the neutral gain and one of luma 240
        // half of it. A luma of 0 counts as 1 to avoid dividing by zero.
        table[kBytesPerPixel * i + kLumaAt] =
            static_cast<SHORT>(mean * pipeline::kNeutralGain / std::max<int>(luma(i), 1));
    }
    return true;
}

void CalibrateLightAvg(pipeline::LightAvgTable& table, int width, int height, const BYTE* yuv)
{
    // A size that isn't positive gives 0 entries; cast to size_t, a negative number would become a
    // huge count.
    const size_t entries =
        width > 0 && height > 0
            ? static_cast<size_t>(width) * static_cast<size_t>(height) * kBytesPerPixel
            : 0;
    table.CalibrateWith(entries,
                        [&](SHORT* gains) { return CalibrateLuma(width, height, yuv, gains); });
}

void ApplyLightAvg16(pipeline::LightAvgTable& table, int width, int height, BYTE* yuv)
{
    if (width > 0) {
        // Each byte has its own gain, so a row of 640 pixels is passed as 1280 entries.
        table.ApplyLightAvgFrame(kBytesPerPixel * width, height, yuv);
    }
}

} // namespace pixlynx::models::mvx
