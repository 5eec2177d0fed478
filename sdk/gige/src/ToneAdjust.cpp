// Contrast, gamma, the tone curve and the Bayer colour correction.
#include "ToneAdjust.h"

#include "BayerSites.h"
#include "FastPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace netlynx::pixels {

namespace {

// Changes raw frames in place: contrast and byte tables work on single samples, the Bayer
// correction on cells of 2 x 2. The 8-bit contrast runs through SSE2 or a lookup table, and both
// give the same bytes. Gamma tables come from a search in a shared table of logarithms, which is
// built once on first use like the fixed tone curve. BuildGammaTable and ToneCurve only supply
// tables; MapBytes or CorrectBayerCells applies such a table to pixels.
constexpr size_t kContrastBlock = 16;

ByteTable ContrastTable(int level)
{
    ByteTable table{};
    // The offset 128 - 4 * level keeps 128 fixed: at level 16, 128 gives 64 + 64 = 128, while 0
    // rises to 64 and 255 falls to 127 + 64 = 191.
    for (int x = 0; x < 256; ++x)
        table[x] = static_cast<BYTE>(std::clamp(((x * level) >> 5) + 128 - 4 * level, 0, 255));
    return table;
}

#if defined(__x86_64__)
// Sixteen bytes a step in 16-bit lanes; packing with unsigned saturation is the clamp.
void ContrastBlocksSse2(BYTE* data, size_t blocks, int level)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(static_cast<short>(level));
    const __m128i offset = _mm_set1_epi16(static_cast<short>(128 - 4 * level));
    for (size_t i = 0; i < blocks; ++i) {
        __m128i* p = reinterpret_cast<__m128i*>(data + i * kContrastBlock);
        const __m128i x = _mm_loadu_si128(p);
        auto half = [&](__m128i wide) {
            // The shift is a logical one, so the product counts as unsigned and may use all 16
            // bits: 255 * 257 = 65535 is the largest that fits. After the shift it is at most
            // 2047, so adding the offset stays within a signed lane, as the packing needs.
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(wide, factor), 5), offset);
        };
        _mm_storeu_si128(p, _mm_packus_epi16(half(_mm_unpacklo_epi8(x, zero)),
                                             half(_mm_unpackhi_epi8(x, zero))));
    }
}
#endif

const std::array<double, 256>& LogTable()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        // Starts at 1 because log(0) is not finite; entry 0 keeps 0, the same value as log(1).
        for (int i = 1; i < 256; ++i)
            t[i] = std::log(static_cast<double>(i));
        return t;
    }();
    return table;
}

// The entry of the logarithm table nearest to t, by the bisection over the table that the
// library has always used: ties go to the larger entry, and once the search reaches entry 254
// only 254 and 255 are compared.
int NearestLogEntry(double t)
{
    const auto& L = LogTable();
    int hi = 128, lo = 255, bottom = 1;
    while (hi != 0) {
        // t lies between two neighbouring entries, so the search ends with the closer one. The
        // strict comparison sends a tie to hi.
        if (t <= L[hi] && t >= L[hi - 1])
            return t - L[hi - 1] < L[hi] - t ? hi - 1 : hi;
        if (t <= L[hi]) {
            lo = hi;
            hi = (hi + bottom) / 2;
        } else {
            bottom = hi;
            // For a large t, hi climbs 128, 191, 223, 239, 247, 251, 253, 254.
            hi = (hi + lo) / 2;
            if (hi == 254)
                return t - L[254] < L[255] - t ? 254 : 255;
        }
    }
    return t - L[1] < L[2] - t ? 1 : 2;
}

// The integer segments join without a step back: 39 gives 68 and 40 gives 70, 79 gives 109 and 80
// gives 110, 249 gives 243 and 250 gives 245. The ends stay at 0 and 255.
int ToneCurveEntry(int i)
{
    if (i < 40)
        return 7 * i / 4;
    if (i < 80)
        return i + 30;
    if (i < 120)
        return (35 * i - 2800) / 40 + 110;
    if (i < 160)
        return (30 * i - 3600) / 40 + 145;
    if (i < 200)
        return (25 * i - 4000) / 40 + 175;
    if (i < 230)
        return (20 * i - 4000) / 40 + 200;
    if (i < 250)
        return (30 * i - 6900) / 20 + 215;
    return 2 * i - 255;
}

// A cell's samples by colour, as offsets in the frame.
using CellSites = BayerWindow;

CellSites CellAt(int width, int phase, int top, int x)
{
    // The reader passed in returns an offset instead of a sample, so the window it fills can be
    // used for writing as well as reading.
    return ReadWindow([width](int y, int column) { return y * width + column; }, phase, top, x);
}

