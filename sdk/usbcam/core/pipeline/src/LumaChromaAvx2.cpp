// The computed luma/chroma stage with AVX2: 32 pixels per step, 16 in each 128-bit lane.
#include "LumaChromaKernels.h"

#include <array>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

#include "BgrLaneMasks.h"
#include "VectorTarget.h"

// Runs the computed luma/chroma stage in place on packed 3-byte pixels. Run splits each block of
// 96 bytes into three colour registers, lets the shared LumaChromaVector kernel transform them
// through the operations of the Avx2 struct, and packs them back. Whole blocks alone are
// processed, and the returned pixel count tells where the remainder starts.
PIXLYNX_TARGET_AVX2_BEGIN

#include "BgrAvx2.h"
#include "LumaChromaVector.h"

namespace pixlynx::pipeline::detail {
namespace {

// The unpack and pack operations work within each 128-bit lane, so values unpacked low and high
// must be packed again in that same order to return to their places.
struct Avx2 {
    using Reg = __m256i;
    static Reg Zero() { return _mm256_setzero_si256(); }
    static Reg Set16(int v) { return _mm256_set1_epi16(static_cast<short>(v)); }
    static Reg Set32(int v) { return _mm256_set1_epi32(v); }
    static Reg Unpacklo8(Reg a, Reg b) { return _mm256_unpacklo_epi8(a, b); }
    static Reg Unpackhi8(Reg a, Reg b) { return _mm256_unpackhi_epi8(a, b); }
    static Reg Unpacklo16(Reg a, Reg b) { return _mm256_unpacklo_epi16(a, b); }
    static Reg Unpackhi16(Reg a, Reg b) { return _mm256_unpackhi_epi16(a, b); }
    static Reg Madd16(Reg a, Reg b) { return _mm256_madd_epi16(a, b); }
    static Reg Add32(Reg a, Reg b) { return _mm256_add_epi32(a, b); }
    static Reg Srai32(Reg a, int n) { return _mm256_srai_epi32(a, n); }
    static Reg Cmpeq32(Reg a, Reg b) { return _mm256_cmpeq_epi32(a, b); }
    static Reg Packs32(Reg a, Reg b) { return _mm256_packs_epi32(a, b); }
    static Reg Packus16(Reg a, Reg b) { return _mm256_packus_epi16(a, b); }
    static Reg Add16(Reg a, Reg b) { return _mm256_add_epi16(a, b); }
    static Reg Sub16(Reg a, Reg b) { return _mm256_sub_epi16(a, b); }
    static Reg Adds16(Reg a, Reg b) { return _mm256_adds_epi16(a, b); }
    static Reg Subs16(Reg a, Reg b) { return _mm256_subs_epi16(a, b); }
    static Reg Max16(Reg a, Reg b) { return _mm256_max_epi16(a, b); }
    static Reg Min16(Reg a, Reg b) { return _mm256_min_epi16(a, b); }
    static Reg Mullo16(Reg a, Reg b) { return _mm256_mullo_epi16(a, b); }
    static Reg Mulhi16(Reg a, Reg b) { return _mm256_mulhi_epi16(a, b); }
    static Reg Srai16(Reg a, int n) { return _mm256_srai_epi16(a, n); }
    static Reg Slli16(Reg a, int n) { return _mm256_slli_epi16(a, n); }
    // The operands are swapped for the blend, which picks its second one where the mask is set: a
    // where set, b elsewhere. It tests the top bit of each byte, so masks should be full compare
    // results.
    static Reg Select(Reg mask, Reg a, Reg b) { return _mm256_blendv_epi8(b, a, mask); }
    static Reg Max0_32(Reg a) { return _mm256_max_epi32(a, _mm256_setzero_si256()); }
    static Reg Cmpgt16(Reg a, Reg b) { return _mm256_cmpgt_epi16(a, b); }
    static __m256 SetPs(float v) { return _mm256_set1_ps(v); }
    static __m256 ToFloat(Reg a) { return _mm256_cvtepi32_ps(a); }
    static __m256 AddPs(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
    static __m256 MulPs(__m256 a, __m256 b) { return _mm256_mul_ps(a, b); }
    // Rounds toward zero whatever the current rounding mode, unlike the plain conversion.
    static Reg Truncate(__m256 a) { return _mm256_cvttps_epi32(a); }
};

using Kernel = LumaChromaVector<Avx2>;

constexpr size_t kStep = 32;

template <LumaChromaOutput Output>
size_t Run(const LumaChromaConstants& k, BYTE* pixels, size_t count)
{
    // The constants and masks are set up once, before the loop, and reused for each block.
    const Kernel::Constants c(k);
    const BgrMasks masks;
    size_t done = 0;
    // Stops while fewer than 32 pixels remain: a count of 100 handles 96 and leaves the last 4
    // untouched.
    for (; done + kStep <= count; done += kStep) {
        BYTE* p = pixels + done * 3;
        __m256i blue;
        __m256i green;
        __m256i red;
        LoadBgr(p, masks, blue, green, red);
        Kernel::Block<Output>(c, blue, green, red);
        StoreBgr(p, masks, blue, green, red);
    }
    return done;
}

} // namespace

size_t LumaChromaAvx2(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                      LumaChromaOutput output)
{
    // The output form is chosen once per call as a template argument, so the pixel loop has no
    // branch on it.
    return output == LumaChromaOutput::Ycc ? Run<LumaChromaOutput::Ycc>(k, pixels, count)
                                           : Run<LumaChromaOutput::Bgr>(k, pixels, count);
}

} // namespace pixlynx::pipeline::detail

PIXLYNX_TARGET_END

#else

namespace pixlynx::pipeline::detail {

size_t LumaChromaAvx2(const LumaChromaConstants&, BYTE*, size_t, LumaChromaOutput)
{
    // Zero pixels done, so the whole run is left to another kernel.
    return 0;
}

} // namespace pixlynx::pipeline::detail

#endif
