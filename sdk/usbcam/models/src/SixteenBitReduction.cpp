// The 16-to-8-bit reduction: sixteen samples a step with packed integer instructions, the rest
// one by one.
#include "models/SixteenBitReduction.h"

#include <cstddef>

#include <emmintrin.h>

namespace pixlynx::models {

namespace {

constexpr size_t kStep = 16;

// The sixteen samples at source as bytes; both loads come before the store, so the destination
// may lie at or before the source.
inline void ReduceStep(const BYTE* source, BYTE* destination, bool low)
{
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + kStep));
    const __m128i mask = _mm_set1_epi16(0x00FF);
    const __m128i a = low ? _mm_and_si128(first, mask) : _mm_srli_epi16(first, 8);
    const __m128i b = low ? _mm_and_si128(second, mask) : _mm_srli_epi16(second, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), _mm_packus_epi16(a, b));
}

} // namespace

void ReduceSixteenBit(const BYTE* source, BYTE* destination, int width, int height, SampleByte keep)
{
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const bool low = keep == SampleByte::Low;
    const size_t offset = low ? 0 : 1;
    // Rows lie back to back, so the frame is one run of samples.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    size_t i = 0;
    for (; i + kStep <= count; i += kStep) {
        ReduceStep(source + 2 * i, destination + i, low);
    }
    for (; i < count; ++i) {
        destination[i] = source[2 * i + offset];
    }
}

} // namespace pixlynx::models
