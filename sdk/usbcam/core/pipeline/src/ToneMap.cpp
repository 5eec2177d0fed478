// The local tone map of the enhanced colour mode.
#include "pipeline/ToneMap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pixlynx::pipeline {

ToneMap::ToneMap()
{
    std::memset(m_ToneMap, 0, sizeof(m_ToneMap));
    const double log64 = std::log10(64.0);
    const double log128 = std::log10(128.0);
    for (int m = 1; m < 256; ++m) {
        const double t = (std::log10(static_cast<double>(m)) - log64) / log128;
        const double f = m / 256.0;
        const double d = 1.0 + 6.0 * f - f * f;
        for (int c = 1; c < 256; ++c) {
            const double v = c * (1.0 - t + c * t / m) * 6.0 / d;
            m_ToneMap[m][c] = std::clamp(static_cast<int32_t>(v), 0, 255);
        }
    }
}

const ToneMap& ToneMap::Instance()
{
    // Trivially destructible, so the table lives in the library's own storage and goes with it.
    static const ToneMap map;
    return map;
}

void ToneMapRaw(const BYTE* raw, BYTE* destination, int width, int height)
{
    if (raw == nullptr || destination == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const ToneMap& map = ToneMap::Instance();
    // The edge samples keep their values, so that copying the result back over the raw frame
    // leaves no stale bytes at the edges.
    std::memcpy(destination, raw, static_cast<size_t>(width) * height);
    const int w = width;
    for (int y = 2; y < height - 2; ++y) {
        for (int x = 2; x < width - 2; ++x) {
            const BYTE* p = raw + static_cast<ptrdiff_t>(y) * w + x;
            const int cross = (p[-2 * w] + 4 * p[0] + p[-2] + p[2] + p[2 * w]) >> 3;
            const int vertical = (p[-w] + p[w]) >> 1;
            const int diagonal = (p[-w - 1] + p[-w + 1] + p[w - 1] + p[w + 1]) >> 2;
            const int horizontal = (p[-1] + p[1]) >> 1;
            const int m = std::max({cross, vertical, diagonal, horizontal});
            destination[static_cast<ptrdiff_t>(y) * w + x] =
                static_cast<BYTE>(map.At(m, p[0]) & 0xFF);
        }
    }
}

} // namespace pixlynx::pipeline
