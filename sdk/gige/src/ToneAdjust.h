// The tone adjustments on the raw frame: contrast, the gamma table, the fixed tone curve and
// the Bayer-domain colour correction.
#pragma once

#include "win32/types.h"

#include <array>
#include <cstddef>

namespace netlynx::pixels {

using ByteTable = std::array<BYTE, 256>;

// 8-bit contrast at level a (1..63, 32 = unchanged): x becomes
// clamp(((x * a) >> 5) + 128 - 4a, 0, 255), in blocks of 16 bytes; a final part of fewer than
// 16 bytes stays as it is.
void ContrastBytes(BYTE* data, size_t bytes, int level);

// 16-bit contrast at the sample depth d (8..16): x becomes
// clamp(a * x / 32 - a * 2^(d-6) + 2^(d-1), 0, 2^d - 1), which keeps the midpoint 2^(d-1).
void ContrastSamples16(BYTE* data, size_t samples, int level, int depth);

// Gamma values by index 0..32: 1/3 + i/24 up to index 16 (1.0), 1 + (i - 16)/8 above it (3.0 at
// 32); index 0 equals index 1.
constexpr int kGammaIndexCount = 33;
double GammaValue(int index);

// The gamma table for g: entry i (1..255) is the entry of the logarithm table nearest to
// log(i)/g + (g - 1) log(255)/g, by the library's bisection search (ties and the top two
// entries as described there); entry 0 is 0.
ByteTable BuildGammaTable(double gamma);

// The brightening tone curve of the HDR switch, piecewise linear.
const ByteTable& ToneCurve();

// Every byte through a table.
void MapBytes(BYTE* data, size_t bytes, const ByteTable& table);

// The colour correction of 2 x 2 cells (rows y - 1, y for odd y; columns x, x + 1 for even x)
// whose colours the statistics phase (1..4) names: with enhance, blue that exceeds 21/16 of
// its cell's red moves 9/16 of the way to it, then green, red and blue are corrected per cell;
// with toneCurve (may be null) each cell sample goes through the curve.
void CorrectBayerCells(BYTE* raw, int width, int height, int phase, bool enhance,
                       const ByteTable* toneCurve);

} // namespace netlynx::pixels
