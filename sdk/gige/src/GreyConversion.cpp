// Grey from Bayer frames and the monochrome paths.
#include "GreyConversion.h"

#include "BayerSites.h"

#include <algorithm>
#include <cstring>

namespace netlynx::pixels {

namespace {

void PutGrey(BYTE* out, size_t pixel, int bytesPerPixel, int value)
{
    std::memset(out + pixel * bytesPerPixel, value, bytesPerPixel);
}

size_t MemoryPixel(int width, int height, int y, int x)
{
    return static_cast<size_t>(height - 1 - y) * width + x;
}

// The block's four samples, each >> 2, summed; the block is moved inside the frame at an odd
// last row or column.
int BlockGrey(const Samples8& s, int width, int height, int y, int x)
{
    const int y0 = std::max(0, std::min(y, height - 2)), y1 = std::min(y0 + 1, height - 1);
    const int x0 = std::max(0, std::min(x, width - 2)), x1 = std::min(x0 + 1, width - 1);
    return (s(y0, x0) >> 2) + (s(y0, x1) >> 2) + (s(y1, x0) >> 2) + (s(y1, x1) >> 2);
}

// The 2 x 2 block at (y, x) with a block to its right and one below.
void InnerGreyBlock(const Samples8& s, int width, int height, int phase, int y, int x,
                    int bytesPerPixel, BYTE* out)
{
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int r = y + dy, c = x + dx;
            int value =
                (s(r, c) >> 2) + (s(r, c + 1) >> 2) + (s(r + 1, c) >> 2) + (s(r + 1, c + 1) >> 2);
            if (dy == 1 && dx == 1 && (phase == 2 || phase == 4)) {
                value = (s(r, c) >> 2) + (s(r + 1, c + 1) >> 2) + (s(r, c - 1) + s(r, c + 1)) / 8 +
                        (s(r - 1, c) + s(r + 1, c)) / 8;
            }
            PutGrey(out, MemoryPixel(width, height, r, c), bytesPerPixel, value);
        }
    }
}

// The smoothing path over any sample and output form: mean(y, x) of the window at (y, x),
// with the last sample of a row taken two to its left and the rows past the third from the
// end copied from it (at a frame edge the window repeats the edge samples).
template <class Read, class Put, class CopyRow>
void Smooth(int width, int height, const Read& in, const Put& put, const CopyRow& copyRow)
{
    auto mean = [&](int y, int x) {
        const int y1 = std::min(y + 1, height - 1), x1 = std::min(x + 1, width - 1);
        return (in(y, x) + in(y, x1) + in(y1, x) + in(y1, x1)) >> 2;
    };
    const int lastComputed = std::max(height - 3, 0);
    for (int y = 0; y <= lastComputed; ++y) {
        for (int x = 0; x < width; ++x)
            put(y, x, mean(y, x == width - 1 && width > 1 ? std::max(width - 3, 0) : x));
    }
    for (int y = lastComputed + 1; y < height; ++y)
        copyRow(lastComputed, y);
}

} // namespace

void BayerToGray(const BYTE* raw, int width, int height, int phase, int bytesPerPixel, BYTE* out)
{
    if (width < 1 || height < 1)
        return;
    const Samples8 s{raw, width};
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 2) {
            if (y + 2 < height && x + 2 < width) {
                InnerGreyBlock(s, width, height, phase, y, x, bytesPerPixel, out);
                continue;
            }
            const int value = BlockGrey(s, width, height, y, x);
            for (int r = y; r < std::min(y + 2, height); ++r)
                for (int c = x; c < std::min(x + 2, width); ++c)
                    PutGrey(out, MemoryPixel(width, height, r, c), bytesPerPixel, value);
        }
    }
}

void MonoToRgb(const BYTE* raw, int width, int height, BYTE* out)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            PutGrey(out, MemoryPixel(width, height, y, x), 3,
                    raw[static_cast<size_t>(y) * width + x]);
}

void FlipRows(const BYTE* raw, int width, int height, BYTE* out)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(out + MemoryPixel(width, height, y, 0), raw + static_cast<size_t>(y) * width,
                    static_cast<size_t>(width));
}

void SmoothMono(const BYTE* raw, int width, int height, int bytesPerPixel, BYTE* out)
{
    if (width < 1 || height < 1)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    auto row = [&](int y) { return out + MemoryPixel(width, height, y, 0) * bytesPerPixel; };
    Smooth(
        width, height, Samples8{raw, width},
        [&](int y, int x, int value) {
            std::memset(row(y) + static_cast<size_t>(x) * bytesPerPixel, value, bytesPerPixel);
        },
        [&](int from, int to) { std::memcpy(row(to), row(from), rowBytes); });
}

void SmoothMono16(const BYTE* raw, int width, int height, BYTE* out)
{
    if (width < 1 || height < 1)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    Smooth(
        width, height, Samples16{raw, width},
        [&](int y, int x, int value) {
            Samples16::Put(out, static_cast<size_t>(y) * width + x, value);
        },
        [&](int from, int to) {
            std::memcpy(out + rowBytes * to, out + rowBytes * from, rowBytes);
        });
}

} // namespace netlynx::pixels
