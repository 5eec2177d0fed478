// The YUV 4:2:2 conversion of the microscope family: term and clamp tables, the row conversion
// (scalar and SSSE3) and the six flip modes.
#include "models/MicroVxFrames.h"

#include "pipeline/PixelPaths.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "BgrStoreSsse3.h"
#include "MicroVxPlacement.h"

namespace pixlynx::models::mvx {
namespace {

using Order = YuvPairOrder;

constexpr int kPixelBytes = 3;
constexpr int kStatusRows = 2;

#if defined(__x86_64__)
// x / 2^shift truncated toward zero, as the tables divide.
template <int kShift>
PIXLYNX_MODELS_SSSE3 __m128i DivTrunc(__m128i x)
{
    const __m128i bias = _mm_and_si128(_mm_srai_epi16(x, 15), _mm_set1_epi16((1 << kShift) - 1));
    return _mm_srai_epi16(_mm_add_epi16(x, bias), kShift);
}

// a x k + c in 16-bit lanes; the products wrap, the sums the tables hold fit.
PIXLYNX_MODELS_SSSE3 __m128i MulAdd(__m128i a, short k, short c)
{
    return _mm_add_epi16(_mm_mullo_epi16(a, _mm_set1_epi16(k)), _mm_set1_epi16(c));
}

// Byte `at` of each of the eight groups of two 16-byte loads, as 16-bit lanes.
template <int kAt>
PIXLYNX_MODELS_SSSE3 __m128i GroupByte(__m128i first, __m128i second)
{
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(first, 8 * kAt), low),
                           _mm_and_si128(_mm_srli_epi32(second, 8 * kAt), low));
}

// The two pixels of every group in pixel order, t + 1 saturated to 0..255: the clamp table.
PIXLYNX_MODELS_SSSE3 __m128i Interleave(__m128i first, __m128i second)
{
    const __m128i one = _mm_set1_epi16(1);
    return _mm_packus_epi16(_mm_add_epi16(_mm_unpacklo_epi16(first, second), one),
                            _mm_add_epi16(_mm_unpackhi_epi16(first, second), one));
}

// Eight groups (sixteen pixels) a step while the group after them lies in the row (its V is the
// last group's next V); returns the groups converted. out is the place of pixel 0; mirrored rows
// run toward lower addresses.
PIXLYNX_MODELS_SSSE3_KERNEL int ConvertRowSsse3(const BYTE* row, int groups, BYTE* out,
                                                bool mirrored)
{
    const ssse3::BgrStore store(mirrored ? ssse3::kReversed : ssse3::kForward);
    int g = 0;
    for (; g + 8 < groups; g += 8) {
        const BYTE* at = row + kYuvGroupBytes * g;
        const auto load = [at](int offset) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
        };
        const __m128i a = load(0);
        const __m128i b = load(16);
        const __m128i v = GroupByte<Order::kVAt>(a, b);
        const __m128i vNext =
            GroupByte<Order::kVAt>(load(kYuvGroupBytes), load(16 + kYuvGroupBytes));
        const __m128i u = GroupByte<Order::kUAt>(a, b);
        const __m128i y1 = DivTrunc<5>(MulAdd(GroupByte<Order::kFirstLumaAt>(a, b), 37, -592));
        const __m128i y2 = DivTrunc<5>(MulAdd(GroupByte<Order::kSecondLumaAt>(a, b), 37, -592));
        const __m128i blueU = DivTrunc<6>(MulAdd(u, 129, -16512));
        const __m128i greenU = DivTrunc<6>(MulAdd(u, 25, -3200));
        const __m128i green1 = _mm_add_epi16(DivTrunc<4>(MulAdd(vNext, 13, -1664)), greenU);
        const __m128i green2 = _mm_add_epi16(DivTrunc<4>(MulAdd(v, 13, -1664)), greenU);
        const __m128i red1 = DivTrunc<5>(MulAdd(vNext, 51, -6528));
        const __m128i red2 = DivTrunc<5>(MulAdd(v, 51, -6528));
        const ptrdiff_t pixel = mirrored ? -2 * static_cast<ptrdiff_t>(g) - 15 : 2 * g;
        store.Store(out + kPixelBytes * pixel,
                    Interleave(_mm_add_epi16(y1, blueU), _mm_add_epi16(y2, blueU)),
                    Interleave(_mm_sub_epi16(y1, green1), _mm_sub_epi16(y2, green2)),
                    Interleave(_mm_add_epi16(y1, red1), _mm_add_epi16(y2, red2)));
    }
    return g;
}
#endif

