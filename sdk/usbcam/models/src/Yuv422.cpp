// The YUV 4:2:2 frames of the YUV camera: pixel conversion, repair, flips, chroma statistics and
// the mark.
#include "models/Yuv422.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pixlynx::models {
namespace {

// One group covers two pixels: each has its own luma, and the chroma bytes are shared.
constexpr int kGroupBytes = 4; // Y0, Cr, Y1, Cb
constexpr int kCrAt = 1;
constexpr int kCbAt = 3;
constexpr int kMinGain = 1;
constexpr int kMaxGain = 127;
// Chroma means from 125 to 131, both included, count as balanced around the neutral 128.
constexpr int kBalancedLow = 125;
constexpr int kBalancedHigh = 131;
constexpr int kMarkMinSize = 100;
constexpr int kMarkFirstRow = 50;
constexpr int kMarkEndRow = 100;
constexpr int kMarkBytes = 50;
constexpr BYTE kMarkAdd = 50;

BYTE Clamp(int v)
{
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// The terms of the pixel formula for every byte value, and the limit to 0..255 of every sum
// they can make: a pixel then takes five look-ups and three additions.
struct PixelTables {
    // The table terms can sum to at least -276 and at most 531, both reached in blue, so -512 to
    // 767 covers every index. A change to the coefficients must keep the sums inside.
    static constexpr int kLowestSum = -512;
    static constexpr int kHighestSum = 768;
    std::array<int, 256> luma;
    std::array<int, 256> blueOfCb;
    std::array<int, 256> greenOfCb;
    std::array<int, 256> greenOfCr;
    std::array<int, 256> redOfCr;
    std::array<BYTE, kHighestSum - kLowestSum> limit;

    BYTE Limit(int sum) const { return limit[static_cast<size_t>(sum - kLowestSum)]; }
};

const PixelTables& Tables()
{
    static const PixelTables tables = [] {
        PixelTables t{};
        for (int v = 0; v < 256; ++v) {
            const auto i = static_cast<size_t>(v);
            // Luma 16 gives 0 and chroma 128 gives 0 in each chroma term, so neutral chroma yields
            // grey. Each division truncates toward zero on its own, so folding the terms into one
            // division would change some results by a level or more.
            t.luma[i] = (37 * v - 592) / 32;
            t.blueOfCb[i] = (129 * v - 16512) / 64;
            t.greenOfCb[i] = (3200 - 25 * v) / 64;
            t.greenOfCr[i] = (1664 - 13 * v) / 16;
            t.redOfCr[i] = (51 * v - 6528) / 32;
        }
        for (int sum = PixelTables::kLowestSum; sum < PixelTables::kHighestSum; ++sum) {
            t.limit[static_cast<size_t>(sum - PixelTables::kLowestSum)] = Clamp(sum);
        }
        return t;
    }();
    return tables;
}

void PixelOf(const PixelTables& t, BYTE y, BYTE cr, BYTE cb, BYTE* out)
{
    // Y 100, Cr 140, Cb 120 give luma 97, so blue is 97 - 16 = 81, green 97 + 3 - 9 = 91 and red
    // 97 + 19 = 116.
    const int luma = t.luma[y];
    out[0] = t.Limit(luma + t.blueOfCb[cb]);
    out[1] = t.Limit(luma + t.greenOfCb[cb] + t.greenOfCr[cr]);
    out[2] = t.Limit(luma + t.redOfCr[cr]);
}

// One input row into width pixels of bgr, in order.
void ConvertRow(const BYTE* row, int width, BYTE* bgr)
{
    const PixelTables& t = Tables();
    const int pairs = width / 2;
    for (int p = 0; p < pairs; ++p) {
        const BYTE* group = row + kGroupBytes * p;
        // The second pixel of a pair takes its Cr from the following group but its Cb from its
        // own. The last group has no successor and uses its own Cr, which also keeps the read
        // inside the row.
        const BYTE* next = p + 1 < pairs ? group + kGroupBytes : group;
        PixelOf(t, group[0], group[kCrAt], group[kCbAt], bgr + 6 * p);
        PixelOf(t, group[2], next[kCrAt], group[kCbAt], bgr + 6 * p + 3);
    }
}

void Mirror(BYTE* bgr, int width)
{
    // Whole three-byte pixels change places, so the channel order within each survives.
    for (int a = 0, b = width - 1; a < b; ++a, --b) {
        std::swap_ranges(bgr + 3 * a, bgr + 3 * a + 3, bgr + 3 * b);
    }
}

} // namespace

void YuvToBgr(int y, int cr, int cb, BYTE* out)
{
    // The casts keep the low eight bits, which bounds the table indexes; a value of 256 would
    // count as 0.
    PixelOf(Tables(), static_cast<BYTE>(y), static_cast<BYTE>(cr), static_cast<BYTE>(cb), out);
}

void RepairYuvFrame(BYTE* yuv, int width, int height)
{
    if (yuv == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * kYuvBytesPerPixel;
    // The last byte of a row is the final group's Cb, and it takes the Cb of the group before.
    // That needs two groups, hence four pixels.
    if (width >= 4) {
        for (int y = 0; y < height; ++y) {
            BYTE* row = yuv + rowBytes * static_cast<size_t>(y);
            row[rowBytes - 1] = row[rowBytes - 1 - kGroupBytes];
        }
    }
    // Rows 0 and 1 repeat row 2, so a frame of fewer than three rows has no source for them.
    if (height >= 3) {
        std::memcpy(yuv, yuv + 2 * rowBytes, rowBytes);
        std::memcpy(yuv + rowBytes, yuv + 2 * rowBytes, rowBytes);
    }
}

bool ConvertYuvToBgr(const BYTE* yuv, int& width, int& height, BYTE* bgr, int flipMode)
{
    // Odd widths are refused because a group always covers two pixels. On failure neither the
    // sizes nor the output are touched.
    if (yuv == nullptr || bgr == nullptr || width <= 0 || width % 2 != 0 || height <= 0 ||
        flipMode < 0 || flipMode > 5) {
        return false;
    }
    const int w = width;
    const int h = height;
    const size_t rowBytes = static_cast<size_t>(w) * kYuvBytesPerPixel;
    const size_t outRow = static_cast<size_t>(w) * 3;
    if (flipMode <= 3) {
        // Mode 0 reverses the rows, 1 reverses rows and pixels, 2 keeps the input order and 3
        // reverses the pixels only.
        const bool reversed = flipMode <= 1;
        const bool mirrored = flipMode == 1 || flipMode == 3;
        for (int y = 0; y < h; ++y) {
            BYTE* out = bgr + outRow * static_cast<size_t>(reversed ? h - 1 - y : y);
            ConvertRow(yuv + rowBytes * static_cast<size_t>(y), w, out);
            if (mirrored) {
                Mirror(out, w);
            }
        }
        return true;
    }
    // Turned: the output has h pixels a row and w rows, bottom-up. Clockwise, output row m
    // column c holds input row h-1-c column w-1-m; counter-clockwise input row c column m.
    std::vector<BYTE> line(outRow);
    const size_t turnedRow = static_cast<size_t>(h) * 3;
    for (int y = 0; y < h; ++y) {
        ConvertRow(yuv + rowBytes * static_cast<size_t>(y), w, line.data());
        // For a 4 x 2 input in mode 4, the pixel at row 0, x 0 goes to column 1 of output row 3,
        // which is the top right of the bottom-up picture. Mode 5 puts it at column 0 of row 0,
        // the bottom left.
        const int c = flipMode == 4 ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
            const int m = flipMode == 4 ? w - 1 - x : x;
            std::memcpy(bgr + turnedRow * static_cast<size_t>(m) + 3 * static_cast<size_t>(c),
                        line.data() + 3 * static_cast<size_t>(x), 3);
        }
    }
    // The caller's sizes are exchanged only for the turned modes, and only after the last use of
    // the input sizes.
    width = h;
    height = w;
    return true;
}

void DrawYuvMark(BYTE* yuv, int width, int height)
{
    // The minimum size keeps rows 50 to 99 and the 199 bytes counted back from the row's end
    // inside the frame.
    if (yuv == nullptr || width < kMarkMinSize || height < kMarkMinSize) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * kYuvBytesPerPixel;
    for (int y = kMarkFirstRow; y < kMarkEndRow; ++y) {
        // The odd offset lands on a chroma byte, and steps of two stay on chroma: the mark tints
        // columns w-100 to w-51 and leaves luma alone. It adds to the bytes present, so a second
        // call changes them again.
        BYTE* at = yuv + rowBytes * static_cast<size_t>(y) + rowBytes - 199;
        for (int k = 0; k < kMarkBytes; ++k) {
            at[2 * k] = static_cast<BYTE>(at[2 * k] + kMarkAdd);
        }
    }
}

int PairLumaTenths(const BYTE* yuv, int width, int height, int x0, int y0, int x1, int y1)
{
    if (yuv == nullptr || width < 2 || height <= 0) {
        return 0;
    }
    // Rounding both ends up selects the pairs whose first pixel lies in x0 to x1-1: for 3 and 7
    // these are pairs 2 and 3, read at columns 4 and 6.
    const int firstPair = (std::max(x0, 0) + 1) / 2;
    const int endPair = std::min((std::max(x1, 0) + 1) / 2, width / 2);
    const int pairs = endPair - firstPair;
    const int top = std::max(y0, 0);
    const int rows = std::min(y1, height) - top;
    if (pairs <= 0 || rows <= 0) {
        return 0;
    }
    const size_t rowBytes = static_cast<size_t>(width) * kYuvBytesPerPixel;
    unsigned long long sum = 0;
    for (int y = top; y < top + rows; ++y) {
        const BYTE* group = yuv + rowBytes * static_cast<size_t>(y) + kGroupBytes * firstPair;
        for (int p = 0; p < pairs; ++p, group += kGroupBytes) {
            sum += group[0];
        }
    }
    // The mean of the first lumas is scaled before dividing to keep one decimal: a mean of 100.25
    // returns 1002. An empty region returned 0 earlier, so the divisor is positive.
    return static_cast<int>(10 * sum / (static_cast<unsigned long long>(pairs) * rows));
}

ChromaMeans MeasureChroma(const BYTE* yuv, int width, int height)
{
    if (yuv == nullptr || width < 2 || height <= 0) {
        return {};
    }
    // The guard above leaves at least one group, so the means, which are truncated, never divide
    // by zero.
    const size_t groups = static_cast<size_t>(width / 2) * static_cast<size_t>(height);
    const size_t rowBytes = static_cast<size_t>(width) * kYuvBytesPerPixel;
    unsigned long long cr = 0;
    unsigned long long cb = 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = yuv + rowBytes * static_cast<size_t>(y);
        for (int p = 0; p < width / 2; ++p) {
            cr += row[kGroupBytes * p + kCrAt];
            cb += row[kGroupBytes * p + kCbAt];
        }
    }
    return {static_cast<int>(cr / groups), static_cast<int>(cb / groups)};
}

