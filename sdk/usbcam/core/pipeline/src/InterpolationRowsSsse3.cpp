// The interpolation row kernel, sixteen pixels per step with SSSE3 byte shuffles.
#include "InterpolationRows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include <array>
#include <cstdint>

namespace pixlynx::pipeline::detail {
namespace {

constexpr int kStep = 16;

// Shuffle masks that scatter channel c of 16 pixels into the three 16-byte blocks of their
// blue-green-red bytes; 0x80 clears a byte.
constexpr std::array<std::array<std::array<int8_t, 16>, 3>, 3> MakeInterleaveMasks()
{
    std::array<std::array<std::array<int8_t, 16>, 3>, 3> masks{};
    for (int block = 0; block < 3; ++block) {
        for (int channel = 0; channel < 3; ++channel) {
            for (int i = 0; i < 16; ++i) {
                const int j = block * 16 + i;
                masks[block][channel][i] =
                    static_cast<int8_t>(j % 3 == channel ? j / 3 : static_cast<int8_t>(0x80));
            }
        }
    }
    return masks;
}

constexpr auto kInterleave = MakeInterleaveMasks();

__attribute__((target("ssse3"))) __m128i Mask(int block, int channel)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kInterleave[block][channel].data()));
}

__attribute__((target("ssse3"))) void StoreBgr(BYTE* out, __m128i b, __m128i g, __m128i r)
{
    for (int block = 0; block < 3; ++block) {
        const __m128i bytes = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(b, Mask(block, 0)), _mm_shuffle_epi8(g, Mask(block, 1))),
            _mm_shuffle_epi8(r, Mask(block, 2)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + block * 16), bytes);
    }
}

__attribute__((target("ssse3"))) __m128i Select(__m128i evenMask, __m128i even, __m128i odd)
{
    return _mm_or_si128(_mm_and_si128(evenMask, even), _mm_andnot_si128(evenMask, odd));
}

// floor((a + b) / 2) per byte.
__attribute__((target("ssse3"))) __m128i FloorAverage(__m128i a, __m128i b)
{
    const __m128i one = _mm_set1_epi8(1);
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
}

// (3 x (r + g1 + g2) + b) / 10 per byte, through 16-bit lanes; the multiply by 6554 and shift by
// 16 equals the division for every value up to 3 x 765 + 255.
__attribute__((target("ssse3"))) __m128i Grey(__m128i r, __m128i g1, __m128i g2, __m128i b)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tenth = _mm_set1_epi16(6554);
    __m128i halves[2];
    for (int half = 0; half < 2; ++half) {
        auto widen = [&](__m128i v) {
            return half == 0 ? _mm_unpacklo_epi8(v, zero) : _mm_unpackhi_epi8(v, zero);
        };
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(widen(r), widen(g1)), widen(g2));
        const __m128i total = _mm_add_epi16(_mm_add_epi16(sum, _mm_add_epi16(sum, sum)), widen(b));
        halves[half] = _mm_mulhi_epu16(total, tenth);
    }
    return _mm_packus_epi16(halves[0], halves[1]);
}

__attribute__((target("ssse3"))) __m128i Reverse(__m128i v)
{
    return _mm_shuffle_epi8(v, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

__attribute__((target("ssse3"))) __m128i Load(const BYTE* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// One row with the set, the mirroring and the parity fixed, so that the loop keeps its pointers
// and masks in registers.
template <InterpolationSet Set, bool Mirrored, int Parity>
__attribute__((target("ssse3"))) int Row(const BYTE* top, const BYTE* bottom, int count, int width,
                                         BYTE* out)
{
    const __m128i evenMask = _mm_set1_epi16(0x00FF);
    // The vector reads 17 samples of each row, so it stops one step short of the row end.
    int x = 0;
    for (; x + kStep <= count && x + kStep < width; x += kStep) {
        const __m128i t0 = Load(top + x);
        const __m128i t1 = Load(top + x + 1);
        const __m128i b0 = Load(bottom + x);
        const __m128i b1 = Load(bottom + x + 1);
        __m128i r = Parity == 0 ? Select(evenMask, t0, t1) : Select(evenMask, b0, b1);
        __m128i blue = Parity == 0 ? Select(evenMask, b1, b0) : Select(evenMask, t1, t0);
        const __m128i ga = Parity == 0 ? Select(evenMask, t1, t0) : Select(evenMask, t0, t1);
        const __m128i gb = Parity == 0 ? Select(evenMask, b0, b1) : Select(evenMask, b1, b0);
        const int column = Mirrored ? width - kStep - x : x;
        if constexpr (Set == InterpolationSet::Colour) {
            __m128i g = FloorAverage(ga, gb);
            if constexpr (Mirrored) {
                r = Reverse(r);
                g = Reverse(g);
                blue = Reverse(blue);
            }
            StoreBgr(out + static_cast<ptrdiff_t>(column) * 3, blue, g, r);
        } else {
            __m128i grey = Grey(r, ga, gb, blue);
            if constexpr (Mirrored) {
                grey = Reverse(grey);
            }
            if constexpr (Set == InterpolationSet::Grey24) {
                StoreBgr(out + static_cast<ptrdiff_t>(column) * 3, grey, grey, grey);
            } else {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + column), grey);
            }
        }
    }
    return x;
}

template <InterpolationSet Set, bool Mirrored>
int RowForParity(const RowJob& job)
{
    return job.parity == 0
               ? Row<Set, Mirrored, 0>(job.top, job.bottom, job.count, job.width, job.out)
               : Row<Set, Mirrored, 1>(job.top, job.bottom, job.count, job.width, job.out);
}

template <InterpolationSet Set>
int RowForSet(const RowJob& job)
{
    return job.mirrored ? RowForParity<Set, true>(job) : RowForParity<Set, false>(job);
}

} // namespace

int InterpolateRowSsse3(const RowJob& job)
{
    switch (job.set) {
    case InterpolationSet::Grey8:
        return RowForSet<InterpolationSet::Grey8>(job);
    case InterpolationSet::Grey24:
        return RowForSet<InterpolationSet::Grey24>(job);
    default:
        return RowForSet<InterpolationSet::Colour>(job);
    }
}

} // namespace pixlynx::pipeline::detail

#else

namespace pixlynx::pipeline::detail {

int InterpolateRowSsse3(const RowJob&)
{
    return 0;
}

} // namespace pixlynx::pipeline::detail

#endif
