// CCENcircle: distance between two concentric circles.
#include "CCENcircle.h"

#include "CLObjectType.h"
#include "CircleShape.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"

#include <cmath>

namespace {

// The label's anchor x is the sum of the two rims' x on the right of the centre times this
// constant (1 / 2.2 in single precision), which puts the label between the two circles.
constexpr float kAnchorFactor = 0.45454544f;

} // namespace

// The class is registered under its name with schema number 1, so that an archive can create the
// object and then call Serialize. A change to the stored fields makes older archives unreadable
// unless Serialize can tell the layouts apart.
IMPLEMENT_SERIAL(CCENcircle, CCLObject, 1)

CCENcircle::CCENcircle()
    : m_ptCentre{0.0f, 0.0f}, m_ptSecond{0.0f, 0.0f}, m_ptAnchor{0.0f, 0.0f}, m_ptFirst{0.0f, 0.0f}
{
    m_nType = CL_CENCIRCLE;
    m_bDragging = 0;
}

CCENcircle::CCENcircle(const CCENcircle& src) : CCLObject(src)
{
    CopyCircles(src);
}

CCENcircle& CCENcircle::operator=(const CCENcircle& src)
{
    CCLObject::operator=(src);
    CopyCircles(src);
    return *this;
}

// Shared by the copy constructor and the assignment, after the base part is copied. A new point
// field must be added here, or copies will lose it.
void CCENcircle::CopyCircles(const CCENcircle& src)
{
    m_ptCentre = src.m_ptCentre;
    m_ptSecond = src.m_ptSecond;
    m_ptFirst = src.m_ptFirst;
    m_ptAnchor = src.m_ptAnchor;
    measure::CopySecondCircle(*this, src);
}

CCENcircle::~CCENcircle() = default;

// r1 into value 6, r2 into the second radius.
void CCENcircle::UpdateRadii()
{
    // Neither radius is entered directly: each is the distance from the centre to a point on that
    // circle's rim. Centre (10, 10) and rim point (13, 14) give 5.
    m_fValue[6] =
        measure::ToStored(measure::Distance(m_ptCentre.x, m_ptCentre.y, m_ptFirst.x, m_ptFirst.y));
    m_fRadius2 = measure::ToStored(
        measure::Distance(m_ptCentre.x, m_ptCentre.y, m_ptSecond.x, m_ptSecond.y));
}

// Both radii, both circles' perimeters and areas, and the distance into values 7 and 1.
void CCENcircle::UpdateValues()
{
    // Must come first, because the steps below read value 6 and m_fRadius2.
    UpdateRadii();
    measure::SetCircleValues(*this, m_fValue[6]);
    measure::SetSecondCircleValues(*this, m_fRadius2);
    // The absolute difference lets either circle be the larger one: radii 5 and 8 give 3, and so
    // do 8 and 5. The same number goes into value 1 below.
    m_fValue[7] = measure::ToStored(std::fabs(static_cast<double>(m_fValue[6]) - m_fRadius2));
    m_fValue[1] = m_fValue[7];
}

// The archive order is base part, centre, second rim point, second radius, first rim point.
// Reading and writing must keep the same order. The label anchor is not stored here.
void CCENcircle::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const centreAndSecond[2] = {&m_ptCentre, &m_ptSecond};
    CLPoint* const first[1] = {&m_ptFirst};
    measure::SerializePoints(ar, centreAndSecond, 2);
    if (ar.IsStoring()) {
        ar << m_fRadius2;
    } else {
        ar >> m_fRadius2;
        // A loaded radius is filtered before use; Draw later derives it afresh from the points.
        m_fRadius2 = measure::FiniteOrZero(m_fRadius2);
    }
    measure::SerializePoints(ar, first, 1);
}

// The first circle, and with bSecond the second circle and the connector from the first rim
// to the second along the centre's row, with the selected pen.
void CCENcircle::DrawShape(CDC* pDC, float fZoom, int nScrollX, int nScrollY, bool bSecond)
{
    // The radii are read from value 6 and m_fRadius2, not from the points, so UpdateRadii or
    // UpdateValues must have run after the last change of a point.
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    const int r1 = measure::ToZoomed(m_fValue[6], fZoom);
    measure::DrawFullCircle(pDC, c, r1);
    if (!bSecond)
        return;
    const int r2 = measure::ToZoomed(m_fRadius2, fZoom);
    measure::DrawFullCircle(pDC, c, r2);
    // With the centre at screen x 100 and zoomed radii 20 and 50, the connector runs from x 120 to
    // x 150.
    measure::DrawSegment(pDC, POINT{measure::AddSaturated(c.x, r1), c.y},
                         POINT{measure::AddSaturated(c.x, r2), c.y});
}

