// Screen points, two-click creation, boxes, rectangle selection, common move and record of
// point-defined shapes.
#include "PointShape.h"

#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"

#include <algorithm>

namespace measure {

void ScreenPoints(const CLPoint* const* ppPoints, int n, float fZoom, int nScrollX, int nScrollY,
                  POINT* pOut)
{
    for (int i = 0; i < n; ++i)
        pOut[i] = ToScreenPoint(ppPoints[i]->x, ppPoints[i]->y, fZoom, nScrollX, nScrollY);
}

void ZoomedPoints(const CLPoint* const* ppPoints, int n, float fZoom, POINT* pOut)
{
    for (int i = 0; i < n; ++i)
        pOut[i] = ToZoomedPoint(ppPoints[i]->x, ppPoints[i]->y, fZoom);
}

// The creation is a two-state machine in *pStep: 0 waits for the first click, 1 for the second.
// The caller acts on the returned step, for example by drawing a preview on Moved and measuring on
// Finished.
TwoClickStep TwoClickCreateStep(CCLObject& obj, CLPoint& first, CLPoint& second, int x, int y,
                                int* pStep, int bMoving, float fZoom)
{
    obj.m_bDragging = 0;
    const CLPoint p = {ToImage(x, fZoom), ToImage(y, fZoom)};
    if (!bMoving && *pStep == 0) {
        // Both points start at the click, so the shape has a defined zero size until the mouse
        // moves.
        first = p;
        second = p;
        *pStep = 1;
        return TwoClickStep::Started;
    }
    // A mouse move before the first click also ends here, leaving both points untouched.
    if (*pStep != 1)
        return TwoClickStep::Ignored;
    second = p;
    if (bMoving)
        return TwoClickStep::Moved;
    *pStep = 0;
    return TwoClickStep::Finished;
}

// The corners go round the box, so neighbours share an x or a y. Points at (10, 20) and (50, 60)
// on screen give (10, 20), (50, 20), (50, 60), (10, 60). The walk starts at the first point even
// when the second lies above or to the left of it.
void BoxCorners(const CLPoint& first, const CLPoint& second, float fZoom, int nScrollX,
                int nScrollY, POINT* pOut)
{
    const POINT a = ToScreenPoint(first.x, first.y, fZoom, nScrollX, nScrollY);
    const POINT b = ToScreenPoint(second.x, second.y, fZoom, nScrollX, nScrollY);
    pOut[0] = POINT{a.x, a.y};
    pOut[1] = POINT{b.x, a.y};
    pOut[2] = POINT{b.x, b.y};
    pOut[3] = POINT{a.x, b.y};
}

RECT BoxScreenRect(const CLPoint& first, const CLPoint& second, float fZoom, int nScrollX,
                   int nScrollY)
{
    const POINT a = ToScreenPoint(first.x, first.y, fZoom, nScrollX, nScrollY);
    const POINT b = ToScreenPoint(second.x, second.y, fZoom, nScrollX, nScrollY);
    // The second point may lie left of or above the first, so the sides are sorted to keep left <=
    // right and top <= bottom.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int HitTestRectPoints(CCLObject& obj, RECT rect, float fZoom, const CLPoint* const* ppPoints, int n)
{
    for (int i = 0; i < n; ++i) {
        // One point inside is enough to select the whole object. The rectangle is compared in the
        // zoomed-picture frame, without scroll.
        if (RectContains(rect, ToZoomedPoint(ppPoints[i]->x, ppPoints[i]->y, fZoom)))
            return obj.SelectAll();
    }
    return 0;
}

namespace {

void OffsetPoint(CLPoint& pt, float dx, float dy)
{
    pt.x = Offset(pt.x, dx);
    pt.y = Offset(pt.y, dy);
}

} // namespace

// The result tells the caller whether to measure again. Moving the whole shape or its label keeps
// its size and gives false; a handle move gives true, and so does an unlisted hit mode, although
// it moves nothing.
bool MoveByHitMode(CCLObject& obj, CLPoint* const* ppPoints, int n, int x0, int y0, int x1, int y1,
                   float fZoom)
{
    const float dx = MoveDelta(x0, x1, fZoom);
    const float dy = MoveDelta(y0, y1, fZoom);
    obj.m_bDragging = 1;
    switch (obj.m_nHitMode) {
    case 4:
        obj.m_label.Move(&obj, x0, y0, x1, y1, fZoom);
        [[fallthrough]];
    case 3:
        for (int i = 0; i < n; ++i)
            OffsetPoint(*ppPoints[i], dx, dy);
        return false;
    case 2:
        obj.m_label.Move(&obj, x0, y0, x1, y1, fZoom);
        return false;
    case 1:
        // Handles are numbered from 1, so handle 1 is ppPoints[0]. A number outside 1..n moves no
        // point.
        if (obj.m_nHandle >= 1 && obj.m_nHandle <= n)
            OffsetPoint(*ppPoints[obj.m_nHandle - 1], dx, dy);
        return true;
    default:
        return true;
    }
}

// The record holds no count, so reading needs the same n and the same point order as writing.
void SerializePoints(CArchive& ar, CLPoint* const* ppPoints, int n)
{
    if (ar.IsStoring()) {
        for (int i = 0; i < n; ++i)
            ar << ppPoints[i]->x << ppPoints[i]->y;
        return;
    }
    for (int i = 0; i < n; ++i) {
        ar >> ppPoints[i]->x >> ppPoints[i]->y;
        ppPoints[i]->x = FiniteOrZero(ppPoints[i]->x);
        ppPoints[i]->y = FiniteOrZero(ppPoints[i]->y);
    }
}

} // namespace measure
