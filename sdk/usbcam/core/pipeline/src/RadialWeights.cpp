// The table of radial weights for edge-preserving smoothing.
#include "pipeline/RadialWeights.h"

#include <algorithm>
#include <cmath>

namespace pixlynx::pipeline {

// Fills a table of Gaussian weights exp(-(d / a² + k² / b²) / 2), with squared distance d and
// difference k from 0 to 254 stored at d * 255 + k, as doubles and as truncated hundredths.
void BuildRadialWeights(RadialWeights& table, int n, double a, double b)
{
    n = std::max(0, n);
    // A zero square is replaced by 1 to avoid dividing by zero.
    const double a2 = a * a == 0.0 ? 1.0 : a * a;
    const double b2 = b * b == 0.0 ? 1.0 : b * b;
    // The largest d is 2n², so n = 2 needs 9 rows of 255.
    const size_t needed = static_cast<size_t>(2 * n * n + 1) * 255;
    const size_t count = std::max(needed, static_cast<size_t>(kRadialWeightCount));
    table.m_pRadialWeights.assign(count, 0.0);
    table.m_pRadialWeightsInt.assign(count, 0);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j) {
            const int d = i * i + j * j;
            for (int k = 0; k < 255; ++k) {
                const double w = std::exp(-(d / a2 + static_cast<double>(k) * k / b2) / 2.0);
                const size_t index = static_cast<size_t>(d) * 255 + k;
                table.m_pRadialWeights[index] = w;
                table.m_pRadialWeightsInt[index] = static_cast<int32_t>(100.0 * w);
            }
        }
    }
}

} // namespace pixlynx::pipeline
