// The interpolation row kernel, sixteen pixels per step with SSSE3 byte shuffles.
#include "InterpolationRows.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "BgrLaneMasks.h"
#include "VectorTarget.h"

// Supplies the 16-byte register operations for InterpolationRowKernel, which reads two raw rows
// and writes one row of grey or colour pixels. Even and odd columns are told apart by byte
// position within 16-bit lanes, and sums are widened to 16 bits before they are divided. Where the
// instruction set does not exist, the entry point hands the whole row back.
PIXLYNX_TARGET_SSSE3_BEGIN

#include "InterpolationRowsVector.h"

namespace pixlynx::pipeline::detail {
namespace {

struct Ssse3 {
    using Reg = __m128i;
    static constexpr int kStep = 16;
    struct Masks {}; // read from kScatterMasks at each store

    static Reg Mask(int block, int channel)
    {
        return _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(kScatterMasks[block][channel].data()));
    }
    static Reg Load(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(BYTE* p, Reg v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static void StoreBgr(BYTE* out, const Masks&, Reg b, Reg g, Reg r)
    {
        // Sixteen pixels fill 48 bytes, written as three blocks. The OR merges the channels, so
        // each mask must give zero at the bytes that belong to the other two.
        for (int block = 0; block < 3; ++block) {
            const __m128i bytes = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, Mask(block, 0)),
                                                            _mm_shuffle_epi8(g, Mask(block, 1))),
                                               _mm_shuffle_epi8(r, Mask(block, 2)));
            Store(out + block * 16, bytes);
        }
    }
    static Reg EvenMask() { return _mm_set1_epi16(0x00FF); }
    static Reg Select(Reg evenMask, Reg even, Reg odd)
    {
        // SSSE3 has no byte blend by mask, so the choice is made with and, and-not and or.
        return _mm_or_si128(_mm_and_si128(evenMask, even), _mm_andnot_si128(evenMask, odd));
    }
    // floor((a + b) / 2) per byte.
    static Reg FloorAverage(Reg a, Reg b)
    {
        const __m128i one = _mm_set1_epi8(1);
        return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
    }
    // (3 x (r + g1 + g2) + b) / 10 per byte, through 16-bit lanes; the multiply by 6554 and
    // shift by 16 equals the division for every value up to 3 x 765 + 255.
    static Reg Grey(Reg r, Reg g1, Reg g2, Reg b)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i tenth = _mm_set1_epi16(6554);
        __m128i halves[2];
        for (int half = 0; half < 2; ++half) {
            auto widen = [&](__m128i v) {
                return half == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
            };
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(widen(r), widen(g1)), widen(g2));
            // The tripling is done by additions. With r = 100, g1 = 50, g2 = 60 and b = 20, sum is
            // 210, total is 650 and the result is 65.
            const __m128i total =
                _mm_add_epi16(_mm_add_epi16(sum, _mm_add_epi16(sum, sum)), widen(b));
            halves[half] = _mm_mulhi_epu16(total, tenth);
        }
        return _mm_packus_epi16(halves[0], halves[1]);
    }
    static Reg Reverse(Reg v)
    {
        // The arguments run from the highest byte down, so the leading 0 moves source byte 0 to
        // byte 15.
        return _mm_shuffle_epi8(v,
                                _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    }
};

} // namespace

int InterpolateRowSsse3(const RowJob& job, int first)
{
    return InterpolationRowKernel<Ssse3>::Interpolate(job, first);
}

} // namespace pixlynx::pipeline::detail

PIXLYNX_TARGET_END

#else

namespace pixlynx::pipeline::detail {

int InterpolateRowSsse3(const RowJob&, int first)
{
    // The row still starts at first for the next kernel, as nothing was written.
    return first;
}

} // namespace pixlynx::pipeline::detail

#endif
