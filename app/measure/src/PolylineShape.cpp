// Creation, drawing, hit tests, moves and record of the point-list shapes.
#include "PolylineShape.h"

#include "CLObjectRecord.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"
#include "mfc/CDC.h"
#include "mfc/CException.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace measure {

namespace {

// The upper limit for both mouse creation and a count read from a record. Index count is written
// during creation only while count is below this.
constexpr int kMaxPoints = clrecord::MAX_POINTS;
// A click closer than this to the last point, in both x and y (screen pixels), finishes.
constexpr double kFinishDistance = 5.0;

// Screen points of the first n points, and with bClose the first again at the end.
std::vector<POINT> ScreenPolyline(const PolylineRef& line, int n, float fZoom, int nScrollX,
                                  int nScrollY, bool bClose)
{
    std::vector<POINT> points;
    // The extra place is for the closing point.
    points.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        points.push_back(ToScreenPoint(line.x[i], line.y[i], fZoom, nScrollX, nScrollY));
    if (bClose && n > 0)
        points.push_back(points.front());
    return points;
}

void DrawPoints(CDC* pDC, const std::vector<POINT>& points)
{
    if (points.size() >= 2)
        pDC->Polyline(points.data(), static_cast<int>(points.size()));
}

// The test compares in the zoomed-picture frame and needs at least one placed point, which
// PolylineCreateStep ensures by restarting when there is none. With the last point at x = 50 and
// zoom 2, mouse x from 96 to 104 is near enough, while 95 and 105 are not.
bool IsOnLastPoint(const PolylineRef& line, int x, int y, float fZoom)
{
    const int last = line.count - 1;
    return std::fabs(x - static_cast<double>(fZoom * line.x[last])) < kFinishDistance &&
           std::fabs(y - static_cast<double>(fZoom * line.y[last])) < kFinishDistance;
}

// Draws the placed points, then with bRubber the segment to the rubber-band point at index
// count (and for a polygon from point 0 to it); a polygon without a rubber band closes back
// to point 0.
void DrawCreation(const PolylineRef& line, CDC* pDC, float fZoom, int nScrollX, int nScrollY,
                  bool bRubber)
{
    const CCLObject& obj = line.owner;
    ScopedPen pen(pDC, obj.m_nPenStyle, obj.m_nPenWidth, obj.m_crColor);
    // The rubber-band point sits one place past the counted points, so it is drawn by taking one
    // more point.
    const int n = bRubber ? line.count + 1 : line.count;
    std::vector<POINT> points = ScreenPolyline(line, n, fZoom, nScrollX, nScrollY, false);
    DrawPoints(pDC, points);
    if (line.closed && points.size() >= 2)
        DrawSegment(pDC, points.front(), points.back());
}

} // namespace

// *pStep is 0 before the first click and 1 while points are being added. Each later click appends
// a point until one lands on the last point, which returns Finish. Measuring and attaching a label
// are left to the caller.
PolylineStep PolylineCreateStep(PolylineRef line, CDC* pDC, int x, int y, int* pStep, int bMoving,
                                float fZoom, int nScrollX, int nScrollY)
{
    CCLObject& obj = line.owner;
    obj.m_bDragging = 0;
    const float px = ToImage(x, fZoom);
    const float py = ToImage(y, fZoom);
    // A step counter of 1 without a placed point (a prototype read from a record) starts anew.
    if (*pStep == 1 && line.count <= 0)
        *pStep = 0;
    if (*pStep == 0) {
        if (!bMoving) {
            line.count = 1;
            line.x[0] = px;
            line.y[0] = py;
            *pStep = 1;
        }
        return PolylineStep::Continue;
    }
    if (*pStep != 1)
        return PolylineStep::Continue;
    // At the limit, moves show no rubber band and clicks add nothing, but a click on the last
    // point can still finish the shape.
    const bool bRoom = line.count < kMaxPoints;
    if (bMoving) {
        if (bRoom) {
            // The mouse position goes into the free place after the last point without raising
            // count, so the next move or click overwrites it.
            line.x[line.count] = px;
            line.y[line.count] = py;
        }
        DrawCreation(line, pDC, fZoom, nScrollX, nScrollY, bRoom);
        return PolylineStep::Continue;
    }
    // This comes before the append so that the finishing click adds no duplicate point. A second
    // click on the first point finishes with a count of 1.
    if (IsOnLastPoint(line, x, y, fZoom)) {
        *pStep = 0;
        return PolylineStep::Finish;
    }
    if (bRoom) {
        line.x[line.count] = px;
        line.y[line.count] = py;
        ++line.count;
    }
    DrawCreation(line, pDC, fZoom, nScrollX, nScrollY, false);
    return PolylineStep::Continue;
}

