// The pixel area of a polygon: the number of whole pixels that the drawing layer's polygon
// region with the alternate (even-odd) fill mode covers, so a stored area agrees with what a
// filled polygon shows.
//
// Pixel rule (the drawing layer's, win32/gdi_draw.h): pixel (x, y) is inside when the point
// (x + d, y + e) is inside the polygon, with e > 0 infinitesimal and d > 0 infinitesimal even
// next to e; so a pixel on a left or top edge counts and one on a right or bottom edge does
// not. The area is summed row by row from the crossings of each row with the edges, never by
// testing pixels one at a time. A polygon taller than the drawing layer's region limit
// (65536 rows) has no region there, and its area is 0.
#pragma once

#include "win32/rect.h"

#include <cstdint>

namespace measure {

inline constexpr int64_t kMaxAreaRows = 65536;

uint64_t PolygonPixelArea(const POINT* pPoints, int nPoints);

} // namespace measure
