// The conversions of the camera whose cells start with green and blue.
#include "models/GbrgConversion.h"

#include "models/GbrgBayer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pixlynx::models {
namespace {

// The 16-bit lanes of the packed pre-pass depend on this bound. At 42 the green term can fall to
// -208 and the quarter of h to -58, so the largest blue input is 2 * 255 + 208 + 58 = 776, and 42
// * 776 = 32592 still fits a signed lane. At 43 the product could overflow.
constexpr int kMaxContrast = 42;

// One pixel's colours from a 2x2 block of raw bytes: red and blue are single samples, green is the
// mean of two.
struct Window {
    int r;
    int g;
    int b;
};

// The window at column x of the row pair whose top row has parity p (green, blue / red, green).
Window WindowAt(const BYTE* top, const BYTE* bottom, int x, int p)
{
    const int a = top[x];
    const int b = top[x + 1];
    const int c = bottom[x];
    const int d = bottom[x + 1];
    // Row parity times two plus column parity tells where the colours lie. In case 0, a and d are
    // green, b is blue and c is red; one step right or down changes which byte holds which colour.
    switch ((p << 1) | (x & 1)) {
    case 0:
        return {c, (a + d) >> 1, b};
    case 1:
        return {d, (b + c) >> 1, a};
    case 2:
        return {a, (b + c) >> 1, d};
    default:
        return {b, (a + d) >> 1, c};
    }
}

int Clamp255(int v)
{
    return std::clamp(v, 0, 255);
}

// A gain of c / 16 around the fixed point 128. With c = 16 a byte passes unchanged; with c = 42
// the value 100 becomes 262 + 128 - 336 = 54.
int Contrast(int c, int v)
{
    return Clamp255(((c * v) >> 4) + 128 - 8 * c);
}

void CopyRow(BYTE* output, size_t rowBytes, int dst, int src)
{
    std::memcpy(output + dst * rowBytes, output + src * rowBytes, rowBytes);
}

// The pre-pass of the cells of columns first to the row's end (scalar).
void PrePassCells(BYTE* top, BYTE* bottom, int first, int width, int c)
{
    const int d = 128 - 8 * c;
    for (int x = first; x + 1 < width; x += 2) {
        // t stays unclamped because red and blue are derived from it; only the stored green is cut
        // to a byte. For c = 16, both greens 100, red 60 and blue 80: t = 100, h = 20, blue
        // becomes 160 - 100 - 5 = 55 and red 60 - 20 = 40.
        const int t = ((c * ((top[x] + bottom[x + 1]) >> 1)) >> 4) + d;
        const int r = bottom[x];
        const int h = (t - r) >> 1;
        const BYTE g = static_cast<BYTE>(Clamp255(t));
        const BYTE b = static_cast<BYTE>(Contrast(c, 2 * top[x + 1] - t - (h >> 2)));
        top[x] = g;
        top[x + 1] = b;
        bottom[x] = static_cast<BYTE>(Contrast(c, r - h));
        bottom[x + 1] = g;
    }
}

__m128i ContrastLanes(__m128i v, __m128i c, __m128i d)
{
    // Same formula as Contrast. The multiply keeps only the low 16 bits, so inputs must stay in
    // the range kMaxContrast allows. The clamp leaves each high byte zero, which the packing by OR
    // relies on.
    const __m128i scaled = _mm_adds_epi16(_mm_srai_epi16(_mm_mullo_epi16(c, v), 4), d);
    return _mm_min_epi16(_mm_max_epi16(scaled, _mm_setzero_si128()), _mm_set1_epi16(255));
}

// Eight cells (16 bytes of each row) in 16-bit lanes: each lane holds one cell's two bytes of a
// row.
void PrePassPacked(BYTE* top, BYTE* bottom, int c)
{
    // The even column is the low byte of a lane, so the mask picks green from the upper row and
    // red from the lower, and the shift by 8 picks blue and the second green.
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i cv = _mm_set1_epi16(static_cast<short>(c));
    const __m128i dv = _mm_set1_epi16(static_cast<short>(128 - 8 * c));
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom));
    const __m128i g1 = _mm_and_si128(upper, low);
    const __m128i b = _mm_srli_epi16(upper, 8);
    const __m128i r = _mm_and_si128(lower, low);
    const __m128i g2 = _mm_srli_epi16(lower, 8);
    const __m128i mean = _mm_srli_epi16(_mm_add_epi16(g1, g2), 1);
    const __m128i t = _mm_adds_epi16(_mm_srai_epi16(_mm_mullo_epi16(cv, mean), 4), dv);
    const __m128i h = _mm_srai_epi16(_mm_subs_epi16(t, r), 1);
    const __m128i rOut = ContrastLanes(_mm_subs_epi16(r, h), cv, dv);
    const __m128i bIn =
        _mm_subs_epi16(_mm_subs_epi16(_mm_adds_epi16(b, b), t), _mm_srai_epi16(h, 2));
    const __m128i bOut = ContrastLanes(bIn, cv, dv);
    const __m128i g = _mm_min_epi16(_mm_max_epi16(t, _mm_setzero_si128()), _mm_set1_epi16(255));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(top), _mm_or_si128(g, _mm_slli_epi16(bOut, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(bottom), _mm_or_si128(rOut, _mm_slli_epi16(g, 8)));
}

