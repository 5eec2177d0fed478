// The luma/chroma stage computed instead of looked up: the colour matrix's two stages, the luma
// and chroma curves and the conversion back to blue, green and red, in integer arithmetic that
// gives the bytes of the table form (RgbToYccMatrix, ApplyLumaChromaCurves, YccToRgb) for every
// input value. A scalar form and SSE2 and AVX2 forms, which agree byte for byte.
//
// Per pixel (blue B, green G, red R), for each output o of Y, Cr + 128 and Cb + 128 with the
// weights of the matrix (pipeline/ColorMatrixTables.h):
//   t = clamp(((128 + G gG + R gR) >> 8) + 256, 0, 767)
//   v = clamp(((B gB) >> 8) + t - offset, 0, 255), offset 256 for Y and 128 for Cr and Cb
// Y then goes through the luma curve and Cr and Cb through the chroma curve (the formulas of
// BuildLumaCurve and BuildChromaCurve), and with c = Cr - 128 and d = Cb - 128:
//   red   = clamp(Y + c + ((c 26706) >> 16))           = clamp(trunc(Y + 1.4075 c))
//   blue  = clamp(Y + 2 d + ((d (-14483)) >> 16))      = clamp(trunc(Y + 1.779 d))
//   P     = max(0, 1350000 + 3455 d + 7169 c) / 10000 = trunc(135 + 0.3455 d + 0.7169 c) in
//           the table's double arithmetic, except at 3455 d + 7169 c = -450000, where that
//           arithmetic lands just below 90 and the table holds 89
//   green = clamp(Y + 135 - P)
// Shifts of negative values are arithmetic (floor). The vector forms divide by 10000 in single
// precision as (q + 0.5) / 10000, truncated, which equals the integer division for every q of
// the range.
#pragma once

#include "pipeline/ColorToneState.h"

#include <cstddef>
#include <cstdint>

namespace pixlynx::pipeline::detail {

// The constants of the computed stage for one set of tone tables.
struct LumaChromaConstants {
    int16_t green[3]; // the weights of green, red and blue for Y, Cr + 128 and Cb + 128
    int16_t red[3];
    int16_t blue[3];
    int16_t lumaSlope;   // the luma curve: below lumaKnee, clamp(((v slope) >> 5) + lumaBase)
    int16_t lumaKnee;    // the curve's K (knee byte + 32); from it up, v
    int16_t lumaBase;    // K - ((slope K) >> 5)
    int16_t chromaSlope; // the chroma curve: clamp(chromaBase + ((16 + v slope) >> 5))
    int16_t chromaBase;  // 128 - 4 slope
};

// The stage's offsets of Y, Cr + 128 and Cb + 128 after stage 1.
inline constexpr int16_t kStageOffset[3] = {256, 128, 128};

// The one sum 3455 d + 7169 c at which the table's green partial is one below the exact
// quotient.
inline constexpr int32_t kGreenPartialQuirk = -450000;

// Whether the set's stage can be computed: its green and red weights and twice its blue
// weights fit signed 16 bits, and both curves are the ones the set records the shape of
// (rebuilt from the shape, they equal the tables).
bool ComputeLumaChromaConstants(const ToneTables& tables, LumaChromaConstants* out);

// What the kernels produce: Y, Cr + 128 and Cb + 128 after the curves (the stage before chroma
// smoothing), or the whole stage back to blue, green and red.
enum class LumaChromaOutput {
    Ycc,
    Bgr,
};

// The stage on count pixels of 3 bytes, in place.
void LumaChromaScalar(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                      LumaChromaOutput output);

// The stage on the first pixels of the run, a whole number of steps of 32 pixels; returns how
// many it converted. The caller finishes the run with the scalar form, and calls each form only
// when the pixel paths allow it (UseSse2, UseAvx2).
size_t LumaChromaSse2(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                      LumaChromaOutput output);
size_t LumaChromaAvx2(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                      LumaChromaOutput output);

// The stage on count pixels with the best form the pixel paths allow (pipeline/PixelPaths.h).
void LumaChromaComputed(const LumaChromaConstants& k, BYTE* pixels, size_t count,
                        LumaChromaOutput output);

} // namespace pixlynx::pipeline::detail
