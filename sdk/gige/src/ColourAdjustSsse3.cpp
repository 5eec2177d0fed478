// Saturation and the sharpening kernel, sixteen pixels or bytes a step.
#include "ColourAdjust.h"

#if defined(__x86_64__)
#include "BgrSsse3.h"

#include <cstdlib>

namespace netlynx::pixels::detail {

namespace {

using namespace ssse3;

// Computes the saturation and sharpening formulas of the scalar code in 16-bit lanes. Bytes are
// widened with zeros, processed as a low and a high half, and packed back with saturation, which
// takes the place of the scalar clamp. Each entry point handles whole steps of sixteen and returns
// where it stopped, leaving the tail to its caller. On other processors the entry points do no
// work and return the scalar starting position.
NETLYNX_SSSE3 __m128i Load(const BYTE* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One half (eight pixels, 16-bit lanes) of a saturation step: each channel moved away from
// (level above 8) or toward the pixel's level M = (S >> 3) + (S >> 2).
struct SaturationHalf {
    __m128i blue, green, red;
};

NETLYNX_SSSE3 SaturationHalf SaturateHalf(__m128i blue, __m128i green, __m128i red, __m128i k,
                                          bool away)
{
    // Three bytes add up to at most 765, so neither the sum nor the mean can overflow a lane.
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(blue, green), red);
    const __m128i mean = _mm_add_epi16(_mm_srli_epi16(sum, 3), _mm_srli_epi16(sum, 2));
    auto move = [&](__m128i v) {
        const __m128i delta = away ? _mm_sub_epi16(v, mean) : _mm_sub_epi16(mean, v);
        // The multiplication keeps only the low 16 bits, so the caller must bound k. The
        // arithmetic shift rounds negative products down, as the scalar >> does: -20 becomes -3.
        return _mm_add_epi16(v, _mm_srai_epi16(_mm_mullo_epi16(k, delta), 3));
    };
    return {move(blue), move(green), move(red)};
}

// The direction is a template argument, so it is chosen once for the run and not for each step.
template <bool kAway>
NETLYNX_SSSE3 size_t SaturateRun(BYTE* pixels, size_t count, __m128i k)
{
    const BgrShuffler shuffler;
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    // A step covers 16 pixels, or 48 bytes. A count of 100 stops at 96 and leaves four pixels to
    // the scalar loop.
    for (; i + 16 <= count; i += 16) {
        BYTE* p = pixels + 3 * i;
        __m128i blue, green, red;
        shuffler.Load(p, &blue, &green, &red);
        const SaturationHalf low =
            SaturateHalf(_mm_unpacklo_epi8(blue, zero), _mm_unpacklo_epi8(green, zero),
                         _mm_unpacklo_epi8(red, zero), k, kAway);
        const SaturationHalf high =
            SaturateHalf(_mm_unpackhi_epi8(blue, zero), _mm_unpackhi_epi8(green, zero),
                         _mm_unpackhi_epi8(red, zero), k, kAway);
        // Lanes may be negative or above 255 here; the unsigned saturating pack limits them to
        // 0..255.
        shuffler.Store(p, _mm_packus_epi16(low.blue, high.blue),
                       _mm_packus_epi16(low.green, high.green),
                       _mm_packus_epi16(low.red, high.red));
    }
    return i;
}

// The kernel on eight 16-bit samples: c + ((s ((8c - T) >> 1)) >> 3).
NETLYNX_SSSE3 __m128i SharpenLanes(__m128i c, __m128i neighbours, __m128i strength)
{
    // The difference lies within -2040..2040, so half of it times a strength of up to 7 stays
    // within 7140 and fits a signed lane.
    const __m128i detail = _mm_srai_epi16(_mm_sub_epi16(_mm_slli_epi16(c, 3), neighbours), 1);
    return _mm_add_epi16(c, _mm_srai_epi16(_mm_mullo_epi16(strength, detail), 3));
}

NETLYNX_SSSE3 __m128i SumLow(__m128i a, __m128i b, __m128i zero)
{
    return _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
}

NETLYNX_SSSE3 __m128i SumHigh(__m128i a, __m128i b, __m128i zero)
{
    return _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
}

} // namespace

NETLYNX_SSSE3_KERNEL size_t SaturateRunSsse3(BYTE* pixels, size_t count, int level)
{
    const __m128i k = _mm_set1_epi16(static_cast<short>(std::abs(level - 8)));
    return level > 8 ? SaturateRun<true>(pixels, count, k) : SaturateRun<false>(pixels, count, k);
}

NETLYNX_SSSE3_KERNEL int SharpenRowFast(const BYTE* above, const BYTE* row, const BYTE* below,
                                        int bytes, int stride, int strength, BYTE* out)
{
    const __m128i s = _mm_set1_epi16(static_cast<short>(strength));
    const __m128i zero = _mm_setzero_si128();
    // The first pixel has no left neighbour, so work starts one stride in. With 60 bytes and
    // stride 3 the steps start at 3, 19 and 35; 51 is returned and the scalar kernel finishes
    // bytes 51 to 56.
    int i = stride;
    // Bytes i .. i + 15 read up to byte i + 15 + stride, which must stay before the last
    // sample's own bytes.
    for (; i + 16 + stride <= bytes; i += 16) {
        const __m128i a0 = Load(above + i - stride), a1 = Load(above + i),
                      a2 = Load(above + i + stride);
        const __m128i r0 = Load(row + i - stride), c = Load(row + i), r2 = Load(row + i + stride);
        const __m128i b0 = Load(below + i - stride), b1 = Load(below + i),
                      b2 = Load(below + i + stride);
        // Eight neighbours of 255 add up to 2040, so the order of the additions cannot cause
        // overflow.
        const __m128i low =
            _mm_add_epi16(_mm_add_epi16(SumLow(a0, a1, zero), SumLow(a2, r0, zero)),
                          _mm_add_epi16(SumLow(r2, b0, zero), SumLow(b1, b2, zero)));
        const __m128i high =
            _mm_add_epi16(_mm_add_epi16(SumHigh(a0, a1, zero), SumHigh(a2, r0, zero)),
                          _mm_add_epi16(SumHigh(r2, b0, zero), SumHigh(b1, b2, zero)));
        // The store must not touch the source rows: the next step loads from i - stride again and
        // would pick up sharpened bytes. SharpenFrame meets this by passing row copies.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(SharpenLanes(_mm_unpacklo_epi8(c, zero), low, s),
                                          SharpenLanes(_mm_unpackhi_epi8(c, zero), high, s)));
    }
    return i;
}

} // namespace netlynx::pixels::detail

#else

namespace netlynx::pixels::detail {

// A result of zero makes the caller's scalar loop start at the first pixel.
size_t SaturateRunSsse3(BYTE*, size_t, int)
{
    return 0;
}

int SharpenRowFast(const BYTE*, const BYTE* row, const BYTE*, int, int stride, int, BYTE*)
{
    // Returning stride keeps the first pixel untouched, just as the scalar start does when the
    // fast path is off.
    return (void)row, stride;
}

} // namespace netlynx::pixels::detail

#endif
