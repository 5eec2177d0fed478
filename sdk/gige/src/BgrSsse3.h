// Sixteen blue-green-red pixels to and from three 16-byte channel vectors, with SSSE3 byte
// shuffles. Only for the kernels that the fast-path switch lets run (UseSsse3).
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

// The helpers and kernels that use SSSE3.
#define NETLYNX_SSSE3 __attribute__((target("ssse3"), always_inline)) inline
#define NETLYNX_SSSE3_KERNEL __attribute__((target("ssse3")))

namespace netlynx::pixels::ssse3 {

// Byte i of block k of 48 interleaved bytes is byte (16 k + i) / 3 of channel (16 k + i) % 3.
// toBlock[k][c] gathers channel c's bytes of block k; toChannel[k][c] gathers the bytes of
// channel c that block k holds. Lanes with the top bit set are cleared.
struct ShuffleTables {
    int8_t toBlock[3][3][16];
    int8_t toChannel[3][3][16];
};

constexpr ShuffleTables MakeShuffleTables()
{
    ShuffleTables tables{};
    for (int k = 0; k < 3; ++k) {
        for (int c = 0; c < 3; ++c) {
            for (int i = 0; i < 16; ++i) {
                const int interleaved = 16 * k + i;
                tables.toBlock[k][c][i] = static_cast<int8_t>(
                    interleaved % 3 == c ? interleaved / 3 : static_cast<int8_t>(-128));
                const int pixelByte = 3 * i + c;
                tables.toChannel[k][c][i] = static_cast<int8_t>(
                    pixelByte / 16 == k ? pixelByte % 16 : static_cast<int8_t>(-128));
            }
        }
    }
    return tables;
}

inline constexpr ShuffleTables kShuffles = MakeShuffleTables();

NETLYNX_SSSE3 __m128i Lanes(const int8_t (&lanes)[16])
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
}

// The shuffle masks, loaded once per kernel call.
class BgrShuffler {
public:
    NETLYNX_SSSE3 BgrShuffler()
        : m_block{{Lanes(kShuffles.toBlock[0][0]), Lanes(kShuffles.toBlock[0][1]),
                   Lanes(kShuffles.toBlock[0][2])},
                  {Lanes(kShuffles.toBlock[1][0]), Lanes(kShuffles.toBlock[1][1]),
                   Lanes(kShuffles.toBlock[1][2])},
                  {Lanes(kShuffles.toBlock[2][0]), Lanes(kShuffles.toBlock[2][1]),
                   Lanes(kShuffles.toBlock[2][2])}},
          m_channel{{Lanes(kShuffles.toChannel[0][0]), Lanes(kShuffles.toChannel[0][1]),
                     Lanes(kShuffles.toChannel[0][2])},
                    {Lanes(kShuffles.toChannel[1][0]), Lanes(kShuffles.toChannel[1][1]),
                     Lanes(kShuffles.toChannel[1][2])},
                    {Lanes(kShuffles.toChannel[2][0]), Lanes(kShuffles.toChannel[2][1]),
                     Lanes(kShuffles.toChannel[2][2])}}
    {}

    // Writes 48 bytes: pixel i gets blue[i], green[i], red[i].
    NETLYNX_SSSE3 void Store(uint8_t* out, __m128i blue, __m128i green, __m128i red) const
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Block(0, blue, green, red));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), Block(1, blue, green, red));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), Block(2, blue, green, red));
    }

    // Reads 48 bytes of sixteen pixels into their channels.
    NETLYNX_SSSE3 void Load(const uint8_t* in, __m128i* blue, __m128i* green, __m128i* red) const
    {
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16));
        const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 32));
        *blue = Channel(0, b0, b1, b2);
        *green = Channel(1, b0, b1, b2);
        *red = Channel(2, b0, b1, b2);
    }

private:
    NETLYNX_SSSE3 __m128i Block(int k, __m128i blue, __m128i green, __m128i red) const
    {
        return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(blue, m_block[k][0]),
                                         _mm_shuffle_epi8(green, m_block[k][1])),
                            _mm_shuffle_epi8(red, m_block[k][2]));
    }
    NETLYNX_SSSE3 __m128i Channel(int c, __m128i b0, __m128i b1, __m128i b2) const
    {
        return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b0, m_channel[0][c]),
                                         _mm_shuffle_epi8(b1, m_channel[1][c])),
                            _mm_shuffle_epi8(b2, m_channel[2][c]));
    }

    __m128i m_block[3][3];
    __m128i m_channel[3][3];
};

} // namespace netlynx::pixels::ssse3

#endif
