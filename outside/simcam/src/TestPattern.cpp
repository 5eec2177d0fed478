// The moving test pattern and the tone curve of the simulated cameras.
#include "simcam/TestPattern.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace outside::simcam {
namespace {

using ToneTable = std::array<uint16_t, 256>;

constexpr int kFlatFieldShift = 10; // the flat-field gains' fraction bits

// The largest sample of the sensor.
int MaxSample(const ImageSettings& settings)
{
    // The depth is held to 8..16 bits, so 8 gives 255, 12 gives 4095 and 16 gives 65535, the most
    // that a uint16_t table entry can hold.
    return (1 << std::clamp(settings.sampleBits, 8, 16)) - 1;
}

// Scene value v of one channel through brightness, gain, tone curve and contrast, as a sample.
ToneTable BuildToneTable(const ImageSettings& settings, int channel)
{
    ToneTable table{};
    const double top = MaxSample(settings);
    double scale = settings.brightness * settings.channelGain[channel] * kSensorResponse[channel];
    for (int v = 0; v < 256; ++v) {
        // The level is clamped before the power because a negative base with a fractional exponent
        // gives NaN, and so that overexposed values saturate at 1.
        double level = std::clamp(v * scale / 255.0, 0.0, 1.0);
        level = std::pow(level, settings.gamma);
        // Contrast 16 leaves the level alone, 0 turns every value into 0.5, and 32 doubles the
        // distance from the middle (0.75 becomes 1.0). Larger settings leave 0..1, hence the
        // second clamp.
        level = 0.5 + (level - 0.5) * settings.contrast / 16.0;
        table[v] = static_cast<uint16_t>(std::lround(std::clamp(level, 0.0, 1.0) * top));
    }
    return table;
}

// The weights add up to 256, so three equal samples return their own value. Even 16-bit samples
// stay within an int (65535 * 256).
int Luma(int blue, int green, int red)
{
    return (red * 77 + green * 150 + blue * 29) >> 8;
}

// Saturation 8 returns the value itself and 0 returns the grey. For value 100, grey 60 and
// saturation 4 the result is 60 + 40 * 4 / 8 = 80. Above 8 it can overshoot, so it is clamped to
// the sample range.
int Saturate(int value, int grey, int saturation, int top)
{
    return std::clamp(grey + (value - grey) * saturation / 8, 0, top);
}

// The light that reaches pixel (x, y) of the frame, relative to the centre's.
double Falloff(const ImageSettings& settings, int x, int y)
{
    if (settings.falloff <= 0.0)
        return 1.0;
    const double cx = (settings.width - 1) / 2.0;
    const double cy = (settings.height - 1) / 2.0;
    const double corner = cx * cx + cy * cy;
    const double dx = x - cx;
    const double dy = y - cy;
    // The squared distance is scaled to 0 at the centre and 1 in the corners. A 1 x 1 picture has
    // a corner distance of 0 and would divide by zero.
    const double r2 = corner > 0.0 ? (dx * dx + dy * dy) / corner : 0.0;
    // The cap of 0.9 keeps the light at 0.1 or more, so Shade can divide by it.
    return 1.0 - std::min(settings.falloff, 0.9) * r2;
}

// The samples of one pixel after the fall-off and, when on, the flat-field table's gain.
void Shade(const ImageSettings& settings, int x, int y, int top, int* samples)
{
    const double light = Falloff(settings, x, y);
    if (light >= 1.0)
        return;
    const long gain = std::lround((1 << kFlatFieldShift) / light);
    for (int c = 0; c < 3; ++c) {
        // The fraction is cut here and the gain cannot bring it back: at light 0.5 a sample of 201
        // becomes 100, and the gain of 2048 makes that 200. The gain is rounded too, so the
        // product is limited to top.
        long value = static_cast<long>(samples[c] * light);
        if (settings.flatField)
            value = std::min<long>(top, (value * gain) >> kFlatFieldShift);
        samples[c] = static_cast<int>(value);
    }
}

// The 8 bits of a sample the frame shows.
uint8_t Narrow(const ImageSettings& settings, int sample)
{
    const int shift = std::clamp(settings.sampleBits, 8, 16) - 8;
    // For the 12-bit sample 0xABC the shift shows 0xAB and the low byte 0xBC, which wraps every
    // 256 levels. At 8 bits both are the same.
    return static_cast<uint8_t>(settings.lowByte ? sample & 0xFF : sample >> shift);
}

} // namespace

int BytesPerPixel(PixelFormat format)
{
    return format == PixelFormat::Grey8 ? 1 : 3;
}

// Rows are packed without padding. The 0 for a side that is not positive is what RenderFrame and
// MeasureFrame test before they divide or index.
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
    // The power function runs 256 times per channel here instead of once per pixel.
    const ToneTable tables[3] = {BuildToneTable(settings, 0), BuildToneTable(settings, 1),
                                 BuildToneTable(settings, 2)};
    // The product is taken in 64 bits so that a high frame number does not wrap. At width 64,
    // frame 17 gives 68 % 64 = 4.
    const int shift = static_cast<int>((uint64_t{frameNumber} * 4) % static_cast<uint64_t>(width));
    const int bytes = BytesPerPixel(settings.format);
    const int top = MaxSample(settings);
    for (int row = 0; row < height; ++row) {
        int y = height - 1 - row; // bottom-up
        // Bit 2 of flip mirrors the rows and bit 1 the columns. Mirroring comes before the zoom,
        // so the same middle part is shown either way.
        int sceneY = (settings.flip & 2) ? height - 1 - y : y;
        if (settings.zoomed)
            sceneY = height / 4 + sceneY / 2;
        int green = sceneY * 256 / height;
        uint8_t* pixel = out + static_cast<size_t>(row) * width * bytes;
        for (int x = 0; x < width; ++x, pixel += bytes) {
            int sceneX = (settings.flip & 1) ? width - 1 - x : x;
            if (settings.zoomed)
                sceneX = width / 4 + sceneX / 2;
            // The wrap comes first and the scaling second, so red stays within 0..255 and is a
            // valid table index.
            int red = (sceneX + shift) % width * 256 / width;
            int samples[3] = {tables[0][255 - red], tables[1][green], tables[2][red]};
            // Shading takes the picture's x and y, not the scene's, so the fall-off stays in place
            // while the pattern moves, flips or zooms.
            Shade(settings, x, y, top, samples);
            if (settings.format != PixelFormat::Colour24) {
                std::fill_n(pixel, bytes,
                            Narrow(settings, Luma(samples[0], samples[1], samples[2])));
                continue;
            }
            if (settings.saturation != 8) {
                // The grey is taken before the loop because the loop overwrites the samples it is
                // made from.
                const int grey = Luma(samples[0], samples[1], samples[2]);
                for (int& sample : samples)
                    sample = Saturate(sample, grey, settings.saturation, top);
            }
            for (int c = 0; c < 3; ++c)
                pixel[c] = Narrow(settings, samples[c]);
        }
    }
}

// Region rows count in buffer order, so row 0 is the bottom of the picture. The means are of the
// stored bytes, whatever the sample depth.
ChannelMeans MeasureFrame(const ImageSettings& settings, const uint8_t* frame,
                          const FrameRegion* region)
{
    if (FrameBytes(settings) == 0)
        return {};
    FrameRegion area{0, 0, settings.width - 1, settings.height - 1};
    if (region) {
        // Corners may come in either order and both edges are inclusive. A region wholly outside
        // ends up with left > right or firstRow > lastRow, and the whole frame is measured
        // instead, so the pixel count below is never zero.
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
