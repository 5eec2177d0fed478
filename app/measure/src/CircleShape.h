// What the circle classes share: the single-precision circle constants and values (of the
// second circle too, for the classes of two circles), the circle through three points, the
// full-circle outline and centre mark, the ring hit test and the whole hit test of a circle,
// and the handle squares with a centre square in front of the numbered handles.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

namespace measure {

// pi and 2 pi as the circle classes use them: single-precision constants, the products formed
// in double and stored as floats.
inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

// 2 pi r and pi r^2 as stored floats.
float CirclePerimeter(float fRadius);
float CircleArea(float fRadius);
// Value 6 = r, value 4 = 2 pi r, value 5 = pi r^2.
void SetCircleValues(CCLObject& obj, float fRadius);
// The second circle of a two-circle object: m_fRadius2 = r, m_fArea2 = pi r^2,
// m_fPerimeter2 = 2 pi r.
void SetSecondCircleValues(CCLObject& obj, float fRadius);
// Copies the second circle's three values, which the base's copy leaves alone.
void CopySecondCircle(CCLObject& dst, const CCLObject& src);

// The centre of the circle through p1, p2 and p3 (the circumcentre, taken relative to p3).
// Three collinear points, or two or three equal ones, have no such circle: the centre is then
// the midpoint of the two points farthest apart and *pRadius half their distance, the smallest
// circle holding all three. Otherwise *pRadius is the distance from the centre to p2. Both
// results are finite for any finite points.
CLPoint CircleThroughPoints(CLPoint p1, CLPoint p2, CLPoint p3, float* pRadius);

// The full circle of radius r around c: Arc over (c.x - r, c.y - r, c.x + r, c.y + r) with all
// four radial points 0, with the selected pen.
void DrawFullCircle(CDC* pDC, POINT c, int r);
// The 2 x 2 centre mark, Rectangle(c.x - 1, c.y - 1, c.x + 1, c.y + 1).
void DrawCentreMark(CDC* pDC, POINT c);

// The ring test of a circle at (cx, cy) with radius r in picture pixels: the distance of
// (x, y) from the zoomed centre differs from the zoomed radius by less than fTolerance.
bool HitsRing(int x, int y, CLPoint centre, float fRadius, float fZoom, double fTolerance);
// The same with the radius given in zoomed pixels.
bool HitsZoomedRing(int x, int y, CLPoint centre, float fZoom, double dZoomedRadius,
                    double fTolerance);

// The handle squares of a circle, while selected and not dragging: first a square at the
// centre (one pixel larger when bEnlargeCentre and the handle index is 0), then the numbered
// handles as CCLObject::DrawHandles draws them (which also sets the label's colour).
void DrawCircleHandles(CCLObject& obj, CDC* pDC, POINT centre, bool bEnlargeCentre,
                       const POINT* pHandles, int nHandles);

// The hit test of the label (hit mode 2), then of the centre (the body: hit mode 3, handle 0),
// then of the numbered handles (hit mode 1), each strictly within 4 pixels of its zoomed
// point. Returns 1 on a hit; the class tests its rim next.
int HitTestCircleParts(CCLObject& obj, int x, int y, float fZoom, POINT centre,
                       const POINT* pHandles, int nHandles);

// The hit test of a visible circle object: its parts (HitTestCircleParts, with the handles at
// the nPoints picture points, at most kMaxCircleHandles), then its ring of radius fRadius around
// centre within 5 pixels, which selects the body. 0 for an invisible object or a miss.
inline constexpr int kMaxCircleHandles = 3;
int HitTestCircle(CCLObject& obj, int x, int y, float fZoom, CLPoint centre,
                  const CLPoint* const* ppPoints, int nPoints, float fRadius);

} // namespace measure
