// The table of radial weights that camera models use for their edge-preserving smoothing.
#pragma once

#include <cstdint>
#include <vector>

namespace pixlynx::pipeline {

// Weights indexed by d x 255 + k, where d is a squared spatial distance i^2 + j^2 (i, j in 0..n)
// and k a value difference from 0 to 254. Entries whose d is not such a sum stay 0. Owned by the
// device object; built once, then read-only.
struct RadialWeights {
    std::vector<double> m_pRadialWeights;
    std::vector<int32_t> m_pRadialWeightsInt; // 100 x weight, truncated
};

// The entry count the device object allocates for n = 2.
constexpr int kRadialWeightCount = 2304;

// Fills the table with exp(-(d / a^2 + k^2 / b^2) / 2) for radius n, spatial sigma a and range
// sigma b (a zero a^2 or b^2 counts as 1), and the integer table with 100 x weight. The tables
// hold at least kRadialWeightCount entries, more when n needs them.
void BuildRadialWeights(RadialWeights& table, int n, double a, double b);

} // namespace pixlynx::pipeline
