// The GBRG Bayer bodies: gains and interpolation.
#include "models/GbrgBayer.h"

#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "BgrStoreSsse3.h"

namespace pixlynx::models::gbrg {
namespace {

namespace pipeline = pixlynx::pipeline;

// The colour of a GBRG site: 0 red, 1 green, 2 blue.
int SiteColor(int x, int y)
{
    if ((y & 1) == 0) {
        return (x & 1) == 0 ? 1 : 2;
    }
    return (x & 1) == 0 ? 0 : 1;
}

struct Placement {
    bool upright;  // raw row y to memory row h-1-y
    bool mirrored; // pixel x to w-1-x
};

#if defined(__x86_64__)
// Even lanes from even, odd lanes from odd.
PIXLYNX_MODELS_SSSE3 __m128i Blend(__m128i even, __m128i odd, __m128i oddLanes)
{
    return _mm_or_si128(_mm_andnot_si128(oddLanes, even), _mm_and_si128(oddLanes, odd));
}

// WindowRow on sixteen pixels at a time, while a block and the sample after it lie within
// count; returns the pixels written.
PIXLYNX_MODELS_SSSE3_KERNEL int WindowRowSsse3(const BYTE* gb, const BYTE* rg, int count, BYTE* row,
                                               int width, bool mirrored)
{
    const ssse3::BgrStore store(mirrored ? ssse3::kReversed : ssse3::kForward);
    // In little-endian 16-bit lanes 0xFF00 puts the set byte at the odd positions.
    const __m128i oddLanes = _mm_set1_epi16(static_cast<short>(0xFF00));
    const __m128i one = _mm_set1_epi8(1);
    int x = 0;
    // The loads at x + 1 read up to byte x + 16, so both rows must hold count + 1 samples.
    for (; x + 16 <= count; x += 16) {
        const __m128i gbAt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gb + x));
        const __m128i gbNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(gb + x + 1));
        const __m128i rgAt = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rg + x));
        const __m128i rgNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rg + x + 1));
        // Blue lies at the odd places of gb, so pixels 2 and 3 both take gb[3]. Red lies at the
        // even places of rg and is shared by pixels 1 and 2.
        const __m128i blue = Blend(gbNext, gbAt, oddLanes);
        const __m128i red = Blend(rgAt, rgNext, oddLanes);
        const __m128i g1 = Blend(gbAt, gbNext, oddLanes);
        const __m128i g2 = Blend(rgNext, rgAt, oddLanes);
        // (g1 + g2) >> 1: the rounded-up mean less the half it rounded up.
        const __m128i green =
            _mm_sub_epi8(_mm_avg_epu8(g1, g2), _mm_and_si128(_mm_xor_si128(g1, g2), one));
        // Mirrored blocks fill the row from its end: with a width of 640, block 0 goes to pixels
        // 624 to 639 in reversed order.
        BYTE* out = row + 3 * static_cast<ptrdiff_t>(mirrored ? width - 16 - x : x);
        store.Store(out, blue, green, red);
    }
    return x;
}
#endif

} // namespace

// The vector path writes as many pixels as it can and the loop finishes from there. Both must give
// the same bytes, or the result would depend on the processor.
void WindowRow(const BYTE* gb, const BYTE* rg, int count, BYTE* row, int width, bool mirrored)
{
    int x = 0;
#if defined(__x86_64__)
    if (pipeline::UseSsse3()) {
        x = WindowRowSsse3(gb, rg, count, row, width, mirrored);
    }
#endif
    const ptrdiff_t step = mirrored ? -3 : 3;
    BYTE* out = (mirrored ? row + 3 * static_cast<ptrdiff_t>(width - 1) : row) + step * x;
    for (; x < count; ++x, out += step) {
        WindowPixel(gb, rg, x, out);
    }
}

// Takes each colour from the 2 x 2 window at x. For x = 4 that is blue gb[5], red rg[4] and green
// (gb[4] + rg[5]) >> 1; for x = 5 it is blue gb[5], red rg[6] and green (gb[6] + rg[5]) >> 1.
// Column x + 1 must exist.
void WindowPixel(const BYTE* gb, const BYTE* rg, int x, BYTE* pixel)
{
    const bool even = (x & 1) == 0;
    pixel[0] = gb[x | 1];
    pixel[1] = static_cast<BYTE>(even ? (gb[x] + rg[x + 1]) >> 1 : (gb[x + 1] + rg[x]) >> 1);
    pixel[2] = rg[even ? x : x + 1];
}

