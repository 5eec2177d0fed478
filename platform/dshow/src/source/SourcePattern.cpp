// The numbered pattern of the simulated sources and the camera controls that shape it.
#include "SourceRendering.h"

#include "dshow/SourcePattern.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace platform::dshow {
namespace {

// Draws the pictures of a simulated source as bottom-up rows of 24-bit pixels in blue, green, red
// order. RenderFrame passes a scene through tone tables built from the controls: red and blue
// ramps that move sideways with the frame number, over a still, vertical green ramp. StampNumber
// then writes the frame number as black and white squares along the top edge, where
// ReadPatternNumber finds it again. Those two must agree on cell size, bit order and row order.
constexpr int kNumberBits = 32;

// Channel factor lookup: value v becomes min(255, v * factor).
std::array<BYTE, 256> ToneTable(double factor)
{
    std::array<BYTE, 256> table{};
    // Adding 0.5 makes the cast round to nearest: 101 at factor 0.5 is 50.5, stored as 51. The min
    // keeps bright values from overflowing the byte.
    for (int v = 0; v < 256; ++v)
        table[v] = static_cast<BYTE>(std::min(255.0, v * factor + 0.5));
    return table;
}

// A picture too narrow for all the bits carries only the low ones: with 10 cells, frame 1025 reads
// back as 1.
int NumberCells(int width)
{
    return std::min(kNumberBits, width / kNumberCell);
}

// Rows are stored bottom-up: in a 480-row picture, y = 0 starts 479 strides into the buffer.
BYTE* RowFromTop(BYTE* frame, int height, size_t stride, int y)
{
    return frame + static_cast<size_t>(height - 1 - y) * stride;
}

void StampNumber(uint32_t frameNumber, int width, int height, BYTE* frame)
{
    const size_t stride = PatternStride(width);
    const int cells = NumberCells(width);
    for (int y = 0; y < std::min(kNumberCell, height); ++y) {
        BYTE* row = RowFromTop(frame, height, stride, y);
        for (int cell = 0; cell < cells; ++cell) {
            // Bit 0 is the leftmost cell, so frame 5 has cells 0 and 2 white and the others black.
            const BYTE value = (frameNumber >> cell) & 1u ? 255 : 0;
            std::memset(row + 3 * cell * kNumberCell, value, 3 * kNumberCell);
        }
    }
}

void DrawCrossLine(const FrameControls& controls, int width, int height, BYTE* frame)
{
    const size_t stride = PatternStride(width);
    const auto paint = [](BYTE* pixel) {
        pixel[0] = 0;
        pixel[1] = 0;
        pixel[2] = 255;
    };
    // The bounds checks keep the writes inside the frame; a position outside the picture draws no
    // line.
    if (controls.crossX >= 0 && controls.crossX < width)
        for (int y = 0; y < height; ++y)
            paint(RowFromTop(frame, height, stride, y) + 3 * controls.crossX);
    if (controls.crossY >= 0 && controls.crossY < height) {
        BYTE* row = RowFromTop(frame, height, stride, controls.crossY);
        for (int x = 0; x < width; ++x)
            paint(row + 3 * x);
    }
}

} // namespace

size_t PatternStride(int width)
{
    // Rounds the row up to a multiple of 4 bytes: width 33 needs 99 bytes and gets 100.
    return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
}

void RenderFrame(uint32_t frameNumber, int width, int height, const FrameControls& controls,
                 BYTE* frame)
{
    const size_t stride = PatternStride(width);
    const double brightness = std::clamp(controls.exposure / double(kDefaultExposure), 0.0, 8.0);
    const auto factor = [&](LONG gain) {
        return brightness * std::clamp(gain / double(kDefaultGain), 0.0, 8.0);
    };
    const auto red = ToneTable(factor(controls.gainRed));
    const auto green = ToneTable(factor(controls.gainGreen));
    const auto blue = ToneTable(factor(controls.gainBlue));
    // Zoom shows the middle half of the scene: picture x maps to scene x / 2 + width / 4.
    std::vector<int> scene(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        const int sx = controls.zoomed ? width / 4 + x / 2 : x;
        // The scene moves 4 columns per frame and wraps at the width. At width 640 and frame 10,
        // unzoomed column 0 takes (0 + 40) % 640 = 40, and 256 * 40 / 640 = 16.
        scene[x] = static_cast<int>(256L * ((sx + 4L * frameNumber) % width) / width);
        scene[x] = std::min(scene[x], 255);
    }
    for (int y = 0; y < height; ++y) {
        const int sy = controls.zoomed ? height / 4 + y / 2 : y;
        const BYTE g = green[std::min(255, static_cast<int>(256L * sy / height))];
        BYTE* row = RowFromTop(frame, height, stride, y);
        for (int x = 0; x < width; ++x) {
            BYTE* pixel = row + 3 * x;
            const BYTE r = red[scene[x]];
            const BYTE b = blue[255 - scene[x]];
            if (controls.blackWhite) {
                // The weights add up to 256, so the shift by 8 keeps white at 255.
                const BYTE grey = static_cast<BYTE>((r * 77 + g * 150 + b * 29) >> 8);
                pixel[0] = pixel[1] = pixel[2] = grey;
            } else {
                pixel[0] = b;
                pixel[1] = g;
                pixel[2] = r;
            }
        }
        std::memset(row + 3 * static_cast<size_t>(width), 0, stride - 3 * width);
    }
    StampNumber(frameNumber, width, height, frame);
    if (controls.crossLineOn)
        DrawCrossLine(controls, width, height, frame);
}

void RenderPattern(uint32_t frameNumber, int width, int height, BYTE* frame)
{
    RenderFrame(frameNumber, width, height, FrameControls{}, frame);
}

uint32_t ReadPatternNumber(const BYTE* frame, int width, int height, size_t stride)
{
    uint32_t number = 0;
    if (height < kNumberCell)
        return 0;
    const BYTE* row = frame + static_cast<size_t>(height - 1 - kNumberCell / 2) * stride;
    for (int cell = 0; cell < NumberCells(width); ++cell) {
        const BYTE* pixel = row + 3 * (cell * kNumberCell + kNumberCell / 2);
        // Compares with half scale instead of exact white, so pixel values that were altered a
        // little still read as the right bit.
        if (pixel[0] + pixel[1] + pixel[2] > 3 * 127)
            number |= 1u << cell;
    }
    return number;
}

} // namespace platform::dshow
