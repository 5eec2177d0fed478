// Saturating conversions and the integer sums of the hit tests.
#include "MeasureMath.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace measure {

// Converts between picture, zoomed and screen coordinates and does the distance sums behind the
// hit tests. Narrowing goes through SaturateToInt or ToStored, which clamp out-of-range values and
// turn NaN into 0, while integer sums are widened to 64 bits first. Picture points are floats;
// screen and mouse positions are ints.
int SaturateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    // The cast drops the fraction towards zero and is undefined outside the int range, hence the
    // tests before it.
    return static_cast<int>(value);
}

float ToStored(double value)
{
    if (std::isnan(value))
        return 0.0f;
    if (value > static_cast<double>(FLT_MAX))
        return FLT_MAX;
    if (value < -static_cast<double>(FLT_MAX))
        return -FLT_MAX;
    return static_cast<float>(value);
}

// Unlike ToStored, this turns an infinity into 0 rather than the float limit.
float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// Truncating before the scroll is subtracted keeps rounding independent of scrolling: 10.7 at zoom
// 1.5 with scroll 20 gives 16 - 20 = -4, whereas truncating last would give -3.
int ToScreen(float v, float zoom, int scroll)
{
    // trunc(v * zoom) is an integer in double, so subtracting the scroll is exact below 2^53
    // and saturates with the conversion above it.
    return SaturateToInt(std::trunc(static_cast<double>(v * zoom)) - scroll);
}

POINT ToScreenPoint(float x, float y, float zoom, int scrollX, int scrollY)
{
    return POINT{ToScreen(x, zoom, scrollX), ToScreen(y, zoom, scrollY)};
}

POINT ToZoomedPoint(float x, float y, float zoom)
{
    return POINT{ToZoomed(x, zoom), ToZoomed(y, zoom)};
}

float ToImage(int x, float zoom)
{
    return ToStored(static_cast<double>(static_cast<float>(x) / zoom));
}

float MoveDelta(int a0, int a1, float zoom)
{
    const int64_t d = static_cast<int64_t>(a1) - a0;
    return ToStored(static_cast<double>(static_cast<float>(d) / zoom));
}

float Offset(float v, float d)
{
    return ToStored(static_cast<double>(v) + d);
}

int AddSaturated(int a, int b)
{
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT_MAX)
        return INT_MAX;
    if (sum < INT_MIN)
        return INT_MIN;
    return static_cast<int>(sum);
}

uint64_t SquaredDistance(POINT a, POINT b)
{
    // Each difference of two ints fits in 33 bits, its square in 64 unsigned bits.
    const uint64_t dx = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(a.x) - b.x));
    const uint64_t dy = static_cast<uint64_t>(std::llabs(static_cast<int64_t>(a.y) - b.y));
    const uint64_t sx = dx * dx;
    const uint64_t sy = dy * dy;
    // Either square fits, but their sum may not, so the limit is checked before adding.
    return sx > UINT64_MAX - sy ? UINT64_MAX : sx + sy;
}

double IntDistance(POINT a, POINT b)
{
    return std::sqrt(static_cast<double>(SquaredDistance(a, b)));
}

bool InHandleBox(int px, int py, POINT handle)
{
    const int64_t dx = static_cast<int64_t>(px) - handle.x;
    const int64_t dy = static_cast<int64_t>(py) - handle.y;
    return dx > -4 && dx < 4 && dy > -4 && dy < 4;
}

bool HitsSegment(POINT p, POINT a, POINT b)
{
    // The hit area is a thin ellipse around the segment, widest in the middle. For (0, 0) to (100,
    // 0), the point (50, 6) sums to about 100.72 and hits, while (50, 7) sums to 100.98 and
    // misses.
    return IntDistance(p, a) + IntDistance(p, b) < IntDistance(a, b) + 0.9;
}

double Distance(float x0, float y0, float x1, float y1)
{
    const double dx = static_cast<double>(x0) - x1;
    const double dy = static_cast<double>(y0) - y1;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace measure
