// Saturation and sharpening of converted frames.
#include "ColourAdjust.h"

#include "FastPixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace netlynx::pixels {

namespace {

// Adjusts converted frames in place, one pass for saturation and one for sharpening. Both passes
// offer a leading stretch to an SSSE3 kernel and let scalar code continue at the index it returns,
// so the two forms must agree byte for byte. Saturation needs only the pixel itself and runs over
// the inner rows as one stretch. Sharpening needs unmodified neighbours, so it reads from three
// rotating row copies in the work planes and writes to the frame.
BYTE SaturateChannel(int v, int level, int k, int mean)
{
    const int moved = level > 8 ? v + ((k * (v - mean)) >> 3) : v + ((k * (mean - v)) >> 3);
    return static_cast<BYTE>(std::clamp(moved, 0, 255));
}

} // namespace

void Saturate(BYTE* frame, int width, int height, int level)
{
    // Fewer than three rows leave nothing between the first and last, and height - 2 must be
    // positive before it becomes a size_t.
    if (level == 8 || width < 1 || height < 3)
        return;
    const int k = std::abs(level - 8);
    // Rows 1 to height - 2 lie back to back: one run of pixels.
    BYTE* run = frame + static_cast<size_t>(width) * 3;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height - 2);
    // With k up to 64 the product k * (v - mean) fits the kernel's signed 16-bit lanes: the
    // largest difference is 190, for a channel at 0 beside two at 255, and 64 * 190 = 12160.
    size_t i = UseSsse3() && k <= 64 ? detail::SaturateRunSsse3(run, count, level) : 0;
    for (; i < count; ++i) {
        BYTE* pixel = run + 3 * i;
        const int sum = pixel[0] + pixel[1] + pixel[2];
        // Sum and mean are fixed before a channel is written, so all three move relative to the
        // same value. The two shifts give about three eighths of the sum: 80, 80, 80 yields 30 +
        // 60 = 90.
        const int mean = (sum >> 3) + (sum >> 2);
        for (int c = 0; c < 3; ++c)
            pixel[c] = SaturateChannel(pixel[c], level, k, mean);
    }
}

void SharpenFrame(BYTE* frame, BYTE* const planes[3], int width, int height, int level,
                  int bitsPerPixel)
{
    const int strength = level - 1;
    const int channels = bitsPerPixel == 24 ? 3 : bitsPerPixel == 8 ? 1 : 0;
    if (strength == 0 || channels == 0 || width < 3 || height < 4 || !planes || !planes[0] ||
        (channels == 3 && (!planes[1] || !planes[2])))
        return;
    const int rowBytes = width * channels;
    // The kernel reads the rows above, at and below from copies taken before they change: one
    // row in each plane, or three rows of the first plane for 8-bit frames.
    BYTE* const copies[3] = {planes[0], channels == 3 ? planes[1] : planes[0] + width,
                             channels == 3 ? planes[2] : planes[0] + 2 * width};
    auto frameRow = [&](int y) { return frame + static_cast<size_t>(y) * rowBytes; };
    std::memcpy(copies[0], frameRow(0), rowBytes);
    std::memcpy(copies[1], frameRow(1), rowBytes);
    const bool fast = UseSsse3();
    for (int y = 1; y <= height - 3; ++y) {
        // Row n lives in copy n % 3. At y = 4 the rows 3, 4 and 5 use copies 0, 1 and 2, and
        // loading row 5 overwrites row 2, which is no longer needed.
        const BYTE* above = copies[(y - 1) % 3];
        const BYTE* at = copies[y % 3];
        BYTE* below = copies[(y + 1) % 3];
        std::memcpy(below, frameRow(y + 1), rowBytes);
        const int from = fast ? detail::SharpenRowFast(above, at, below, rowBytes, channels,
                                                       strength, frameRow(y))
                              : channels;
        detail::SharpenRowScalar(above, at, below, rowBytes, channels, strength, from, frameRow(y));
    }
}

namespace detail {

void SharpenRowScalar(const BYTE* above, const BYTE* row, const BYTE* below, int bytes, int stride,
                      int strength, int from, BYTE* out)
{
    for (int i = from; i + stride < bytes; ++i) {
        const int c = row[i];
        const int neighbours = above[i - stride] + above[i] + above[i + stride] + row[i - stride] +
                               row[i + stride] + below[i - stride] + below[i] + below[i + stride];
        // With strength 2, c = 100 and eight neighbours of 90, this is (800 - 720) >> 1 = 40, then
        // 80 >> 3 = 10, giving 110.
        const int sharpened = c + ((strength * ((8 * c - neighbours) >> 1)) >> 3);
        out[i] = static_cast<BYTE>(std::clamp(sharpened, 0, 255));
    }
}

} // namespace detail

} // namespace netlynx::pixels
