// CCLCircle_T: circle through three points.
#include "CCLCircle_T.h"

#include "CLObjectType.h"
#include "CircleShape.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CDC.h"

// Keeps a circle as three points, from which the centre and radius are computed together. Creation
// takes three clicks, with *pStep carrying the progress between calls: 0 waits for the first
// point, 1 for the second and 2 for the third. From the third point on, and after handle moves,
// UpdateValues must run before drawing or hit testing, since both read m_ptCentre and m_fValue[6]
// rather than solving the circle again.
IMPLEMENT_SERIAL(CCLCircle_T, CCLObject, 1)

CCLCircle_T::CCLCircle_T()
    : m_ptCentre{0.0f, 0.0f}, m_pt1{0.0f, 0.0f}, m_pt2{0.0f, 0.0f}, m_pt3{0.0f, 0.0f}
{
    m_nType = CL_CIRCLE_T;
    m_bDragging = 0;
}

CCLCircle_T::CCLCircle_T(const CCLCircle_T& src)
    : CCLObject(src), m_ptCentre(src.m_ptCentre), m_pt1(src.m_pt1), m_pt2(src.m_pt2),
      m_pt3(src.m_pt3)
{}

CCLCircle_T& CCLCircle_T::operator=(const CCLCircle_T& src)
{
    CCLObject::operator=(src);
    m_ptCentre = src.m_ptCentre;
    m_pt1 = src.m_pt1;
    m_pt2 = src.m_pt2;
    m_pt3 = src.m_pt3;
    return *this;
}

CCLCircle_T::~CCLCircle_T() = default;

void CCLCircle_T::UpdateValues()
{
    float fRadius = 0.0f;
    // One call yields both centre and radius, so the two belong to the same solution.
    m_ptCentre = measure::CircleThroughPoints(m_pt1, m_pt2, m_pt3, &fRadius);
    measure::SetCircleValues(*this, fRadius);
}

void CCLCircle_T::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const points[4] = {&m_ptCentre, &m_pt1, &m_pt2, &m_pt3};
    measure::SerializePoints(ar, points, 4);
}

int CCLCircle_T::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                               int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    // Only the zoom is used here; the scroll offsets come in when points are turned into screen
    // positions for drawing.
    const CLPoint p = {measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    // The step is copied because *pStep may change below, while the preview must still match the
    // step this call began with.
    const int nStep = *pStep;
    if (nStep == 0) {
        if (!bMoving) {
            m_pt1 = p;
            *pStep = 1;
        }
        return 0;
    }
    // A step value outside 0 to 2 is ignored, leaving the points and *pStep unchanged.
    if (nStep != 1 && nStep != 2)
        return 0;
    if (nStep == 1)
        m_pt2 = p;
    else
        m_pt3 = p;
    // This must come before the label is attached and the circle is drawn, as both use the new
    // centre.
    if (nStep == 2)
        UpdateValues();
    if (!bMoving && nStep == 2) {
        *pStep = 0;
        m_label.Attach(this, measure::Offset(m_ptCentre.x, 5.0f),
                       measure::Offset(m_ptCentre.y, 5.0f));
        return 1;
    }
    // A click in step 2 has already returned, so this point is reached by the second click alone.
    // The call still draws the segment, because nStep remains 1.
    if (!bMoving)
        *pStep = 2;
    const CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    POINT screen[4];
    measure::ScreenPoints(points, 3, fZoom, nScrollX, nScrollY, screen);
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    // With two points there is no circle yet, so the preview is the segment between them; the
    // third entry of screen is not drawn.
    if (nStep == 1) {
        measure::DrawSegment(pDC, screen[0], screen[1]);
        return 0;
    }
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    measure::DrawFullCircle(pDC, c, measure::ToZoomed(m_fValue[6], fZoom));
    measure::DrawCentreMark(pDC, c);
    // Polyline does not close a figure by itself, so the first point is repeated to complete the
    // triangle.
    screen[3] = screen[0];
    pDC->Polyline(screen, 4);
    return 0;
}

int CCLCircle_T::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    POINT screen[4];
    measure::ScreenPoints(points, 3, fZoom, nScrollX, nScrollY, screen);
    screen[3] = screen[0];
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    // Three handles are passed, not four, so the repeated first point gets no second handle.
    measure::DrawCircleHandles(*this, pDC, c, false, screen, 3);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        if (m_nHitMode != 0 && m_bDragging && m_nHandle != 0 && m_nHitMode != 4)
            pDC->Polyline(screen, 4);
        measure::DrawFullCircle(pDC, c, measure::ToZoomed(m_fValue[6], fZoom));
        measure::DrawCentreMark(pDC, c);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLCircle_T::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    // The three rim points stand in handle order, 1 to 3, with the centre after them.
    CLPoint* const points[4] = {&m_pt1, &m_pt2, &m_pt3, &m_ptCentre};
    if (measure::MoveByHitMode(*this, points, 4, x0, y0, x1, y1, fZoom))
        UpdateValues();
}

int CCLCircle_T::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[4] = {&m_ptCentre, &m_pt1, &m_pt2, &m_pt3};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 4);
}

int CCLCircle_T::HitTest(int x, int y, float fZoom)
{
    const CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    return measure::HitTestCircle(*this, x, y, fZoom, m_ptCentre, points, 3, m_fValue[6]);
}

void CCLCircle_T::NextHandle(int bForward)
{
    CycleHandles(bForward, 3);
}
