// Tone and chroma steps on 24-bit pictures (and on any byte buffer where stated): the luma and
// chroma curves of the luma/chroma stage, chroma smoothing, the fixed RGB curve of the software
// HDR flag, contrast, saturation and the chroma boost of the enhanced colour mode. Picture layout:
// pipeline/BayerInterpolation.h; luma/chroma layout: pipeline/ColorMatrixTables.h. Reentrant.
#pragma once

#include "win32/types.h"

#include <array>

namespace pixlynx::pipeline {

using ByteLut = std::array<BYTE, 256>;

// Slope b (clamped to 16..63) and knee byte m: with K = m + 32, entry i below K is
// max(0, (i b >> 5) + K - (b K >> 5)), limited to 255, and entry i from K up is i.
void BuildLumaCurve(ByteLut& curve, int slope, int knee);

// A line through (128, 128) with slope b / 32, b = 56 above saturation 15, else 2s + 24.
void BuildChromaCurve(ByteLut& curve, int saturation);

// The luma byte through the luma curve, both chroma bytes through the chroma curve.
void ApplyLumaChromaCurves(BYTE* picture, int width, int height, const ByteLut& luma,
                           const ByteLut& chroma);

// Chroma smoothing of a luma/chroma picture into destination: each chroma byte becomes the sum of
// its 16 neighbours of the same kind shifted right by 4; luma, the first and last two rows and
// the first and last two pixels of each row are copied. -1 unless the width is a multiple of 16
// (destination untouched), else 0. Source and destination must not overlap.
int SmoothChroma(BYTE* destination, const BYTE* source, int width, int height);

// Every byte of the picture (width x height x 3 bytes) through the table.
void ApplyRgbLut(BYTE* picture, int width, int height, const ByteLut& table);

// The fixed S-shaped RGB curve applied while the software HDR flag is set in colour mode 0.
const ByteLut& HdrRgbCurve();

// Every byte of the buffer becomes clamp(((c v) >> 5) + 128 - 4c), in whole blocks of 16 bytes
// (rowBytes x rows / 16 blocks; a shorter tail is left). Nothing for a mode below 0 or above 3
// other than 5. Vectorised when enabled.
void ApplyContrastMmx(BYTE* buffer, int rowBytes, int rows, int gain, int mode);

// Saturation of a 24-bit picture on rows 1 to h-2: below 8 each channel moves toward the pixel's
// grey by (8 - s) / 8, above 8 away from it by (s - 8) / 8; 8 changes nothing.
void AdjustSaturation(BYTE* picture, int width, int height, int saturation);

// Enhanced colour mode: red becomes clamp(R + (R - G) / 4), blue B + (B - G) / 4, reduced to
// 63/100 of that when 3R is below twice it, then clamped; green is unchanged.
void BoostChroma(BYTE* picture, int width, int height);

} // namespace pixlynx::pipeline
