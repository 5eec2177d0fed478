// Pixel access for the surface formats.
#include "PixelBuffer.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform::gdi {

// Reads and writes single pixels and fills row spans in 32-bit, 24-bit and palette-indexed memory,
// with colours passed as 0x00RRGGBB. Coordinates aren't checked against the buffer, so callers
// must clip first. Writing to an indexed buffer goes through a nearest-colour search, so reading
// back may give a different colour.
uint32_t PixelBuffer::Get(int x, int y) const
{
    const uint8_t* row = Row(y);
    switch (bitCount) {
    case 32: {
        uint32_t v;
        std::memcpy(&v, row + static_cast<ptrdiff_t>(x) * 4, 4);
        return v & 0xFFFFFFu;
    }
    case 24: {
        const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 3;
        return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
    default: {
        int index = row[x];
        // An index beyond the palette reads as black instead of running past the table.
        if (index >= paletteSize)
            return 0;
        const RGBQUAD& q = palette[index];
        return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
    }
    }
}

void PixelBuffer::Put(int x, int y, uint32_t rgb)
{
    uint8_t* row = Row(y);
    switch (bitCount) {
    case 32: {
        // The X byte is merged with OR, so rgb must have its top byte clear.
        uint32_t v = fourthByte | rgb;
        std::memcpy(row + static_cast<ptrdiff_t>(x) * 4, &v, 4);
        break;
    }
    case 24: {
        uint8_t* p = row + static_cast<ptrdiff_t>(x) * 3;
        p[0] = static_cast<uint8_t>(rgb);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb >> 16);
        break;
    }
    default:
        row[x] = static_cast<uint8_t>(NearestIndex(rgb));
        break;
    }
}

// Smallest sum of squared channel differences. The largest possible sum, 3 * 255 * 255 = 195075,
// is below the starting bound, so entry 0 always replaces it. Ties keep the lowest index, and an
// empty palette gives 0.
int PixelBuffer::NearestIndex(uint32_t rgb) const
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < paletteSize; ++i) {
        const RGBQUAD& q = palette[i];
        int dr = q.rgbRed - r, dg = q.rgbGreen - g, db = q.rgbBlue - b;
        int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
            if (distance == 0)
                break;
        }
    }
    return best;
}

void PixelBuffer::FillRow(int y, int x0, int x1, uint32_t rgb)
{
    if (x1 <= x0)
        return;
    uint8_t* row = Row(y);
    if (bitCount == 32) {
        const uint32_t v = fourthByte | rgb;
        auto* p = reinterpret_cast<uint32_t*>(row) + x0;
        const int count = x1 - x0;
        int i = 0;
        if (!ScalarPixelsForced()) {
            // Eight pixels a store pair: filling whole surfaces is a large part of a redraw.
            const __m128i four = _mm_set1_epi32(static_cast<int>(v));
            // For 19 pixels this loop writes 16 and the fill below the remaining 3; with scalar
            // pixels forced, i stays 0 and that fill writes them all.
            for (; count - i >= 8; i += 8) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), four);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), four);
            }
        }
        std::fill(p + i, p + count, v);
        return;
    }
    if (bitCount == 8) {
        // One palette search serves the whole span.
        std::memset(row + x0, NearestIndex(rgb), static_cast<size_t>(x1 - x0));
        return;
    }
    for (int x = x0; x < x1; ++x)
        Put(x, y, rgb);
}

// The environment is read on every call, so a change takes effect at the next fill.
bool ScalarPixelsForced()
{
    const char* value = std::getenv("LUMIVUE_SCALAR_PIXELS");
    return value && *value && std::strcmp(value, "0") != 0;
}

} // namespace platform::gdi
