// RGB565 to BGR: a scalar loop and, where the pixel paths allow SSSE3, sixteen pixels at a time.
// Both give the same bytes.
#include "models/Rgb565.h"

#include "pipeline/PixelPaths.h"

#include "BgrStoreSsse3.h"

#include <cstdint>

namespace pixlynx::models {
namespace {

void ConvertScalar(const BYTE* frame, BYTE* bgr, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i, frame += 2, bgr += 3) {
        const unsigned p = static_cast<unsigned>(frame[0]) | (static_cast<unsigned>(frame[1]) << 8);
        bgr[0] = static_cast<BYTE>((p & 0x1F) << 3);
        bgr[1] = static_cast<BYTE>((p >> 3) & 0xFC);
        bgr[2] = static_cast<BYTE>((p >> 8) & 0xF8);
    }
}

#if defined(__x86_64__)
// Four pixels as 32-bit words B | G << 8 | R << 16 packed to their 12 bytes at the front.
alignas(16) constexpr int8_t kPackWords[16] = {0,  1,  2,  4,  5,    6,    8,    9,
                                               10, 12, 13, 14, -128, -128, -128, -128};

// Every whole block of sixteen pixels that leaves at least two pixels after it (each 16-byte store
// of twelve bytes reaches four bytes beyond them); returns the pixels converted.
PIXLYNX_MODELS_SSSE3_KERNEL size_t ConvertSsse3(const BYTE* frame, BYTE* bgr, size_t pixels)
{
    const __m128i pack = _mm_load_si128(reinterpret_cast<const __m128i*>(kPackWords));
    const __m128i blueMask = _mm_set1_epi16(0x00F8);
    const __m128i greenMask = _mm_set1_epi16(static_cast<short>(0xFC00));
    const __m128i redMask = _mm_set1_epi16(0x00F8);
    size_t i = 0;
    for (; i + 18 <= pixels; i += 16) {
        for (size_t half = 0; half < 16; half += 8) {
            const __m128i p =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + 2 * (i + half)));
            // Low byte blue (p << 3), high byte green (p >> 3 in the high byte: p << 5).
            const __m128i blueGreen = _mm_or_si128(_mm_and_si128(_mm_slli_epi16(p, 3), blueMask),
                                                   _mm_and_si128(_mm_slli_epi16(p, 5), greenMask));
            const __m128i red = _mm_and_si128(_mm_srli_epi16(p, 8), redMask);
            BYTE* out = bgr + 3 * (i + half);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                             _mm_shuffle_epi8(_mm_unpacklo_epi16(blueGreen, red), pack));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 12),
                             _mm_shuffle_epi8(_mm_unpackhi_epi16(blueGreen, red), pack));
        }
    }
    return i;
}
#endif

} // namespace

bool Rgb565ToBgr(const BYTE* frame, size_t frameBytes, int width, int height, BYTE* bgr,
                 size_t outputBytes)
{
    if (frame == nullptr || bgr == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (frameBytes < 2 * pixels || outputBytes < 3 * pixels) {
        return false;
    }
    size_t done = 0;
#if defined(__x86_64__)
    if (pipeline::UseSsse3()) {
        done = ConvertSsse3(frame, bgr, pixels);
    }
#endif
    ConvertScalar(frame + 2 * done, bgr + 3 * done, pixels - done);
    return true;
}

} // namespace pixlynx::models