int PolylineDraw(PolylineRef line, CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    CCLObject& obj = line.owner;
    if (!obj.m_bVisible)
        return 0;
    std::vector<POINT> points =
        ScreenPolyline(line, line.count, fZoom, nScrollX, nScrollY, line.closed);
    // The count passed is line.count, not points.size(): a closed shape repeats its first point at
    // the end, and that copy must not get a handle of its own.
    obj.DrawHandles(pDC, points.data(), line.count);
    {
        // The inner scope puts the old pen back before the label is drawn.
        ScopedPen pen(pDC, obj.m_nPenStyle, obj.ShapePenWidth(), obj.ShapeColor());
        DrawPoints(pDC, points);
    }
    return obj.DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

// The hit modes work as in MoveByHitMode, applied to the coordinate arrays: 4 moves label and
// points, 3 the points, 2 the label, 1 a single handle. True means the shape may have changed and
// its values need computing again.
bool PolylineMove(PolylineRef line, int x0, int y0, int x1, int y1, float fZoom)
{
    CCLObject& obj = line.owner;
    const float dx = MoveDelta(x0, x1, fZoom);
    const float dy = MoveDelta(y0, y1, fZoom);
    obj.m_bDragging = 1;
    switch (obj.m_nHitMode) {
    case 4:
        obj.m_label.Move(&obj, x0, y0, x1, y1, fZoom);
        [[fallthrough]];
    case 3:
        for (int i = 0; i < line.count; ++i) {
            line.x[i] = Offset(line.x[i], dx);
            line.y[i] = Offset(line.y[i], dy);
        }
        return false;
    case 2:
        obj.m_label.Move(&obj, x0, y0, x1, y1, fZoom);
        return false;
    case 1:
        // The handle number counts from 1, and a number outside the placed points changes nothing.
        if (obj.m_nHandle >= 1 && obj.m_nHandle <= line.count) {
            line.x[obj.m_nHandle - 1] = Offset(line.x[obj.m_nHandle - 1], dx);
            line.y[obj.m_nHandle - 1] = Offset(line.y[obj.m_nHandle - 1], dy);
        }
        return true;
    default:
        return true;
    }
}

int PolylineHitTestRect(PolylineRef line, RECT rect, float fZoom)
{
    for (int i = 0; i < line.count; ++i) {
        if (RectContains(rect, ToZoomedPoint(line.x[i], line.y[i], fZoom)))
            return line.owner.SelectAll();
    }
    return 0;
}

// The label and handles are tried before the edges, so a click near a corner picks the corner's
// handle rather than the body. All tests use zoomed-picture points without scroll, the frame of
// the mouse point.
int PolylineHitTest(PolylineRef line, int x, int y, float fZoom)
{
    CCLObject& obj = line.owner;
    if (!obj.m_bVisible)
        return 0;
    std::vector<POINT> points;
    points.reserve(static_cast<size_t>(line.count));
    for (int i = 0; i < line.count; ++i)
        points.push_back(ToZoomedPoint(line.x[i], line.y[i], fZoom));
    if (obj.HitTestLabelAndHandles(x, y, fZoom, points.data(), line.count))
        return 1;
    const POINT p = {x, y};
    // The closing edge is not covered by the loop below, which stops at the last pair of
    // neighbours. The count test also keeps front() and back() off an empty list.
    if (line.closed && line.count >= 2 && HitsSegment(p, points.back(), points.front()))
        return obj.SelectBody();
    for (int i = 0; i + 1 < line.count; ++i) {
        if (HitsSegment(p, points[static_cast<size_t>(i)], points[static_cast<size_t>(i) + 1]))
            return obj.SelectBody();
    }
    return 0;
}

void PolylineNextHandle(PolylineRef line, int bForward)
{
    line.owner.CycleHandles(bForward, line.count);
}

// The count is checked before it is stored. On a bad value the shape is left with no points and
// the exception ends the read, so a caller never loops over an out-of-range count.
void ReadPointCount(CArchive& ar, int* pCount)
{
    int nCount = 0;
    ar >> nCount;
    if (nCount < 0 || nCount > kMaxPoints) {
        *pCount = 0;
        AfxThrowArchiveException(CArchiveException::badIndex);
    }
    *pCount = nCount;
}

// The record is the count followed by x, y pairs. Reading checks the count first because the loop
// writes into the arrays up to it.
void PolylineSerialize(PolylineRef line, CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << line.count;
        for (int i = 0; i < line.count; ++i)
            ar << line.x[i] << line.y[i];
        return;
    }
    ReadPointCount(ar, &line.count);
    for (int i = 0; i < line.count; ++i) {
        ar >> line.x[i] >> line.y[i];
        line.x[i] = FiniteOrZero(line.x[i]);
        line.y[i] = FiniteOrZero(line.y[i]);
    }
}

// The sum stays in double and is rounded to float once at the end. For (0, 0), (3, 0), (3, 4) the
// open length is 3 + 4 = 7, and closing adds 5 to give 12. Fewer than two points give 0.
float PolylineLength(const float* x, const float* y, int n, bool bClosed)
{
    double length = 0.0;
    for (int i = 0; i + 1 < n; ++i)
        length += Distance(x[i], y[i], x[i + 1], y[i + 1]);
    if (bClosed && n >= 2)
        length += Distance(x[n - 1], y[n - 1], x[0], y[0]);
    return ToStored(length);
}

} // namespace measure
