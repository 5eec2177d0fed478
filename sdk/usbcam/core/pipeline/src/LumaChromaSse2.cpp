// The computed luma/chroma stage with SSE2: 32 pixels per step.
#include "LumaChromaKernels.h"

#if defined(__x86_64__) || defined(__SSE2__)
#include <emmintrin.h>

#include "LumaChromaVector.h"

namespace pixlynx::pipeline::detail {
namespace {

struct Sse2 {
    using Reg = __m128i;
    static Reg Zero() { return _mm_setzero_si128(); }
    static Reg Set16(int v) { return _mm_set1_epi16(static_cast<short>(v)); }
    static Reg Set32(int v) { return _mm_set1_epi32(v); }
    static Reg Unpacklo8(Reg a, Reg b) { return _mm_unpacklo_epi8(a, b); }
    static Reg Unpackhi8(Reg a, Reg b) { return _mm_unpackhi_epi8(a, b); }
    static Reg Unpacklo16(Reg a, Reg b) { return _mm_unpacklo_epi16(a, b); }
    static Reg Unpackhi16(Reg a, Reg b) { return _mm_unpackhi_epi16(a, b); }
    static Reg Madd16(Reg a, Reg b) { return _mm_madd_epi16(a, b); }
    static Reg Add32(Reg a, Reg b) { return _mm_add_epi32(a, b); }
    static Reg Srai32(Reg a, int n) { return _mm_srai_epi32(a, n); }
    static Reg Cmpeq32(Reg a, Reg b) { return _mm_cmpeq_epi32(a, b); }
    static Reg Packs32(Reg a, Reg b) { return _mm_packs_epi32(a, b); }
    static Reg Packus16(Reg a, Reg b) { return _mm_packus_epi16(a, b); }
    static Reg Add16(Reg a, Reg b) { return _mm_add_epi16(a, b); }
    static Reg Sub16(Reg a, Reg b) { return _mm_sub_epi16(a, b); }
    static Reg Adds16(Reg a, Reg b) { return _mm_adds_epi16(a, b); }
    static Reg Subs16(Reg a, Reg b) { return _mm_subs_epi16(a, b); }
    static Reg Max16(Reg a, Reg b) { return _mm_max_epi16(a, b); }
    static Reg Min16(Reg a, Reg b) { return _mm_min_epi16(a, b); }
    static Reg Mullo16(Reg a, Reg b) { return _mm_mullo_epi16(a, b); }
    static Reg Mulhi16(Reg a, Reg b) { return _mm_mulhi_epi16(a, b); }
    static Reg Srai16(Reg a, int n) { return _mm_srai_epi16(a, n); }
    static Reg Slli16(Reg a, int n) { return _mm_slli_epi16(a, n); }
    static Reg Select(Reg mask, Reg a, Reg b)
    {
        return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
    }
    static Reg Max0_32(Reg a) { return _mm_andnot_si128(_mm_srai_epi32(a, 31), a); }
    static Reg Cmpgt16(Reg a, Reg b) { return _mm_cmpgt_epi16(a, b); }
    static __m128 SetPs(float v) { return _mm_set1_ps(v); }
    static __m128 ToFloat(Reg a) { return _mm_cvtepi32_ps(a); }
    static __m128 AddPs(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
    static __m128 MulPs(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
    static Reg Truncate(__m128 a) { return _mm_cvttps_epi32(a); }
};

using Kernel = LumaChromaVector<Sse2>;

constexpr size_t kStep = 32;

// One layer of the perfect shuffle of 96 bytes held in six registers: byte j of the first half
// goes to 2j, byte j of the second half to 2j + 1. Five layers move byte 3q + c to 32c + q:
// 32 pixels of blue, green, red become 32 blue, 32 green and 32 red bytes.
__attribute__((always_inline)) inline void Shuffle(__m128i (&v)[6])
{
    const __m128i in[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
    for (int i = 0; i < 3; ++i) {
        v[2 * i] = _mm_unpacklo_epi8(in[i], in[i + 3]);
        v[2 * i + 1] = _mm_unpackhi_epi8(in[i], in[i + 3]);
    }
}

// The inverse layer: even bytes to the first half, odd bytes to the second. Five layers put
// 32 blue, 32 green and 32 red bytes back into pixel order.
__attribute__((always_inline)) inline void Unshuffle(__m128i (&v)[6])
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i in[6] = {v[0], v[1], v[2], v[3], v[4], v[5]};
    for (int i = 0; i < 3; ++i) {
        const __m128i a = in[2 * i];
        const __m128i b = in[2 * i + 1];
        v[i] = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
        v[i + 3] = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
    }
}

template <LumaChromaOutput Output>
size_t Run(const LumaChromaConstants& k, BYTE* pixels, size_t count)
{
    const Kernel::Constants c(k);
    size_t done = 0;
    for (; done + kStep <= count; done += kStep) {
        BYTE* p = pixels + done * 3;
        __m128i v[6];
        for (int i = 0; i < 6; ++i) {
            v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        }
        for (int layer = 0; layer < 5; ++layer) {
            Shuffle(v);
        }
        // v: blue of pixels 0-15 and 16-31, then green, then red.
        Kernel::Block<Output>(c, v[0], v[2], v[4]);
        Kernel::Block<Output>(c, v[1], v[3], v[5]);
        for (int layer = 0; layer < 5; ++layer) {
            Unshuffle(v);
        }
        for (int i = 0; i < 6; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * i), v[i]);
        }
    }
    return done;
}

} // namespace

size_t LumaChromaSse2(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                      LumaChromaOutput output)
{
    return output == LumaChromaOutput::Ycc ? Run<LumaChromaOutput::Ycc>(k, pixels, count)
                                           : Run<LumaChromaOutput::Bgr>(k, pixels, count);
}

} // namespace pixlynx::pipeline::detail

#else

namespace pixlynx::pipeline::detail {

size_t LumaChromaSse2(const LumaChromaConstants&, BYTE*, size_t, LumaChromaOutput)
{
    return 0;
}

} // namespace pixlynx::pipeline::detail

#endif
