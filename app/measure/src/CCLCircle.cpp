// CCLCircle: circle by centre and rim point.
#include "CCLCircle.h"

#include "CLObjectType.h"
#include "CircleShape.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

// Keeps a circle as two points in image coordinates, the centre and one point on the rim; the
// radius is derived from them. Creation and handle moves change the points and then call
// UpdateValues, which passes the centre-to-rim distance to the shared circle code. Drawing and hit
// testing take the radius from m_fValue[6], so code that changes the distance between the points
// must call UpdateValues before either runs.
IMPLEMENT_SERIAL(CCLCircle, CCLObject, 1)

CCLCircle::CCLCircle() : m_ptCentre{0.0f, 0.0f}, m_ptRim{0.0f, 0.0f}
{
    m_nType = CL_CIRCLE;
    m_bDragging = 0;
}

CCLCircle::CCLCircle(const CCLCircle& src)
    : CCLObject(src), m_ptCentre(src.m_ptCentre), m_ptRim(src.m_ptRim)
{}

CCLCircle& CCLCircle::operator=(const CCLCircle& src)
{
    CCLObject::operator=(src);
    m_ptCentre = src.m_ptCentre;
    m_ptRim = src.m_ptRim;
    return *this;
}

CCLCircle::~CCLCircle() = default;

void CCLCircle::UpdateValues()
{
    // The distance is measured in image units, without zoom: centre (0, 0) and rim (3, 4) give a
    // radius of 5.
    measure::SetCircleValues(*this, measure::ToStored(measure::Distance(m_ptCentre.x, m_ptCentre.y,
                                                                        m_ptRim.x, m_ptRim.y)));
}

void CCLCircle::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const points[2] = {&m_ptCentre, &m_ptRim};
    measure::SerializePoints(ar, points, 2);
}

int CCLCircle::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                             int nScrollX, int nScrollY)
{
    const measure::TwoClickStep step =
        measure::TwoClickCreateStep(*this, m_ptCentre, m_ptRim, x, y, pStep, bMoving, fZoom);
    // Any other step leaves no second point to measure or draw, so creation just goes on.
    if (step != measure::TwoClickStep::Moved && step != measure::TwoClickStep::Finished)
        return 0;
    UpdateValues();
    if (step == measure::TwoClickStep::Finished) {
        // The label starts 5 units right of and below the centre, in stored coordinates rather
        // than pixels.
        m_label.Attach(this, measure::Offset(m_ptCentre.x, 5.0f),
                       measure::Offset(m_ptCentre.y, 5.0f));
        return 1;
    }
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    const POINT rim = measure::ToScreenPoint(m_ptRim.x, m_ptRim.y, fZoom, nScrollX, nScrollY);
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    measure::DrawFullCircle(pDC, c, measure::ToZoomed(m_fValue[6], fZoom));
    measure::DrawSegment(pDC, c, rim);
    return 0;
}

int CCLCircle::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    const POINT rim = measure::ToScreenPoint(m_ptRim.x, m_ptRim.y, fZoom, nScrollX, nScrollY);
    measure::DrawCircleHandles(*this, pDC, c, false, &rim, 1);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        // The radius line shows while the rim handle is dragged. Mode 4 is excluded because
        // SelectAll leaves m_nHandle as it was, so a nonzero handle alone does not prove a handle
        // drag.
        if (m_nHitMode != 0 && m_bDragging && m_nHandle != 0 && m_nHitMode != 4)
            measure::DrawSegment(pDC, c, rim);
        measure::DrawFullCircle(pDC, c, measure::ToZoomed(m_fValue[6], fZoom));
        measure::DrawCentreMark(pDC, c);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLCircle::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    // The rim comes first because it is handle 1 in Draw and HitTest; the centre has no handle and
    // follows.
    CLPoint* const points[2] = {&m_ptRim, &m_ptCentre};
    if (measure::MoveByHitMode(*this, points, 2, x0, y0, x1, y1, fZoom))
        UpdateValues();
}

int CCLCircle::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[2] = {&m_ptCentre, &m_ptRim};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 2);
}

int CCLCircle::HitTest(int x, int y, float fZoom)
{
    const CLPoint* const points[1] = {&m_ptRim};
    return measure::HitTestCircle(*this, x, y, fZoom, m_ptCentre, points, 1, m_fValue[6]);
}

void CCLCircle::NextHandle(int bForward)
{
    CycleHandles(bForward, 1);
}
