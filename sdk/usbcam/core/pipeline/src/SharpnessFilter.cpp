// The sharpness filter of the picture.
#include "pipeline/SharpnessFilter.h"

#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pixlynx::pipeline {
namespace {

// Sharpens 8-bit samples by adding a scaled part of the difference between a sample and its eight
// neighbours: with v = 100, neighbours summing to 760 and n = 2, the edge is 20 and the result 100
// + 40 / 8 = 105. SetMaximumSize fixes the size of the work planes and frees them, and
// SetSharpness allocates them, so the size has to be set first. Apply then runs FilterRgbPlanes
// under the lock that guards the planes, splitting colour pictures into channels and merging them
// afterwards.
int SharpenSample(const BYTE* s, int w, int n)
{
    const int v = s[0];
    const int neighbours =
        s[-w - 1] + s[-w] + s[-w + 1] + s[-1] + s[1] + s[w - 1] + s[w] + s[w + 1];
    return std::clamp(v + ((n * ((8 * v - neighbours) >> 1)) >> 3), 0, 255);
}

#if defined(__SSE2__)
__m128i Load8(const BYTE* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
}

// Columns 1 up to the returned one, eight at a time, without reading past the row.
int SharpenRowSse2(const BYTE* s, BYTE* d, int w, int n)
{
    const __m128i factor = _mm_set1_epi16(static_cast<short>(n));
    int x = 1;
    // The load of the right-hand neighbours reaches column x + 8, which must be at most w - 1.
    // With w = 10 one pass handles columns 1 to 8 and leaves border column 9 alone.
    for (; x + 9 <= w; x += 8) {
        const BYTE* p = s + x;
        const __m128i v = Load8(p);
        __m128i sum = _mm_add_epi16(Load8(p - w - 1), Load8(p - w));
        sum = _mm_add_epi16(sum, Load8(p - w + 1));
        sum = _mm_add_epi16(sum, _mm_add_epi16(Load8(p - 1), Load8(p + 1)));
        sum = _mm_add_epi16(sum, _mm_add_epi16(Load8(p + w - 1), Load8(p + w)));
        sum = _mm_add_epi16(sum, Load8(p + w + 1));
        const __m128i edge = _mm_srai_epi16(_mm_sub_epi16(_mm_slli_epi16(v, 3), sum), 1);
        // The edge lies within -1020..1020, so with n up to 7 the product stays within 7140 and
        // fits a signed 16-bit lane. The arithmetic shifts round as the scalar code does, and the
        // saturating pack does the clamping.
        const __m128i out = _mm_add_epi16(v, _mm_srai_epi16(_mm_mullo_epi16(edge, factor), 3));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x), _mm_packus_epi16(out, out));
    }
    return x;
}
#endif

} // namespace

void SharpenPlane(const BYTE* source, BYTE* destination, int width, int height, int n)
{
    if (source == nullptr || destination == nullptr || width < 3) {
        return;
    }
    // Row 0, the last two rows and the outer columns are not written, so the caller must fill the
    // destination with the source samples beforehand.
    for (int y = 1; y <= height - 3; ++y) {
        const BYTE* s = source + static_cast<ptrdiff_t>(y) * width;
        BYTE* d = destination + static_cast<ptrdiff_t>(y) * width;
        int x = 1;
#if defined(__SSE2__)
        if (UseSse2() && n >= 0 && n <= 7) {
            x = SharpenRowSse2(s, d, width, n);
        }
#endif
        // Finishes the columns the vector loop left over, or the whole row when that loop did not
        // run.
        for (; x < width - 1; ++x) {
            d[x] = static_cast<BYTE>(SharpenSample(s + x, width, n));
        }
    }
}

void FilterRgbPlanes(BYTE* picture, BYTE* const planes[3], int width, int height, int level,
                     int bitCount)
{
    if (picture == nullptr || level <= 1 || width <= 0 || height <= 0) {
        return;
    }
    const int n = level - 1;
    const size_t samples = static_cast<size_t>(width) * height;
    if (bitCount == 8) {
        // The plane starts as a full copy because the whole of it is copied back, including the
        // borders that SharpenPlane skips.
        std::memcpy(planes[0], picture, samples);
        SharpenPlane(picture, planes[0], width, height, n);
        std::memcpy(picture, planes[0], samples);
        return;
    }
    for (size_t i = 0; i < samples; ++i) {
        for (int c = 0; c < 3; ++c) {
            planes[c][i] = picture[i * 3 + c];
        }
    }
    for (int c = 0; c < 3; ++c) {
        // The start of the picture buffer now serves as the unsharpened copy of channel c, since
        // the plane itself receives the result. This overwrites interleaved pixels, which is why
        // all three channels must be split out first.
        std::memcpy(picture, planes[c], samples);
        SharpenPlane(picture, planes[c], width, height, n);
    }
    for (size_t i = 0; i < samples; ++i) {
        for (int c = 0; c < 3; ++c) {
            picture[i * 3 + c] = planes[c][i];
        }
    }
}

void SharpnessFilter::SetMaximumSize(int maxWidth, int maxHeight)
{
    std::lock_guard<std::mutex> lock(m_planeLock);
    m_planeBytes = static_cast<size_t>(std::max(0, maxHeight + 2)) * std::max(0, maxWidth);
    for (auto& plane : m_planes) {
        // The level is kept although the planes are released; Apply skips pictures until
        // SetSharpness allocates planes of the new size.
        plane.clear();
        plane.shrink_to_fit();
    }
}

LONG SharpnessFilter::SetSharpness(LONG value)
{
    if (value <= 1) {
        m_nSharpness = 1;
        return 0;
    }
    // The level stops at 8, which makes n at most 7, the upper limit of the vector path.
    const int level = value >= 9 ? 8 : static_cast<int>(value);
    std::lock_guard<std::mutex> lock(m_planeLock);
    try {
        for (auto& plane : m_planes) {
            if (plane.size() < m_planeBytes) {
                plane.resize(m_planeBytes);
            }
        }
    } catch (const std::bad_alloc&) {
        return 19;
    }
    // Stored only after all planes have their size, so a failed allocation returns 19 and leaves
    // the former level in force.
    m_nSharpness = level;
    return 0;
}

void SharpnessFilter::Apply(BYTE* picture, int width, int height, int bitCount)
{
    const int level = m_nSharpness.load();
    if (level <= 1 || width <= 0 || height <= 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_planeLock);
    const size_t samples = static_cast<size_t>(width) * height;
    for (const auto& plane : m_planes) {
        if (plane.size() < samples) {
            return;
        }
    }
    BYTE* const planes[3] = {m_planes[0].data(), m_planes[1].data(), m_planes[2].data()};
    FilterRgbPlanes(picture, planes, width, height, level, bitCount);
}

} // namespace pixlynx::pipeline
