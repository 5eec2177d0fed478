// The gamma table applied to the raw frame.
#pragma once

#include "pipeline/ToneCurves.h"

#include <array>

namespace pixlynx::pipeline {

constexpr int kGammaIndexCount = 33;
constexpr int kDefaultGammaIndex = 23;

// The 33 gamma values: 1/3 + i/24 for i = 1..16 (index 16 gives 1.0), 1 + (i - 16)/8 for
// i = 17..32 (index 32 gives 3.0); index 0 equals index 1.
const std::array<double, kGammaIndexCount>& GammaValues();

// 256 doubles: 0 for entry 0, log10(i) otherwise.
const std::array<double, 256>& Log10Table();

// Entry i (1..255) becomes the j from 1 to 255 whose log10 is nearest to
// min(L[255], max(0, (L[i] + (g - 1) L[255]) / g)), ties going to the larger j: 255 (i/255)^(1/g)
// rounded in the log domain. Entry 0 is 0.
void BuildGammaLut(ByteLut& lut, double gamma);

// Every raw sample through the table.
void ApplyGammaLut(const ByteLut& lut, BYTE* raw, int width, int height);

} // namespace pixlynx::pipeline
