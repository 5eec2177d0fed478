// The moving test pattern and the tone curve of the simulated cameras.
#include "simcam/TestPattern.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace outside::simcam {
namespace {

using ToneTable = std::array<uint8_t, 256>;

// Scene value v of one channel through brightness, gain, tone curve and contrast.
ToneTable BuildToneTable(const ImageSettings& settings, int channel)
{
    ToneTable table{};
    double scale = settings.brightness * settings.channelGain[channel] * kSensorResponse[channel];
    for (int v = 0; v < 256; ++v) {
        double level = std::clamp(v * scale / 255.0, 0.0, 1.0);
        level = std::pow(level, settings.gamma);
        level = 0.5 + (level - 0.5) * settings.contrast / 16.0;
        table[v] = static_cast<uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255.0));
    }
    return table;
}

uint8_t Luma(int blue, int green, int red)
{
    return static_cast<uint8_t>((red * 77 + green * 150 + blue * 29) >> 8);
}

uint8_t Saturate(int value, int grey, int saturation)
{
    return static_cast<uint8_t>(std::clamp(grey + (value - grey) * saturation / 8, 0, 255));
}

} // namespace

int BytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::Grey8 ? 1 : 3;
}

size_t FrameBytes(const ImageSettings& settings)
{
    if (settings.width <= 0 || settings.height <= 0)
        return 0;
    return static_cast<size_t>(settings.width) * static_cast<size_t>(settings.height) *
           static_cast<size_t>(BytesPerPixel(settings.format));
}

void RenderFrame(const ImageSettings& settings, uint32_t frameNumber, uint8_t* out)
{
    const int width = settings.width;
    const int height = settings.height;
    if (FrameBytes(settings) == 0)
        return;
    const ToneTable tables[3] = {BuildToneTable(settings, 0), BuildToneTable(settings, 1),
                                 BuildToneTable(settings, 2)};
    const int shift = static_cast<int>((uint64_t{frameNumber} * 4) % static_cast<uint64_t>(width));
    const int bytes = BytesPerPixel(settings.format);
    for (int row = 0; row < height; ++row) {
        int y = height - 1 - row; // bottom-up
        int sceneY = (settings.flip & 2) ? height - 1 - y : y;
        if (settings.zoomed)
            sceneY = height / 4 + sceneY / 2;
        int green = sceneY * 256 / height;
        uint8_t* pixel = out + static_cast<size_t>(row) * width * bytes;
        for (int x = 0; x < width; ++x, pixel += bytes) {
            int sceneX = (settings.flip & 1) ? width - 1 - x : x;
            if (settings.zoomed)
                sceneX = width / 4 + sceneX / 2;
            int red = (sceneX + shift) % width * 256 / width;
            int b = tables[0][255 - red];
            int g = tables[1][green];
            int r = tables[2][red];
            if (settings.format != PixelFormat::Colour24) {
                uint8_t grey = Luma(b, g, r);
                std::fill_n(pixel, bytes, grey);
                continue;
            }
            if (settings.saturation != 8) {
                int grey = Luma(b, g, r);
                b = Saturate(b, grey, settings.saturation);
                g = Saturate(g, grey, settings.saturation);
                r = Saturate(r, grey, settings.saturation);
            }
            pixel[0] = static_cast<uint8_t>(b);
            pixel[1] = static_cast<uint8_t>(g);
            pixel[2] = static_cast<uint8_t>(r);
        }
    }
}

ChannelMeans MeasureFrame(const ImageSettings& settings, const uint8_t* frame,
                          const FrameRegion* region)
{
    if (FrameBytes(settings) == 0)
        return {};
    FrameRegion area{0, 0, settings.width - 1, settings.height - 1};
    if (region) {
        FrameRegion clipped{
            std::max(std::min(region->left, region->right), 0),
            std::max(std::min(region->firstRow, region->lastRow), 0),
            std::min(std::max(region->left, region->right), settings.width - 1),
            std::min(std::max(region->firstRow, region->lastRow), settings.height - 1)};
        if (clipped.left <= clipped.right && clipped.firstRow <= clipped.lastRow)
            area = clipped;
    }
    const int step = BytesPerPixel(settings.format);
    double sums[3] = {0.0, 0.0, 0.0};
    for (int row = area.firstRow; row <= area.lastRow; ++row) {
        const uint8_t* pixel =
            frame + (static_cast<size_t>(row) * settings.width + area.left) * step;
        for (int x = area.left; x <= area.right; ++x, pixel += step)
            for (int c = 0; c < 3; ++c)
                sums[c] += pixel[step == 3 ? c : 0];
    }
    const double pixels =
        static_cast<double>(area.right - area.left + 1) * (area.lastRow - area.firstRow + 1);
    return {sums[0] / pixels, sums[1] / pixels, sums[2] / pixels};
}

} // namespace outside::simcam