// On an odd row the upper line is the red and green one, so the two are swapped to hand WindowRow
// its gb line first.
void InterpolateRow(int width, int y, const BYTE* top, const BYTE* bottom, BYTE* row, bool mirrored)
{
    const bool evenRow = (y & 1) == 0;
    WindowRow(evenRow ? top : bottom, evenRow ? bottom : top, width - 1, row, width, mirrored);
    const size_t last = 3 * static_cast<size_t>(width - 1);
    // The last column has no right neighbour and copies the pixel beside it. In a mirrored row
    // that column lies at memory pixel 0.
    if (mirrored) {
        std::memcpy(row, row + 3, 3);
    } else {
        std::memcpy(row + last, row + last - 3, 3);
    }
}

namespace {

// Row y is built from raw rows y and y + 1, for y from 1 to height - 2, and the two outer rows are
// copies of their neighbours. With 4 rows, 1 and 2 are computed, 0 copies 1 and 3 copies 2. This
// is why at least 3 rows are needed.
void Interpolate(int width, int height, BYTE* rgb, const BYTE* raw, Placement placement)
{
    if (width < 2 || height < 3 || rgb == nullptr || raw == nullptr) {
        return;
    }
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    auto memoryRow = [&](int y) {
        const int row = placement.upright ? height - 1 - y : y;
        return rgb + rowBytes * static_cast<size_t>(row);
    };
    for (int y = 1; y + 1 < height; ++y) {
        BYTE* row = memoryRow(y);
        const BYTE* top = raw + static_cast<size_t>(width) * static_cast<size_t>(y);
        InterpolateRow(width, y, top, top + width, row, placement.mirrored);
    }
    std::memcpy(memoryRow(0), memoryRow(1), rowBytes);
    std::memcpy(memoryRow(height - 1), memoryRow(height - 2), rowBytes);
}

} // namespace

// Replaces each sample in place through the table of its site's colour, so a second call would
// apply the gains twice. It belongs before interpolation, while each byte is still a single
// colour.
void ApplyBayerGains(int width, int height, BYTE* raw, const pipeline::BayerGainTables& gains)
{
    if (raw == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const std::array<const BYTE*, 3> tables = {gains.red.data(), gains.green.data(),
                                               gains.blue.data()};
    for (int y = 0; y < height; ++y) {
        BYTE* row = raw + static_cast<size_t>(width) * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) {
            row[x] = tables[static_cast<size_t>(SiteColor(x, y))][row[x]];
        }
    }
}

// Makes one output row from a raw pair and leaves the last pixel unwritten. Each green is halved
// before the sum, so 3 and 5 give 1 + 2 = 3, where WindowPixel gives 4.
void FastDemosaicRow(int width, int /*height*/, BYTE* outputRow, const BYTE* rawRowPair)
{
    const BYTE* top = rawRowPair;
    const BYTE* bottom = rawRowPair + width;
    for (int x = 0; x + 1 < width; ++x) {
        const bool greenCorner = (x & 1) == 0; // row 0 of a pair is G B G B
        const int g1 = greenCorner ? top[x] : top[x + 1];
        const int g2 = greenCorner ? bottom[x + 1] : bottom[x];
        BYTE* out = outputRow + 3 * static_cast<size_t>(x);
        out[0] = greenCorner ? top[x + 1] : top[x];
        out[1] = static_cast<BYTE>((g1 >> 1) + (g2 >> 1));
        out[2] = greenCorner ? bottom[x] : bottom[x + 1];
    }
}

// The place in the first list is the number of the interpolation, so the order must stay. Only 8
// to 11 come from this namespace. The table is static, so the returned reference stays valid.
const pipeline::BayerSteps& Steps()
{
    static constexpr pipeline::BayerSteps kGbrg{
        {pipeline::InterpolateBayer0, pipeline::InterpolateBayer1, pipeline::InterpolateBayer2,
         pipeline::InterpolateBayer3, pipeline::InterpolateBayer4, pipeline::InterpolateBayer5,
         pipeline::InterpolateBayer6, pipeline::InterpolateBayer7, InterpolateBayer8,
         InterpolateBayer9, InterpolateBayer10, InterpolateBayer11},
        FastDemosaicRow,
        ApplyBayerGains,
        pipeline::SharpenBayer,
        pipeline::SharpenBayerAdaptive,
        pipeline::CorrectBayerTone1,
        pipeline::CorrectBayerPixels0};
    return kGbrg;
}

// The braces are upright, then mirrored. Numbers 8 to 11 cover the four combinations: 8 and 9 put
// raw row 0 last in memory, and 9 and 11 reverse each row.
void InterpolateBayer8(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {true, false});
}

void InterpolateBayer9(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {true, true});
}

void InterpolateBayer10(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {false, false});
}

void InterpolateBayer11(int width, int height, BYTE* rgb, const BYTE* raw)
{
    Interpolate(width, height, rgb, raw, {false, true});
}

} // namespace pixlynx::models::gbrg
