// Circle values, the circle through three points, circle outlines and the ring hit test.
#include "CircleShape.h"

#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CDC.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace measure {

// Computes circle measurements and geometry, draws circle outlines and decides what a click on a
// circle hits. Results go into the passed object: measurements into its value slots or
// second-circle fields, hits into its hit mode and handle number. Drawing works on screen points
// with the scroll already taken off, whereas the hit tests work on zoomed points that still
// include it. HitTestCircle runs the complete test, trying the label, centre and handles before
// the ring.
float CirclePerimeter(float fRadius)
{
    return ToStored(static_cast<double>(kTwoPi) * fRadius);
}

// The product is formed in double, where no float radius can overflow it, and is clamped on
// storing: a radius of 1e20 gives about 3.1e40, stored as FLT_MAX.
float CircleArea(float fRadius)
{
    return ToStored(static_cast<double>(kPi) * fRadius * fRadius);
}

void SetCircleValues(CCLObject& obj, float fRadius)
{
    obj.m_fValue[6] = fRadius;
    obj.m_fValue[4] = CirclePerimeter(fRadius);
    obj.m_fValue[5] = CircleArea(fRadius);
}

// Slots 4 to 6 already belong to the first circle, so these results need separate fields.
void SetSecondCircleValues(CCLObject& obj, float fRadius)
{
    obj.m_fRadius2 = fRadius;
    obj.m_fArea2 = CircleArea(fRadius);
    obj.m_fPerimeter2 = CirclePerimeter(fRadius);
}

void CopySecondCircle(CCLObject& dst, const CCLObject& src)
{
    dst.m_fRadius2 = src.m_fRadius2;
    dst.m_fArea2 = src.m_fArea2;
    dst.m_fPerimeter2 = src.m_fPerimeter2;
}

namespace {

// The smallest circle holding three points on one line: the midpoint of the two farthest
// apart, radius half their distance.
CLPoint CollinearCircle(CLPoint p1, CLPoint p2, CLPoint p3, float* pRadius)
{
    const CLPoint* pairs[3][2] = {{&p1, &p2}, {&p2, &p3}, {&p1, &p3}};
    // Starting below zero lets the first pair win even when all points coincide, giving that point
    // and radius 0. For (0, 0), (10, 0), (4, 0) the distances are 10, 6 and 4, so the centre is
    // (5, 0) and the radius 5.
    double best = -1.0;
    CLPoint centre = p1;
    for (const auto& pair : pairs) {
        const CLPoint& a = *pair[0];
        const CLPoint& b = *pair[1];
        const double d = Distance(a.x, a.y, b.x, b.y);
        if (d > best) {
            best = d;
            centre = CLPoint{ToStored((static_cast<double>(a.x) + b.x) * 0.5),
                             ToStored((static_cast<double>(a.y) + b.y) * 0.5)};
        }
    }
    *pRadius = ToStored(best * 0.5);
    return centre;
}

} // namespace

CLPoint CircleThroughPoints(CLPoint p1, CLPoint p2, CLPoint p3, float* pRadius)
{
    const double ax = static_cast<double>(p1.x) - p3.x;
    const double ay = static_cast<double>(p1.y) - p3.y;
    const double bx = static_cast<double>(p2.x) - p3.x;
    const double by = static_cast<double>(p2.y) - p3.y;
    // With p1 = (14, 10), p2 = (10, 14) and p3 = (10, 10), d is -32 and a2 and b2 are 16, so the
    // centre is (12, 12).
    const double d = 2.0 * (bx * ay - by * ax);
    const double a2 = ax * ax + ay * ay;
    const double b2 = bx * bx + by * by;
    const double cx = p3.x + (ay * b2 - by * a2) / d;
    const double cy = p3.y + (bx * a2 - ax * b2) / d;
    // Collinear points give d = 0; points so nearly collinear that the centre lies beyond the
    // float range are treated the same way.
    const double limit = FLT_MAX;
    // The negated comparisons also reject NaN, which a plain "greater than" test would let
    // through. They also make the float casts below safe from overflow.
    if (d == 0.0 || !(std::fabs(cx) <= limit) || !(std::fabs(cy) <= limit))
        return CollinearCircle(p1, p2, p3, pRadius);
    const CLPoint centre = {static_cast<float>(cx), static_cast<float>(cy)};
    *pRadius = ToStored(Distance(centre.x, centre.y, p2.x, p2.y));
    return centre;
}

