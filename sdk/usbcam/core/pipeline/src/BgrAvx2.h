// Blue-green-red pixels to and from channel registers with AVX2: 32 pixels (96 bytes) as one
// register of 32 blue, one of 32 green and one of 32 red bytes, pixels 0-15 in the low lane and
// 16-31 in the high lane. For the sources compiled for AVX2 only: include it after
// PIXLYNX_TARGET_AVX2_BEGIN (VectorTarget.h), and BgrLaneMasks.h before it.
#pragma once

#include "BgrLaneMasks.h"

#include <immintrin.h>

namespace pixlynx::pipeline::detail {
namespace {

// The masks that combine three registers into one (a channel, or a block of bytes).
struct Combination {
    __m256i first, second, third;
};

inline __m256i BroadcastMask(const LaneMask& m)
{
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m.data())));
}

// The masks of channel c out of the three byte blocks.
inline Combination ChannelMasks(int c)
{
    return {BroadcastMask(kGatherMasks[0][c]), BroadcastMask(kGatherMasks[1][c]),
            BroadcastMask(kGatherMasks[2][c])};
}

// The masks of byte block r out of the three channels.
inline Combination BlockMasks(int r)
{
    return {BroadcastMask(kScatterMasks[r][0]), BroadcastMask(kScatterMasks[r][1]),
            BroadcastMask(kScatterMasks[r][2])};
}

// The masks of one step, built once per run.
struct BgrMasks {
    Combination blue = ChannelMasks(0);
    Combination green = ChannelMasks(1);
    Combination red = ChannelMasks(2);
    Combination block[3] = {BlockMasks(0), BlockMasks(1), BlockMasks(2)};
};

__attribute__((always_inline)) inline __m256i Combine(__m256i a, __m256i b, __m256i c,
                                                      const Combination& m)
{
    return _mm256_or_si256(
        _mm256_or_si256(_mm256_shuffle_epi8(a, m.first), _mm256_shuffle_epi8(b, m.second)),
        _mm256_shuffle_epi8(c, m.third));
}

// Block r of a step: bytes 16r .. 16r + 15 of pixels 0-15 in the low lane, the same bytes of
// pixels 16-31 in the high lane.
__attribute__((always_inline)) inline __m256i LoadBlock(const BYTE* p, int r)
{
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 48 + 16 * r),
                               reinterpret_cast<const __m128i*>(p + 16 * r));
}

__attribute__((always_inline)) inline void LoadBgr(const BYTE* p, const BgrMasks& m, __m256i& blue,
                                                   __m256i& green, __m256i& red)
{
    const __m256i in0 = LoadBlock(p, 0);
    const __m256i in1 = LoadBlock(p, 1);
    const __m256i in2 = LoadBlock(p, 2);
    blue = Combine(in0, in1, in2, m.blue);
    green = Combine(in0, in1, in2, m.green);
    red = Combine(in0, in1, in2, m.red);
}

// The three blocks go out as three whole 32-byte stores: bytes 0-31 are the low lanes of
// blocks 0 and 1, bytes 32-63 the low lane of block 2 and the high lane of block 0, bytes
// 64-95 the high lanes of blocks 1 and 2.
__attribute__((always_inline)) inline void StoreBgr(BYTE* p, const BgrMasks& m, __m256i blue,
                                                    __m256i green, __m256i red)
{
    const __m256i b0 = Combine(blue, green, red, m.block[0]);
    const __m256i b1 = Combine(blue, green, red, m.block[1]);
    const __m256i b2 = Combine(blue, green, red, m.block[2]);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_permute2x128_si256(b0, b1, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 32),
                        _mm256_permute2x128_si256(b2, b0, 0x30));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 64),
                        _mm256_permute2x128_si256(b1, b2, 0x31));
}

} // namespace
} // namespace pixlynx::pipeline::detail