// Takes three clicks: centre, a point on the first rim, a point on the second. A move updates the
// pending rim point without advancing *pStep. Only the third click returns 1, and it resets the
// step to 0 for the next object.
int CCENcircle::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                              int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    const CLPoint p = {measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    // The step is copied because *pStep may advance below, while the drawing at the end still
    // depends on the step that this call began with.
    const int nStep = *pStep;
    if (nStep == 0) {
        if (!bMoving) {
            m_ptCentre = p;
            *pStep = 1;
        }
        return 0;
    }
    if (nStep == 1) {
        m_ptFirst = p;
        UpdateRadii();
        if (!bMoving)
            *pStep = 2;
    } else if (nStep == 2) {
        m_ptSecond = p;
        UpdateValues();
        const float r1 = m_fValue[6];
        const double sum = (static_cast<double>(r1) + m_ptCentre.x) +
                           (static_cast<double>(m_fRadius2) + m_ptCentre.x);
        m_ptAnchor = CLPoint{measure::ToStored(sum * kAnchorFactor), m_ptCentre.y};
        // Done on moves as well as on the final click, so the label position keeps up with the
        // second radius while it is being chosen.
        m_label.Attach(this, measure::Offset(m_ptAnchor.x, 5.0f),
                       measure::Offset(m_ptAnchor.y, 5.0f));
        if (!bMoving) {
            *pStep = 0;
            // The finishing click returns before the preview code; nothing is drawn for it here.
            return 1;
        }
    } else {
        return 0;
    }
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    DrawShape(pDC, fZoom, nScrollX, nScrollY, nStep == 2);
    return 0;
}

int CCENcircle::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    // Refreshes only the radii, which DrawShape needs. The measured values 1 and 7 are left as
    // they are.
    UpdateRadii();
    const CLPoint* const points[2] = {&m_ptFirst, &m_ptSecond};
    POINT handles[2];
    measure::ScreenPoints(points, 2, fZoom, nScrollX, nScrollY, handles);
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    // The centre square grows with the body's selection; the point squares never grow.
    measure::DrawCircleHandles(*this, pDC, c, true, nullptr, 0);
    // The rim point squares appear only while the object is selected and not being dragged. Their
    // half size includes the pen width, so a thick outline doesn't hide them.
    if (m_nHitMode != 0 && !m_bDragging) {
        const int nHalf = measure::AddSaturated(m_nHandleSize, m_nPenWidth);
        for (const POINT& h : handles)
            measure::FillSquare(pDC, h, nHalf, m_crSelect);
    }
    {
        // The inner block ends the pen's life before the label is drawn.
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        DrawShape(pDC, fZoom, nScrollX, nScrollY, true);
        measure::DrawCentreMark(pDC, c);
        measure::DrawCentreMark(pDC, handles[1]);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCENcircle::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    // The two rim points come first, in the same order as in HitTest, so that a handle index found
    // there means the same point here. The centre follows them.
    CLPoint* const points[3] = {&m_ptFirst, &m_ptSecond, &m_ptCentre};
    // The distance and the circle values depend on these points, so they are recalculated when the
    // helper reports a change that calls for it.
    if (measure::MoveByHitMode(*this, points, 3, x0, y0, x1, y1, fZoom))
        UpdateValues();
}

int CCENcircle::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[3] = {&m_ptCentre, &m_ptFirst, &m_ptSecond};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 3);
}

int CCENcircle::HitTest(int x, int y, float fZoom)
{
    const CLPoint* const points[2] = {&m_ptFirst, &m_ptSecond};
    // The centre is passed apart from the handle points, and the radius is that of the first
    // circle.
    return measure::HitTestCircle(*this, x, y, fZoom, m_ptCentre, points, 2, m_fValue[6]);
}

void CCENcircle::NextHandle(int bForward)
{
    CycleHandles(bForward, 1);
}
