// Creation, drawing, hit tests, moves and record of the two-point segment classes.
#include "SegmentShape.h"

#include "MeasureMath.h"
#include "ObjectDrawing.h"

namespace measure {

namespace {

// The segment and its marks at both screen end points, with the selected pen.
void DrawSegmentShape(const SegmentRef& seg, EndMarkSize marks, CDC* pDC, POINT start, POINT end)
{
    DrawSegment(pDC, start, end);
    // The two differences have opposite signs, as DrawEndMarks expects. They come from the picture
    // points, so the truncation of the screen points does not tilt the marks.
    const float dx = seg.start.x - seg.end.x;
    const float dy = seg.end.y - seg.start.y;
    DrawEndMarks(pDC, start, dx, dy, marks.nLength, marks.nSteep);
    DrawEndMarks(pDC, end, dx, dy, marks.nLength, marks.nSteep);
}

} // namespace

// The length is in picture pixels and does not depend on the zoom. It has to be refreshed after an
// end point moves on its own.
void SegmentUpdateLength(SegmentRef seg)
{
    seg.owner.m_fValue[1] = ToStored(Distance(seg.start.x, seg.start.y, seg.end.x, seg.end.y));
}

int SegmentCreateByMouse(SegmentRef seg, EndMarkSize marks, CDC* pDC, int x, int y, int* pStep,
                         int bMoving, float fZoom, int nScrollX, int nScrollY)
{
    CCLObject& obj = seg.owner;
    const TwoClickStep step =
        TwoClickCreateStep(obj, seg.start, seg.end, x, y, pStep, bMoving, fZoom);
    // The second click measures the segment and attaches the label. The label starts 5 picture
    // pixels right of and below the start point, so a start at (20, 30) puts it at (25, 35).
    if (step == TwoClickStep::Finished) {
        SegmentUpdateLength(seg);
        obj.m_label.Attach(&obj, Offset(seg.start.x, 5.0f), Offset(seg.start.y, 5.0f));
        return 1;
    }
    // The preview is drawn on moves after the first click; Started and Ignored draw nothing. It
    // uses the object's own pen width and colour, where SegmentDraw asks ShapePenWidth and
    // ShapeColor.
    if (step == TwoClickStep::Moved) {
        ScopedPen pen(pDC, obj.m_nPenStyle, obj.m_nPenWidth, obj.m_crColor);
        DrawSegmentShape(seg, marks, pDC,
                         ToScreenPoint(seg.start.x, seg.start.y, fZoom, nScrollX, nScrollY),
                         ToScreenPoint(seg.end.x, seg.end.y, fZoom, nScrollX, nScrollY));
    }
    return 0;
}

int SegmentDraw(SegmentRef seg, EndMarkSize marks, CDC* pDC, float fZoom, int nScrollX,
                int nScrollY)
{
    CCLObject& obj = seg.owner;
    if (!obj.m_bVisible)
        return 0;
    const CLPoint* const points[2] = {&seg.start, &seg.end};
    POINT screen[2];
    ScreenPoints(points, 2, fZoom, nScrollX, nScrollY, screen);
    obj.DrawHandles(pDC, screen, 2);
    {
        // The pen's scope ends before DrawLabel, so the label is drawn with the DC's earlier pen.
        ScopedPen pen(pDC, obj.m_nPenStyle, obj.ShapePenWidth(), obj.ShapeColor());
        DrawSegmentShape(seg, marks, pDC, screen[0], screen[1]);
    }
    return obj.DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void SegmentMoveHitPart(SegmentRef seg, int x0, int y0, int x1, int y1, float fZoom)
{
    CLPoint* const points[2] = {&seg.start, &seg.end};
    // Moving the whole segment or its label keeps the length, so it is measured again only when
    // MoveByHitMode returns true.
    if (MoveByHitMode(seg.owner, points, 2, x0, y0, x1, y1, fZoom))
        SegmentUpdateLength(seg);
}

int SegmentHitTestRect(SegmentRef seg, RECT rect, float fZoom)
{
    const CLPoint* const points[2] = {&seg.start, &seg.end};
    return HitTestRectPoints(seg.owner, rect, fZoom, points, 2);
}

int SegmentHitTest(SegmentRef seg, int x, int y, float fZoom)
{
    CCLObject& obj = seg.owner;
    if (!obj.m_bVisible)
        return 0;
    const CLPoint* const points[2] = {&seg.start, &seg.end};
    POINT handles[2];
    ZoomedPoints(points, 2, fZoom, handles);
    // The ends are tried before the line, since a point close to an end would also pass the
    // segment test and select the body.
    if (obj.HitTestLabelAndHandles(x, y, fZoom, handles, 2))
        return 1;
    // The tolerance is widest in the middle and grows with the length. For a horizontal segment of
    // 100 pixels, a point 6 pixels off the middle gives 100.72, below 100.9, and hits; 7 pixels
    // off gives 100.98 and misses.
    if (HitsSegment(POINT{x, y}, handles[0], handles[1]))
        return obj.SelectBody();
    return 0;
}

void SegmentSerialize(SegmentRef seg, CArchive& ar)
{
    // The start comes before the end in the record, and reading and writing share this order.
    CLPoint* const points[2] = {&seg.start, &seg.end};
    SerializePoints(ar, points, 2);
}

} // namespace measure
