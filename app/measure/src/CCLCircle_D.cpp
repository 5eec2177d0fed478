// CCLCircle_D: circle by the two ends of a diameter.
#include "CCLCircle_D.h"

#include "CLObjectType.h"
#include "CircleShape.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

namespace {

// The integer midpoint of two screen points, each coordinate truncated toward zero.
POINT ScreenMidpoint(POINT a, POINT b)
{
    // The sum is taken in 64 bits because two LONG values can exceed 32 bits. For example,
    // 2000000000 + 2000000000 overflows a LONG, but half of the sum fits again.
    return POINT{static_cast<LONG>((static_cast<int64_t>(a.x) + b.x) / 2),
                 static_cast<LONG>((static_cast<int64_t>(a.y) + b.y) / 2)};
}

// Works in double and rounds once when storing, so large coordinates lose less precision than in a
// float sum. (1, 2) and (4, 6) give (2.5, 4).
CLPoint Midpoint(CLPoint a, CLPoint b)
{
    return CLPoint{measure::ToStored((static_cast<double>(a.x) + b.x) * 0.5),
                   measure::ToStored((static_cast<double>(a.y) + b.y) * 0.5)};
}

} // namespace

// The two ends define the circle and the centre is derived from them, although it is kept as a
// member and stored in the record. Code that moves an end must call UpdateValues to bring the
// centre and the radius back in line.
IMPLEMENT_SERIAL(CCLCircle_D, CCLObject, 1)

CCLCircle_D::CCLCircle_D() : m_ptCentre{0.0f, 0.0f}, m_ptEnd1{0.0f, 0.0f}, m_ptEnd2{0.0f, 0.0f}
{
    m_nType = CL_CIRCLE_D;
    m_bDragging = 0;
}

CCLCircle_D::CCLCircle_D(const CCLCircle_D& src)
    : CCLObject(src), m_ptCentre(src.m_ptCentre), m_ptEnd1(src.m_ptEnd1), m_ptEnd2(src.m_ptEnd2)
{}

CCLCircle_D& CCLCircle_D::operator=(const CCLCircle_D& src)
{
    CCLObject::operator=(src);
    m_ptCentre = src.m_ptCentre;
    m_ptEnd1 = src.m_ptEnd1;
    m_ptEnd2 = src.m_ptEnd2;
    return *this;
}

CCLCircle_D::~CCLCircle_D() = default;

void CCLCircle_D::UpdateValues()
{
    // The centre must be set first, since the radius is measured from it. Ends (0, 0) and (6, 8)
    // give centre (3, 4) and radius 5.
    m_ptCentre = Midpoint(m_ptEnd1, m_ptEnd2);
    measure::SetCircleValues(*this, measure::ToStored(measure::Distance(m_ptCentre.x, m_ptCentre.y,
                                                                        m_ptEnd1.x, m_ptEnd1.y)));
}

void CCLCircle_D::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    // This order is the record layout for both saving and loading; changing it would make existing
    // records load into the wrong points.
    CLPoint* const points[3] = {&m_ptCentre, &m_ptEnd1, &m_ptEnd2};
    measure::SerializePoints(ar, points, 3);
}

int CCLCircle_D::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                               int nScrollX, int nScrollY)
{
    const measure::TwoClickStep step =
        measure::TwoClickCreateStep(*this, m_ptEnd1, m_ptEnd2, x, y, pStep, bMoving, fZoom);
    // The shared step function is given only the two ends, so the centre is placed on the first
    // click here until the second point allows a real midpoint.
    if (step == measure::TwoClickStep::Started)
        m_ptCentre = m_ptEnd1;
    if (step != measure::TwoClickStep::Moved && step != measure::TwoClickStep::Finished)
        return 0;
    UpdateValues();
    if (step == measure::TwoClickStep::Finished) {
        m_label.Attach(this, measure::Offset(m_ptCentre.x, 5.0f),
                       measure::Offset(m_ptCentre.y, 5.0f));
        return 1;
    }
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    measure::DrawFullCircle(pDC, c, measure::ToZoomed(m_fValue[6], fZoom));
    measure::DrawSegment(pDC,
                         measure::ToScreenPoint(m_ptEnd2.x, m_ptEnd2.y, fZoom, nScrollX, nScrollY),
                         measure::ToScreenPoint(m_ptEnd1.x, m_ptEnd1.y, fZoom, nScrollX, nScrollY));
    return 0;
}

int CCLCircle_D::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[2] = {&m_ptEnd1, &m_ptEnd2};
    POINT ends[2];
    measure::ScreenPoints(points, 2, fZoom, nScrollX, nScrollY, ends);
    // The centre is taken from the rounded screen ends, not from m_ptCentre, so the mark sits
    // midway between the handles as drawn.
    const POINT c = ScreenMidpoint(ends[0], ends[1]);
    measure::DrawCircleHandles(*this, pDC, c, false, ends, 2);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        // The diameter is drawn only while one of its ends is being dragged, not when the whole
        // circle moves.
        if (m_nHitMode != 0 && m_bDragging && m_nHandle != 0 && m_nHitMode != 4)
            measure::DrawSegment(pDC, ends[1], ends[0]);
        measure::DrawFullCircle(pDC, c, measure::ToZoomed(m_fValue[6], fZoom));
        measure::DrawCentreMark(pDC, c);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLCircle_D::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    // The ends lead the list in handle order, 1 and 2; the centre comes last, as it has no handle.
    CLPoint* const points[3] = {&m_ptEnd1, &m_ptEnd2, &m_ptCentre};
    const bool bRecompute = measure::MoveByHitMode(*this, points, 3, x0, y0, x1, y1, fZoom);
    if (bRecompute)
        UpdateValues();
    else if (m_nHitMode == 4)
        m_ptCentre = Midpoint(m_ptEnd1, m_ptEnd2);
}

int CCLCircle_D::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[3] = {&m_ptCentre, &m_ptEnd1, &m_ptEnd2};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 3);
}

int CCLCircle_D::HitTest(int x, int y, float fZoom)
{
    const CLPoint* const points[2] = {&m_ptEnd1, &m_ptEnd2};
    return measure::HitTestCircle(*this, x, y, fZoom, m_ptCentre, points, 2, m_fValue[6]);
}

void CCLCircle_D::NextHandle(int bForward)
{
    // Two handles give three stops: the body, the first end and the second end.
    CycleHandles(bForward, 2);
}