void DrawFullCircle(CDC* pDC, POINT c, int r)
{
    // Arc draws the whole ellipse when its start and end points coincide.
    pDC->Arc(AddSaturated(c.x, -r), AddSaturated(c.y, -r), AddSaturated(c.x, r),
             AddSaturated(c.y, r), 0, 0, 0, 0);
}

void DrawCentreMark(CDC* pDC, POINT c)
{
    pDC->Rectangle(AddSaturated(c.x, -1), AddSaturated(c.y, -1), AddSaturated(c.x, 1),
                   AddSaturated(c.y, 1));
}

bool HitsZoomedRing(int x, int y, CLPoint centre, float fZoom, double dZoomedRadius,
                    double fTolerance)
{
    const double dx = static_cast<double>(x) - static_cast<double>(fZoom * centre.x);
    const double dy = static_cast<double>(y) - static_cast<double>(fZoom * centre.y);
    // The test is strict on both sides of the rim: with a zoomed radius of 50 and a tolerance of
    // 5, distances between 45 and 55 hit, but exactly 55 misses.
    return std::fabs(std::sqrt(dx * dx + dy * dy) - dZoomedRadius) < fTolerance;
}

bool HitsRing(int x, int y, CLPoint centre, float fRadius, float fZoom, double fTolerance)
{
    return HitsZoomedRing(x, y, centre, fZoom, static_cast<double>(fZoom * fRadius), fTolerance);
}

void DrawCircleHandles(CCLObject& obj, CDC* pDC, POINT centre, bool bEnlargeCentre,
                       const POINT* pHandles, int nHandles)
{
    if (obj.m_nHitMode != 0 && !obj.m_bDragging) {
        const int nHalf = AddSaturated(obj.m_nHandleSize, obj.m_nPenWidth);
        const bool bEnlarge = bEnlargeCentre && obj.m_nHandle == 0;
        FillSquare(pDC, centre, bEnlarge ? AddSaturated(nHalf, 1) : nHalf, obj.m_crSelect);
    }
    obj.DrawHandles(pDC, pHandles, nHandles);
}

int HitTestCircleParts(CCLObject& obj, int x, int y, float fZoom, POINT centre,
                       const POINT* pHandles, int nHandles)
{
    if (obj.m_label.HitTest(x, y, fZoom)) {
        obj.m_nHitMode = 2;
        obj.m_nHandle = 0;
        return 1;
    }
    if (InHandleBox(x, y, centre))
        return obj.SelectBody();
    // The lowest number wins where handles overlap. Numbering starts at 1 because 0 stands for the
    // centre or the label.
    for (int i = 0; i < nHandles; ++i) {
        if (InHandleBox(x, y, pHandles[i])) {
            obj.m_nHitMode = 1;
            obj.m_nHandle = i + 1;
            return 1;
        }
    }
    return 0;
}

int HitTestCircle(CCLObject& obj, int x, int y, float fZoom, CLPoint centre,
                  const CLPoint* const* ppPoints, int nPoints, float fRadius)
{
    // How far from the rim a click still hits it, screen pixels (strict).
    constexpr double kRingTolerance = 5.0;
    if (!obj.m_bVisible)
        return 0;
    POINT handles[kMaxCircleHandles];
    // The clamp keeps the conversion within the fixed handles array.
    nPoints = std::clamp(nPoints, 0, kMaxCircleHandles);
    ZoomedPoints(ppPoints, nPoints, fZoom, handles);
    const POINT zoomedCentre = ToZoomedPoint(centre.x, centre.y, fZoom);
    if (HitTestCircleParts(obj, x, y, fZoom, zoomedCentre, handles, nPoints))
        return 1;
    // The ring comes last because a rim handle lies on it; tested earlier, it would select the
    // body and hide that handle.
    if (HitsRing(x, y, centre, fRadius, fZoom, kRingTolerance))
        return obj.SelectBody();
    return 0;
}

} // namespace measure