ChromaDecision StepChromaGains(ChromaMeans means, BYTE& red, BYTE& blue)
{
    // A mean below the band asks for one gain step up, one above it for one step down.
    const auto direction = [](int mean) {
        return mean < kBalancedLow ? 1 : mean > kBalancedHigh ? -1 : 0;
    };
    ChromaDecision decision;
    BYTE* moved = &red;
    int step = direction(means.cr);
    // Blue is looked at only once Cr is in its band, so a call steps one gain at most. Cr 128 with
    // Cb 140 lowers blue by one; Cr 120 raises red whatever Cb is.
    if (step == 0) {
        moved = &blue;
        step = direction(means.cb);
        decision.balanced = step == 0;
    }
    if (step != 0) {
        const BYTE before = *moved;
        *moved = static_cast<BYTE>(std::clamp(*moved + step, kMinGain, kMaxGain));
        // This reports that a step was wanted, even if the limit swallowed it: red at 127 with a
        // low Cr sets both changed and atLimit.
        decision.changed = true;
        decision.atLimit = *moved == before;
    }
    // Red is brought into 1 to 127 even when blue was stepped or nothing was.
    red = static_cast<BYTE>(std::clamp<int>(red, kMinGain, kMaxGain));
    return decision;
}

void SharpenBgr(int width, int height, BYTE* bgr)
{
    if (bgr == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (BYTE* p = bgr; p < bgr + 3 * pixels; p += 3) {
        const int green = p[1];
        // Green moves away from the mean of blue and red, in place and without looking at
        // neighbours: 80, 100, 90 gives green 100 + 15 = 115, while grey stays as it is.
        p[1] = Clamp(green + (2 * green - p[0] - p[2]) / 2);
    }
}

void BoostBgr(int width, int height, BYTE* bgr, pipeline::BayerSettings& settings)
{
    // The settings are written before the frame is checked, so they change even when there is no
    // picture to work on.
    settings.m_nAdaptiveStrength = 5;
    settings.m_nAdaptiveDamping = 85;
    if (bgr == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (BYTE* p = bgr; p < bgr + 3 * pixels; p += 3) {
        int blue = p[0];
        int green = p[1];
        int red = p[2];
        // The call takes red first although the pixel is stored blue first. The casts below do not
        // limit, so they rely on results within 0 to 255.
        pipeline::BoostColours(red, green, blue, settings.m_nAdaptiveStrength,
                               settings.m_nAdaptiveDamping);
        p[0] = static_cast<BYTE>(blue);
        p[1] = static_cast<BYTE>(green);
        p[2] = static_cast<BYTE>(red);
    }
}

const pipeline::BayerSteps& YuvPictureSteps()
{
    // Both replacements work on BGR pixels, so they belong after the YUV conversion; the other
    // steps remain those of the base table.
    static const pipeline::BayerSteps steps = [] {
        pipeline::BayerSteps table = pipeline::BaseBayerSteps();
        table.sharpen = SharpenBgr;
        table.sharpenAdaptive = BoostBgr;
        return table;
    }();
    return steps;
}

} // namespace pixlynx::models