template <bool Packed>
void PrePass(int width, int height, BYTE* raw, int contrast)
{
    if (raw == nullptr || width < 2) {
        return;
    }
    const int c = ContrastOf(contrast);
    // The last row pair keeps its raw values: with height 8 only rows 0 to 5 are adjusted.
    for (int k = 0; k + 1 < height / 2; ++k) {
        BYTE* top = raw + static_cast<ptrdiff_t>(2 * k) * width;
        BYTE* bottom = top + width;
        int x = 0;
        if constexpr (Packed) {
            // Whole blocks of 16 columns go first and PrePassCells takes over at x. Width 40 gives
            // 32 packed columns and 8 scalar ones.
            for (; x + 16 <= width; x += 16) {
                PrePassPacked(top + x, bottom + x, c);
            }
        }
        PrePassCells(top, bottom, x, width, c);
    }
}

} // namespace

int ContrastOf(int contrast)
{
    // Only 29 is remapped, to 30; the clamp then turns 50 into 42 and -3 into 0.
    return std::clamp(contrast == 29 ? 30 : contrast, 0, kMaxContrast);
}

void ContrastPrePass(int width, int height, BYTE* raw, int contrast)
{
    PrePass<true>(width, height, raw, contrast);
}

void ContrastPrePassScalar(int width, int height, BYTE* raw, int contrast)
{
    PrePass<false>(width, height, raw, contrast);
}

void GbrgToGray(int width, int height, BYTE* output, const BYTE* raw, int contrast, int bits)
{
    // Below four rows the loop would compute nothing and the edge copies would repeat unwritten
    // rows.
    if (output == nullptr || raw == nullptr || width < 2 || height < 4) {
        return;
    }
    const int c = ContrastOf(contrast);
    const int bytes = bits == 8 ? 1 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * bytes;
    for (int y = 0; y < 2 * (height / 2 - 1); ++y) {
        const BYTE* top = raw + static_cast<ptrdiff_t>(y) * width;
        const BYTE* cellTop = raw + static_cast<ptrdiff_t>(y & ~1) * width;
        // Rows are stored bottom up: with height 8, raw rows 0 to 5 land on output rows 6 to 1,
        // and the copies after the loop fill rows 0 and 7.
        BYTE* out = output + static_cast<ptrdiff_t>(height - 2 - y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const Window w = WindowAt(top, top + width, x, y & 1);
            // Blue is read from the cell's top row, so both rows of a cell share it, while red and
            // green follow the sliding window.
            const int blue = Contrast(c, cellTop[2 * (x / 2) + 1]);
            // The weights add up to 1024, so the shift by 10 keeps full white at 255.
            const int grey = (306 * Contrast(c, w.r) + 601 * Contrast(c, w.g) + 117 * blue) >> 10;
            std::memset(out + static_cast<ptrdiff_t>(x) * bytes, grey, static_cast<size_t>(bytes));
        }
    }
    CopyRow(output, rowBytes, 0, 1);
    CopyRow(output, rowBytes, height - 1, height - 2);
}

void GbrgToRgb(int width, int height, BYTE* output, const BYTE* raw, bool flipped, bool mirrored)
{
    if (output == nullptr || raw == nullptr || width < 2 || height < 4) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // Every pixel takes its own window, the last one's reaching into the next raw row (there
    // always is one: the rows stop two short of the frame's end).
    for (int y = 0; y < 2 * (height / 2 - 1); ++y) {
        const BYTE* top = raw + static_cast<ptrdiff_t>(y) * width;
        const BYTE* bottom = top + width;
        BYTE* out = output + static_cast<ptrdiff_t>(flipped ? height - 2 - y : y) * rowBytes;
        const bool even = (y & 1) == 0;
        // On odd rows the red-green row is on top; swapping the pointers passes the green-blue row
        // first in both cases.
        gbrg::WindowRow(even ? top : bottom, even ? bottom : top, width, out, width, mirrored);
    }
    if (flipped) {
        CopyRow(output, rowBytes, 0, 1);
        CopyRow(output, rowBytes, height - 1, height - 2);
    } else {
        // With height 8 rows 0 to 5 are computed, so rows 6 and 7 both repeat row 5.
        CopyRow(output, rowBytes, height - 2, height - 3);
        CopyRow(output, rowBytes, height - 1, height - 3);
    }
}

} // namespace pixlynx::models
