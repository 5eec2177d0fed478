// Windows on a frame and the means the exposure and white-balance steps take over them.
#include "exposure/FrameStatistics.h"

#include <algorithm>

namespace pixlynx::exposure {
namespace {

int EvenAtOrAbove(int value)
{
    // Moves an odd start to the next even one (5 becomes 6, 4 stays), so that a cell begins on its
    // (even, even) site.
    return value + (value & 1);
}

} // namespace

Window WholeFrame(int width, int height)
{
    // Negative sizes become 0 and so give an empty window.
    return {0, 0, std::max(width, 0), std::max(height, 0)};
}

Window CentreWindow(int width, int height)
{
    return CentreWindow(width, height, kCentreWidth, kCentreHeight);
}

Window CentreWindow(int width, int height, int centreWidth, int centreHeight)
{
    // A frame smaller than the centre gives bounds outside it, which the clipping brings back to
    // the whole frame: width 320 gives -160 to 480, then 0 to 320. Odd centre sizes lose one
    // sample, since both halves are rounded down.
    Window centre{width / 2 - centreWidth / 2, height / 2 - centreHeight / 2,
                  width / 2 + centreWidth / 2, height / 2 + centreHeight / 2};
    return ClipToFrame(centre, width, height);
}

Window ClipToFrame(const Window& window, int width, int height)
{
    Window clipped{std::max(window.x0, 0), std::max(window.y0, 0), std::min(window.x1, width),
                   std::min(window.y1, height)};
    // Inverted bounds, from a window outside the frame, are turned into the zero window, so
    // callers don't meet negative sizes.
    if (clipped.Empty()) {
        return {};
    }
    return clipped;
}

int MeanOfSamples(const BYTE* frame, int stride, int height, const Window& window)
{
    // The stride serves as the width, one byte per sample, so a window reaching into row padding
    // would count the padding too.
    const Window w = ClipToFrame(window, stride, height);
    if (frame == nullptr || w.Empty()) {
        return 0;
    }
    long long sum = 0;
    for (int y = w.y0; y < w.y1; ++y) {
        const BYTE* row = frame + static_cast<size_t>(y) * stride;
        for (int x = w.x0; x < w.x1; ++x) {
            sum += row[x];
        }
    }
    // At least 1, because an empty window has already returned. The mean is cut to a whole number.
    const long long count = static_cast<long long>(w.x1 - w.x0) * (w.y1 - w.y0);
    return static_cast<int>(sum / count);
}

int BrightnessTenths(const BYTE* raw, int stride, int height, const Window& window)
{
    const Window w = ClipToFrame(window, stride, height);
    if (raw == nullptr || w.Empty()) {
        return 0;
    }
    long long a = 0;
    long long b = 0;
    long long c = 0;
    long long cells = 0;
    // Only whole cells count. For columns 3 to 8 (x1 = 9) the cells start at 4 and 6; column 3 and
    // the lone column 8 are left out.
    for (int y = EvenAtOrAbove(w.y0); y + 1 < w.y1; y += 2) {
        const BYTE* even = raw + static_cast<size_t>(y) * stride;
        const BYTE* odd = even + stride;
        for (int x = EvenAtOrAbove(w.x0); x + 1 < w.x1; x += 2) {
            a += even[x];
            b += even[x + 1];
            c += odd[x];
            ++cells;
        }
    }
    if (cells == 0) {
        return 0;
    }
    // The casts lose nothing, because a mean of bytes is at most 255.
    const int meanA = static_cast<BYTE>(a / cells);
    const int meanB = static_cast<BYTE>(b / cells);
    const int meanC = static_cast<BYTE>(c / cells);
    // The weights are 6 for A, 3 for C and 1 for B, which add up to 10. Means of 100, 60 and 80 in
    // that order give (60 + 200) x 3 + 80 = 860. The (odd, odd) site is not read.
    return (meanC + 2 * meanA) * 3 + meanB;
}

SiteMeans MeansOfBgrPixels(const BYTE* rgb, int width, int height, const Window& window)
{
    SiteMeans means;
    const Window w = ClipToFrame(window, width, height);
    if (rgb == nullptr || w.Empty()) {
        return means;
    }
    long long sums[3] = {0, 0, 0};
    for (int y = w.y0; y < w.y1; ++y) {
        // Rows are taken as packed, width x 3 bytes without padding.
        const BYTE* pixel = rgb + (static_cast<size_t>(y) * width + w.x0) * 3;
        for (int x = w.x0; x < w.x1; ++x, pixel += 3) {
            sums[0] += pixel[0];
            sums[1] += pixel[1];
            sums[2] += pixel[2];
        }
    }
    const long long count = static_cast<long long>(w.x1 - w.x0) * (w.y1 - w.y0);
    means.redCount = means.greenCount = means.blueCount = count;
    // The sums are in memory order B, G, R, so red comes from the last one.
    means.red = static_cast<double>(sums[2]) / static_cast<double>(count);
    means.green = static_cast<double>(sums[1]) / static_cast<double>(count);
    means.blue = static_cast<double>(sums[0]) / static_cast<double>(count);
    return means;
}

ChannelMeans MeansOfBgr(const BYTE* rgb, int width, int height, const Window& window)
{
    const SiteMeans means = MeansOfBgrPixels(rgb, width, height, window);
    // The fractions are dropped, so 99.9 becomes 99.
    return {static_cast<int>(means.red), static_cast<int>(means.green),
            static_cast<int>(means.blue)};
}

SiteMeans MeansOfBayerSites(const BYTE* raw, int stride, int height, const Window& window,
                            int columnShift, int rowShift)
{
    SiteMeans means;
    const Window w = ClipToFrame(window, stride, height);
    if (raw == nullptr || w.Empty()) {
        return means;
    }
    long long red = 0;
    long long green = 0;
    long long blue = 0;
    for (int y = w.y0; y < w.y1; ++y) {
        const BYTE* row = raw + static_cast<size_t>(y) * stride;
        // The parity is that of the frame's row, not of the window's, so a window may start on an
        // odd row without swapping the colours. A shift of 1 flips it: with columnShift 1, column
        // 3 counts as even.
        const bool evenRow = ((y ^ rowShift) & 1) == 0;
        for (int x = w.x0; x < w.x1; ++x) {
            const bool evenColumn = ((x ^ columnShift) & 1) == 0;
            if (evenRow && evenColumn) {
                red += row[x];
                ++means.redCount;
            } else if (!evenRow && !evenColumn) {
                blue += row[x];
                ++means.blueCount;
            } else {
                green += row[x];
                ++means.greenCount;
            }
        }
    }
    auto mean = [](long long sum, long long count) {
        // A window one row or one column wide lacks some kinds of site; their mean is then 0 and
        // their count of 0 tells this apart from black.
        return count > 0 ? static_cast<double>(sum) / static_cast<double>(count) : 0.0;
    };
    means.red = mean(red, means.redCount);
    means.green = mean(green, means.greenCount);
    means.blue = mean(blue, means.blueCount);
    return means;
}

void AddMark(BYTE* frame, int width, int height, int bytesPerPixel, const Window& window)
{
    const Window w = ClipToFrame(window, width, height);
    if (frame == nullptr || w.Empty()) {
        return;
    }
    for (int y = w.y0; y < w.y1; ++y) {
        BYTE* row = frame + static_cast<size_t>(y) * width * bytesPerPixel;
        // Runs over bytes, not pixels, so in a 24-bit frame the three channels are raised alike:
        // columns 10 to 19 are bytes 30 to 59.
        for (int i = w.x0 * bytesPerPixel; i < w.x1 * bytesPerPixel; ++i) {
            // The cast wraps bright samples round to dark ones, 200 becoming 44, so the mark also
            // shows on a bright picture.
            row[i] = static_cast<BYTE>(row[i] + 100);
        }
    }
}

} // namespace pixlynx::exposure
