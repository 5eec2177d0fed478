// Clamped arc cosine in degrees.
#include "AngleMath.h"

#include <algorithm>
#include <cmath>

namespace measure {

double AcosDegrees(double cosine)
{
    if (std::isnan(cosine))
        return 0.0;
    // Rounding can put the cosine of collinear points just outside [-1, 1].
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian;
}

} // namespace measure
