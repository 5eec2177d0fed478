// The window demosaic's row kernel, sixteen pixels a step with SSSE3.
#include "BayerDemosaic.h"

#if defined(__x86_64__)
#include "BgrSsse3.h"

namespace netlynx::pixels::detail {

namespace {

using namespace ssse3;

// even ? e : o for each byte; even lanes are even columns.
NETLYNX_SSSE3 __m128i ByColumn(__m128i evenLanes, __m128i e, __m128i o)
{
    return _mm_or_si128(_mm_and_si128(evenLanes, e), _mm_andnot_si128(evenLanes, o));
}

NETLYNX_SSSE3 __m128i GreenOf(__m128i a, __m128i b, GreenForm form)
{
    if (form == GreenForm::Mean) {
        // The rounding-up average less the dropped half.
        return _mm_sub_epi8(_mm_avg_epu8(a, b),
                            _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
    }
    const __m128i low7 = _mm_set1_epi8(0x7F);
    return _mm_add_epi8(_mm_and_si128(_mm_srli_epi16(a, 1), low7),
                        _mm_and_si128(_mm_srli_epi16(b, 1), low7));
}

} // namespace

NETLYNX_SSSE3_KERNEL int WindowRowSsse3(const BYTE* top, const BYTE* bottom, int width,
                                        int rowPhase, GreenForm form, BYTE* out)
{
    // Windows at even columns in phases 1 and 3 hold their greens top right and bottom left,
    // in phases 2 and 4 top left and bottom right; odd columns the other way round.
    const bool diagonalAtEven = rowPhase == 1 || rowPhase == 3;
    const bool redFirst = rowPhase == 3 || rowPhase == 4;
    const __m128i evenLanes = _mm_set1_epi16(0x00FF);
    const BgrShuffler shuffler;
    int x = 0;
    for (; x + 16 <= width - 2; x += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + x + 1));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + x + 1));
        const __m128i greenBc = GreenOf(b, c, form);
        const __m128i greenAd = GreenOf(a, d, form);
        // Phase 1 (even windows BGGR, odd GBRG): blue a or b, red d or c; phase 3 swaps red
        // and blue; phases 2 and 4 start with the odd-column layout of 1 and 3.
        const __m128i first =
            diagonalAtEven ? ByColumn(evenLanes, a, b) : ByColumn(evenLanes, b, a);
        const __m128i last = diagonalAtEven ? ByColumn(evenLanes, d, c) : ByColumn(evenLanes, c, d);
        const __m128i green = diagonalAtEven ? ByColumn(evenLanes, greenBc, greenAd)
                                             : ByColumn(evenLanes, greenAd, greenBc);
        const bool blueFirst = !redFirst;
        shuffler.Store(out + 3 * x, blueFirst ? first : last, green, blueFirst ? last : first);
    }
    return x;
}

} // namespace netlynx::pixels::detail

#else

namespace netlynx::pixels::detail {

int WindowRowSsse3(const BYTE*, const BYTE*, int, int, GreenForm, BYTE*)
{
    return 0;
}

} // namespace netlynx::pixels::detail

#endif
