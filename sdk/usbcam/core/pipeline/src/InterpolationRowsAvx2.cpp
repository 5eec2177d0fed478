// The interpolation row kernel with AVX2: 32 pixels per step, the arithmetic of the SSSE3 form
// on 32-byte registers.
#include "InterpolationRows.h"

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "BgrLaneMasks.h"
#include "VectorTarget.h"

// Supplies the 32-byte register operations with which InterpolationRowKernel turns two raw rows
// into one output row. The kernel loads both rows, sorts the samples by colour with Select,
// averages or weighs them, reverses the result when mirrored and stores it. On other processors
// the entry point makes no progress.
PIXLYNX_TARGET_AVX2_BEGIN

#include "BgrAvx2.h"
#include "InterpolationRowsVector.h"

namespace pixlynx::pipeline::detail {
namespace {

struct Avx2 {
    using Reg = __m256i;
    static constexpr int kStep = 32;
    using Masks = BgrMasks;

    static Reg Load(const BYTE* p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    }
    static void Store(BYTE* p, Reg v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static void StoreBgr(BYTE* out, const Masks& masks, Reg b, Reg g, Reg r)
    {
        // The namespace is needed: the unqualified name would find this member and call it without
        // end.
        detail::StoreBgr(out, masks, b, g, r);
    }
    static Reg EvenMask() { return _mm256_set1_epi16(0x00FF); }
    static Reg Select(Reg evenMask, Reg even, Reg odd)
    {
        // The blend takes its second operand where the mask byte has its top bit set, so even goes
        // second.
        return _mm256_blendv_epi8(odd, even, evenMask);
    }
    // floor((a + b) / 2) per byte.
    static Reg FloorAverage(Reg a, Reg b)
    {
        // The byte average rounds up, so 1 is taken off where the sum is odd: 3 and 4 average to
        // 4, their low bits differ, and 3 remains.
        return _mm256_sub_epi8(_mm256_avg_epu8(a, b),
                               _mm256_and_si256(_mm256_xor_si256(a, b), _mm256_set1_epi8(1)));
    }
    // (3 x (r + g1 + g2) + b) / 10 per byte, as in the SSSE3 form.
    static Reg GreyHalf(Reg r, Reg g1, Reg g2, Reg b)
    {
        const Reg sum = _mm256_add_epi16(_mm256_add_epi16(r, g1), g2);
        const Reg total = _mm256_add_epi16(_mm256_add_epi16(sum, _mm256_add_epi16(sum, sum)), b);
        return _mm256_mulhi_epu16(total, _mm256_set1_epi16(6554));
    }
    static Reg Grey(Reg r, Reg g1, Reg g2, Reg b)
    {
        const Reg zero = _mm256_setzero_si256();
        const Reg low = GreyHalf(_mm256_unpacklo_epi8(r, zero), _mm256_unpacklo_epi8(g1, zero),
                                 _mm256_unpacklo_epi8(g2, zero), _mm256_unpacklo_epi8(b, zero));
        const Reg high = GreyHalf(_mm256_unpackhi_epi8(r, zero), _mm256_unpackhi_epi8(g1, zero),
                                  _mm256_unpackhi_epi8(g2, zero), _mm256_unpackhi_epi8(b, zero));
        // Unpacking and packing both work within 128-bit lanes, so the pack restores the original
        // pixel order without a permute.
        return _mm256_packus_epi16(low, high);
    }
    // The 32 bytes in reverse order: each lane reversed, then the lanes exchanged.
    static Reg Reverse(Reg v)
    {
        const Reg inLanes = _mm256_shuffle_epi8(
            v, _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13,
                                12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
        // The byte shuffle cannot cross lanes; 0x4E swaps the two 128-bit halves.
        return _mm256_permute4x64_epi64(inLanes, 0x4E);
    }
};

} // namespace

int InterpolateRowAvx2(const RowJob& job, int first)
{
    return InterpolationRowKernel<Avx2>::Interpolate(job, first);
}

} // namespace pixlynx::pipeline::detail

PIXLYNX_TARGET_END

#else

namespace pixlynx::pipeline::detail {

int InterpolateRowAvx2(const RowJob&, int first)
{
    // Returning first unchanged reports that no pixel was done.
    return first;
}

} // namespace pixlynx::pipeline::detail

#endif
