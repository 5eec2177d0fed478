// Stores sixteen pixels given as three 16-byte channel vectors (blue, green, red) as 48
// interleaved BGR bytes, in their order or reversed, with SSSE3 byte shuffles. Only for kernels
// that run when the pixel paths allow SSSE3 (pipeline/PixelPaths.h).
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

#define PIXLYNX_MODELS_SSSE3 __attribute__((target("ssse3"), always_inline)) inline
#define PIXLYNX_MODELS_SSSE3_KERNEL __attribute__((target("ssse3")))

namespace pixlynx::models::ssse3 {

// Byte i of output block k is channel (16 k + i) % 3 of pixel (16 k + i) / 3, the pixel counted
// from the end when reversed; lanes of other channels are cleared (top bit set).
struct BgrMasks {
    int8_t lanes[3][3][16];
};

constexpr BgrMasks MakeBgrMasks(bool reversed)
{
    BgrMasks masks{};
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 16; ++i) {
                const int at = 16 * k + i;
                const int pixel = reversed ? 15 - at / 3 : at / 3;
                masks.lanes[k][c][i] = static_cast<int8_t>(at % 3 == c ? pixel : -128);
            }
        }
    }
    return masks;
}

inline constexpr BgrMasks kForward = MakeBgrMasks(false);
inline constexpr BgrMasks kReversed = MakeBgrMasks(true);

// The nine masks of one direction, loaded once per kernel call.
class BgrStore {
public:
    PIXLYNX_MODELS_SSSE3 explicit BgrStore(const BgrMasks& masks)
    {
        for (int k = 0; k < 3; ++k) {
            for (int c = 0; c < 3; ++c) {
                m_masks[k][c] =
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks.lanes[k][c]));
            }
        }
    }

    PIXLYNX_MODELS_SSSE3 void Store(uint8_t* out, __m128i blue, __m128i green, __m128i red) const
    {
        for (int k = 0; k < 3; ++k) {
            const __m128i block = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, m_masks[k][0]),
                                                            _mm_shuffle_epi8(green, m_masks[k][1])),
                                               _mm_shuffle_epi8(red, m_masks[k][2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * k), block);
        }
    }

private:
    __m128i m_masks[3][3];
};

} // namespace pixlynx::models::ssse3

#endif