// One input row of width pixels; pixel x goes to out + x x step bytes.
void ConvertRow(const YuvTables& tables, const BYTE* row, int width, BYTE* out, ptrdiff_t step)
{
    const int groups = width / 2;
    int g = 0;
#if defined(__x86_64__)
    if ((step == kPixelBytes || step == -kPixelBytes) && pipeline::UseSsse3()) {
        g = ConvertRowSsse3(row, groups, out, step < 0);
    }
#endif
    for (; g < groups; ++g) {
        const BYTE* group = row + kYuvGroupBytes * g;
        const BYTE* next = g + 1 < groups ? group + kYuvGroupBytes : group;
        const int u = group[Order::kUAt];
        BYTE* first = out + step * 2 * g;
        tables.Pixel(group[Order::kFirstLumaAt], u, next[Order::kVAt], first);
        tables.Pixel(group[Order::kSecondLumaAt], u, group[Order::kVAt], first + step);
    }
}

// The turned flip modes: bands of input rows converted in order into a buffer, then written
// column by column, so that each output row receives a band's pixels side by side.
void ConvertTurned(const YuvTables& tables, const BYTE* yuv, int width, int height, BYTE* bgr,
                   const Placement& place)
{
    constexpr int kBandRows = 16;
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    const size_t lineBytes = static_cast<size_t>(width) * kPixelBytes;
    std::vector<BYTE> band(lineBytes * kBandRows);
    for (int top = 0; top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        for (int r = 0; r < rows; ++r) {
            ConvertRow(tables, yuv + rowBytes * static_cast<size_t>(top + r), width,
                       band.data() + lineBytes * static_cast<size_t>(r), kPixelBytes);
        }
        for (int x = 0; x < width; ++x) {
            const BYTE* source = band.data() + kPixelBytes * static_cast<size_t>(x);
            for (int r = 0; r < rows; ++r) {
                std::memcpy(bgr + kPixelBytes * place.Pixel(x, top + r),
                            source + lineBytes * static_cast<size_t>(r), kPixelBytes);
            }
        }
    }
}

} // namespace

YuvTables::YuvTables()
{
    for (int i = 0; i < 256; ++i) {
        luma[i] = (37 * i - 592) / 32;
        blueU[i] = (129 * i - 16512) / 64;
        greenV[i] = -((13 * i - 1664) / 16);
        greenU[i] = -((25 * i - 3200) / 64);
        redV[i] = (51 * i - 6528) / 32;
    }
    for (int t = kClampLow; t <= kClampHigh; ++t) {
        clamp[static_cast<size_t>(t - kClampLow)] =
            static_cast<BYTE>(t < 0 ? 0 : (t < 255 ? t + 1 : 255));
    }
}

void YuvTables::Pixel(int y, int u, int v, BYTE* out) const
{
    const int l = luma[static_cast<size_t>(y)];
    out[0] = Clamp(l + blueU[static_cast<size_t>(u)]);
    out[1] = Clamp(l + greenV[static_cast<size_t>(v)] + greenU[static_cast<size_t>(u)]);
    out[2] = Clamp(l + redV[static_cast<size_t>(v)]);
}

bool ConvertYuv(const YuvTables& tables, const BYTE* yuv, int& width, int& height, BYTE* bgr,
                int flipMode)
{
    if (yuv == nullptr || bgr == nullptr || width <= 0 || width % 2 != 0 || height <= 0) {
        return false;
    }
    const auto place = Placement::For(flipMode, width, height);
    if (!place) {
        return false;
    }
    if (SwapsSize(flipMode)) {
        ConvertTurned(tables, yuv, width, height, bgr, *place);
        std::swap(width, height);
        return true;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    for (int y = 0; y < height; ++y) {
        ConvertRow(tables, yuv + rowBytes * static_cast<size_t>(y), width,
                   bgr + kPixelBytes * place->Pixel(0, y), kPixelBytes * place->pixStep);
    }
    return true;
}

void HideStatusRows(BYTE* yuv, int width, int height)
{
    if (yuv == nullptr || width <= 0 || height < kStatusRows + 1) {
        return;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 2;
    const BYTE* source = yuv + rowBytes * static_cast<size_t>(height - kStatusRows - 1);
    for (int r = height - kStatusRows; r < height; ++r) {
        std::memcpy(yuv + rowBytes * static_cast<size_t>(r), source, rowBytes);
    }
}

} // namespace pixlynx::models::mvx
