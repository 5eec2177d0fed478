// Stripe erasure.
#include "pipeline/StripeEraser.h"

#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixlynx::pipeline {

// Evens out stripes by adding to each sample an offset that lifts it towards the mean of its
// channel. Process measures new offsets when either request flag is set and then adds the stored
// ones; Allocate must come first, because both steps skip a picture larger than the table. Offsets
// are multiples of 5 cut towards zero: with a mean of 100, a sample of 88 gets 10 and one of 97
// gets 0. Samples above the mean also get 0, so nothing is darkened.
int StripeOffset(int mean, int v)
{
    const int offset = 5 * ((mean - v) / 5);
    return offset < 0 ? 0 : offset;
}

void AddPlaneOffset(BYTE* destination, const BYTE* offsets, size_t bytes)
{
    size_t i = 0;
#if defined(__SSE2__)
    if (UseSse2()) {
        for (; i + 16 <= bytes; i += 16) {
            auto* d = reinterpret_cast<__m128i*>(destination + i);
            const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets + i));
            // The saturating add stops at 255, matching the scalar loop that handles the last
            // bytes.
            _mm_storeu_si128(d, _mm_adds_epu8(_mm_loadu_si128(d), o));
        }
    }
#endif
    for (; i < bytes; ++i) {
        destination[i] = static_cast<BYTE>(std::min(255, destination[i] + offsets[i]));
    }
}

LONG StripeEraser::Allocate(int maxWidth, int maxHeight)
{
    std::lock_guard<std::mutex> lock(m_lock);
    try {
        // Zero offsets leave a picture unchanged, so applying before the first measurement has no
        // effect.
        m_StripePlanes.assign(
            static_cast<size_t>(std::max(0, maxHeight + 2)) * std::max(0, maxWidth) * 3, 0);
    } catch (const std::bad_alloc&) {
        m_StripePlanes.clear();
        return 19;
    }
    return 0;
}

void StripeEraser::Process(BYTE* picture, int width, int height, int flipMode)
{
    if (m_bStripeErasure.load() == 0) {
        return;
    }
    if (m_bMeasureStripes.load() != 0 || m_bRemeasureStripes.load() != 0) {
        ComputeStripeOffsets(picture, width, height, flipMode);
    }
    ApplyOnly(picture, width, height);
}

void StripeEraser::ApplyOnly(BYTE* picture, int width, int height)
{
    if (m_bStripeErasure.load() != 0 && m_bApplyStripes.load() != 0) {
        ApplyPlaneOffsets(picture, width, height);
    }
}

void StripeEraser::ComputeStripeOffsets(const BYTE* picture, int width, int height, int flipMode)
{
    // The requests are cleared before the checks, so a null, empty or oversized picture uses up
    // the request and the earlier offsets stay.
    m_bMeasureStripes = 0;
    m_bRemeasureStripes = 0;
    std::lock_guard<std::mutex> lock(m_lock);
    const size_t bytes = static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 3;
    if (picture == nullptr || bytes == 0 || bytes > m_StripePlanes.size()) {
        return;
    }
    const bool turned = flipMode == 4 || flipMode == 5;
    // The means come from a centred window of at most 640 x 384 pixels, or 384 x 640 for flip
    // modes 4 and 5. A smaller picture limits it: a width of 500 gives a half width of 250.
    const int halfWidth = std::min(width / 2, turned ? 192 : 320);
    const int halfHeight = std::min(height / 2, turned ? 320 : 192);
    long long sums[3] = {};
    long long count = 0;
    for (int y = height / 2 - halfHeight; y < height / 2 + halfHeight; ++y) {
        const BYTE* row = picture + static_cast<ptrdiff_t>(y) * width * 3;
        for (int x = width / 2 - halfWidth; x < width / 2 + halfWidth; ++x) {
            for (int c = 0; c < 3; ++c) {
                sums[c] += row[x * 3 + c];
            }
            ++count;
        }
    }
    // A picture one pixel wide or high has a half size of 0 and yields no samples; returning here
    // avoids a division by zero.
    if (count == 0) {
        return;
    }
    const int means[3] = {static_cast<int>(sums[0] / count), static_cast<int>(sums[1] / count),
                          static_cast<int>(sums[2] / count)};
    for (size_t i = 0; i < bytes; ++i) {
        // Rows follow each other without padding, so i % 3 gives the channel throughout the
        // picture. The offsets cover the whole picture, not just the measured window.
        m_StripePlanes[i] = static_cast<BYTE>(StripeOffset(means[i % 3], picture[i]));
    }
}

void StripeEraser::ApplyPlaneOffsets(BYTE* picture, int width, int height)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const size_t bytes = static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 3;
    if (picture != nullptr && bytes <= m_StripePlanes.size()) {
        AddPlaneOffset(picture, m_StripePlanes.data(), bytes);
    }
}

} // namespace pixlynx::pipeline
