// Angle arithmetic shared by the angle classes.
#pragma once

namespace measure {

// Radians to degrees as the angle classes convert: 180 divided by pi rounded to single
// precision (3.1415927410125732), not 180 / pi.
inline constexpr double kDegreesPerRadian = 57.29577791868204;

// acos of the cosine clamped to [-1, 1], in degrees; a cosine that is not a number gives 0.
double AcosDegrees(double cosine);

} // namespace measure