// Blue, green and red of one cell after the second pass of the enhancement.
void EnhanceCell(BYTE* raw, const CellSites& cell)
{
    // Example: red 100, blue 120, both greens 100. Green drops by 7 * 20 / 10 to 86, blue1 is 120
    // + 34 / 8 = 124, red becomes 100 + 60 / 16 = 103 and blue 124 + 21 / 2 = 134. All inputs are
    // read before the first write.
    const int red = raw[cell.red], blue = raw[cell.blue];
    const int greenMean = (raw[cell.greenLeft] + raw[cell.greenRight]) >> 1;
    const int green = std::max(0, greenMean + 7 * std::min(greenMean - blue, 0) / 10);
    const int blue1 = std::min(255, blue + std::max(0, blue - green) / 8);
    const int newRed = std::min(255, red + 3 * std::abs(red - blue) / 16);
    const int newBlue = std::min(255, blue1 + std::max(0, blue1 - newRed) / 2);
    raw[cell.greenLeft] = raw[cell.greenRight] = static_cast<BYTE>(green);
    raw[cell.red] = static_cast<BYTE>(newRed);
    raw[cell.blue] = static_cast<BYTE>(newBlue);
}

template <class Visit>
void ForEachCell(int width, int height, int phase, const Visit& visit)
{
    // Only whole cells are visited: a 5 x 5 frame has four, and its last row and column stay as
    // they are.
    for (int y = 1; y < height; y += 2)
        for (int x = 0; x + 1 < width; x += 2)
            visit(CellAt(width, phase, y - 1, x));
}

} // namespace

void ContrastBytes(BYTE* data, size_t bytes, int level)
{
    if (level == 32)
        return;
    const size_t blocks = bytes / kContrastBlock;
#if defined(__x86_64__)
    if (UseSse2() && level >= 0 && level <= 257) { // x * level fits 16 bits
        ContrastBlocksSse2(data, blocks, level);
        return;
    }
#endif
    // Covers the same whole blocks as the SSE2 path, so the unchanged tail does not depend on the
    // processor.
    MapBytes(data, blocks * kContrastBlock, ContrastTable(level));
}

void ContrastSamples16(BYTE* data, size_t samples, int level, int depth)
{
    if (level == 32)
        return;
    // Keeps the shifts below valid, since depth - 6 is then at least 2.
    depth = std::clamp(depth, 8, 16);
    const int64_t maximum = (int64_t{1} << depth) - 1;
    // At depth 12 and level 16 this is 2048 - 16 * 64 = 1024, so the midpoint 2048 gives 1024 +
    // 1024 and stays put.
    const int64_t offset =
        (int64_t{1} << (depth - 1)) - int64_t{level} * (int64_t{1} << (depth - 6));
    for (size_t i = 0; i < samples; ++i) {
        const int64_t x = Samples16::At(data, i);
        Samples16::Put(data, i,
                       static_cast<int>(std::clamp(level * x / 32 + offset, int64_t{0}, maximum)));
    }
}

double GammaValue(int index)
{
    index = std::clamp(index, 1, kGammaIndexCount - 1);
    return index <= 16 ? 1.0 / 3.0 + index / 24.0 : 1.0 + (index - 16) / 8.0;
}

ByteTable BuildGammaTable(double gamma)
{
    const auto& L = LogTable();
    ByteTable table{};
    for (int i = 1; i < 256; ++i) {
        // For gamma 2 and i = 64, t is the logarithm of sqrt(64 * 255), about 127.75, so the entry
        // is 128. With gamma below 1, dark inputs can fall below 0; the clamp sends them to entry
        // 1.
        const double t = std::clamp(L[i] / gamma + (gamma - 1.0) * L[255] / gamma, 0.0, L[255]);
        table[i] = static_cast<BYTE>(NearestLogEntry(t));
    }
    return table;
}

const ByteTable& ToneCurve()
{
    static const ByteTable curve = [] {
        ByteTable t{};
        for (int i = 0; i < 256; ++i)
            t[i] = static_cast<BYTE>(ToneCurveEntry(i));
        return t;
    }();
    return curve;
}

void MapBytes(BYTE* data, size_t bytes, const ByteTable& table)
{
    for (size_t i = 0; i < bytes; ++i)
        data[i] = table[data[i]];
}

void CorrectBayerCells(BYTE* raw, int width, int height, int phase, bool enhance,
                       const ByteTable* toneCurve)
{
    if (!ValidPhase(phase) || width < 2 || height < 2)
        return;
    if (enhance) {
        ForEachCell(width, height, phase, [raw](const CellSites& cell) {
            // Red 100 and blue 200: the limit is 2100 >> 4 = 131, so blue becomes 200 - 56 = 144.
            // Division truncates toward zero.
            const int red = raw[cell.red], blue = raw[cell.blue];
            if (blue > (21 * red) >> 4)
                raw[cell.blue] = static_cast<BYTE>(blue + 9 * (red - blue) / 16);
        });
    }
    ForEachCell(width, height, phase, [&](const CellSites& cell) {
        if (enhance)
            EnhanceCell(raw, cell);
        // The curve comes after the enhancement of the same cell, so it maps the corrected
        // samples.
        if (toneCurve) {
            for (int at : {cell.red, cell.blue, cell.greenLeft, cell.greenRight})
                raw[at] = (*toneCurve)[raw[at]];
        }
    });
}

} // namespace netlynx::pixels
