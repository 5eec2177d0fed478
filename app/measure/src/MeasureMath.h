// Number conversions shared by the measurement objects: picture pixels (float) to screen and
// zoomed-picture pixels (int), mouse points back to picture pixels, and the integer sums of the
// hit tests.
//
// Every float-to-int conversion goes through SaturateToInt, which truncates toward zero, maps
// NaN to 0 and clamps values outside the int range to INT_MIN / INT_MAX, so a degenerate zoom or
// a coordinate from a crafted file never reaches an undefined cast. Every computed value that
// an object stores goes through ToStored, so no stored value is NaN or infinite.
#pragma once

#include "win32/rect.h"

#include <cstdint>

namespace measure {

// The one saturating float-to-int conversion: trunc toward zero; NaN gives 0.
int SaturateToInt(double value);

// A finite float for storing: NaN gives 0, values beyond the float range give +-FLT_MAX.
float ToStored(double value);

// A float read from a record: NaN and infinities read as 0.
float FiniteOrZero(float value);

// The zoomed-picture coordinate of a picture coordinate: trunc(v * zoom), the product in
// single precision as the objects compute it.
inline int ToZoomed(float v, float zoom)
{
    return SaturateToInt(static_cast<double>(v * zoom));
}

// The screen coordinate: trunc(v * zoom) - scroll.
int ToScreen(float v, float zoom, int scroll);

// The screen point of a picture point.
POINT ToScreenPoint(float x, float y, float zoom, int scrollX, int scrollY);
// The zoomed-picture point of a picture point (no scroll), as the hit tests use it.
POINT ToZoomedPoint(float x, float y, float zoom);

// A mouse coordinate of the zoomed-picture frame as a picture coordinate: x / zoom.
float ToImage(int x, float zoom);
// The picture-pixel move of a mouse move from a0 to a1: (a1 - a0) / zoom.
float MoveDelta(int a0, int a1, float zoom);
// v moved by d, kept finite.
float Offset(float v, float d);

// a + b for ints, clamped to the int range.
int AddSaturated(int a, int b);

// Squared distance of two integer points, summed in 64 bits (saturating at the top of the
// unsigned range, which only points from a crafted file reach).
uint64_t SquaredDistance(POINT a, POINT b);
// sqrt of SquaredDistance in floating point.
double IntDistance(POINT a, POINT b);

// The handle box test: hx - 4 < px < hx + 4 and hy - 4 < py < hy + 4 (strict).
bool InHandleBox(int px, int py, POINT handle);

// The segment body test: |PA| + |PB| < |AB| + 0.9, squares summed in integers and the roots
// taken in floating point.
bool HitsSegment(POINT p, POINT a, POINT b);

// The distance of two picture points, in double precision.
double Distance(float x0, float y0, float x1, float y1);

} // namespace measure
