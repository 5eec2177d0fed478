// CDCcircle: distance between the centres of two circles.
#include "CDCcircle.h"

#include "CLObjectType.h"
#include "CircleShape.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"

namespace {

// Measures the distance between two circle centres, each circle being held as a centre point and a
// rim point in picture coordinates. Radii, areas, perimeters and the distance are derived from
// these points by the three Update methods, which have to run after a point changes. CreateByMouse
// builds the object click by click, MoveHitPart edits it, and Draw and HitTest use the stored
// results without recomputing them. The first circle's results sit in the shared value slots,
// while the second circle has fields of its own.
float PointDistance(CLPoint a, CLPoint b)
{
    return measure::ToStored(measure::Distance(a.x, a.y, b.x, b.y));
}

} // namespace

IMPLEMENT_SERIAL(CDCcircle, CCLObject, 1)

CDCcircle::CDCcircle()
    : m_ptCentre1{0.0f, 0.0f}, m_ptCentre2{0.0f, 0.0f},
      m_ptMiddle{0.0f, 0.0f}, m_ptRim1{0.0f, 0.0f}, m_ptRim2{0.0f, 0.0f}
{
    // The label picks its recipe by this code; the one for this type prints value 7.
    m_nType = CL_DCCIRCLE;
    m_bDragging = 0;
}

// The middle point starts at zero because CopyCircles does not carry it over.
CDCcircle::CDCcircle(const CDCcircle& src) : CCLObject(src), m_ptMiddle{0.0f, 0.0f}
{
    CopyCircles(src);
}

CDCcircle& CDCcircle::operator=(const CDCcircle& src)
{
    CCLObject::operator=(src);
    CopyCircles(src);
    return *this;
}

void CDCcircle::CopyCircles(const CDCcircle& src)
{
    m_ptCentre1 = src.m_ptCentre1;
    m_ptCentre2 = src.m_ptCentre2;
    m_ptRim1 = src.m_ptRim1;
    m_ptRim2 = src.m_ptRim2;
    measure::CopySecondCircle(*this, src);
}

CDCcircle::~CDCcircle() = default;

void CDCcircle::UpdateFirstCircle()
{
    measure::SetCircleValues(*this, PointDistance(m_ptCentre1, m_ptRim1));
}

void CDCcircle::UpdateSecondCircle()
{
    measure::SetSecondCircleValues(*this, PointDistance(m_ptCentre2, m_ptRim2));
}

void CDCcircle::UpdateDistance()
{
    m_fValue[1] = PointDistance(m_ptCentre1, m_ptCentre2);
    m_fValue[7] = m_fValue[1];
}

void CDCcircle::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    // This order is the record layout, with the second rim before the first; changing it would
    // load stored records into the wrong points.
    CLPoint* const points[4] = {&m_ptCentre1, &m_ptCentre2, &m_ptRim2, &m_ptRim1};
    measure::SerializePoints(ar, points, 4);
    if (!ar.IsStoring())
        UpdateSecondCircle();
}

// The first circle, and with bSecond the line between the centres and the second circle, with
// the selected pen.
void CDCcircle::DrawCircles(CDC* pDC, float fZoom, int nScrollX, int nScrollY, bool bSecond)
{
    const POINT c1 =
        measure::ToScreenPoint(m_ptCentre1.x, m_ptCentre1.y, fZoom, nScrollX, nScrollY);
    measure::DrawFullCircle(pDC, c1, measure::ToZoomed(m_fValue[6], fZoom));
    if (!bSecond)
        return;
    const POINT c2 =
        measure::ToScreenPoint(m_ptCentre2.x, m_ptCentre2.y, fZoom, nScrollX, nScrollY);
    measure::DrawSegment(pDC, c1, c2);
    measure::DrawFullCircle(pDC, c2, measure::ToZoomed(m_fRadius2, fZoom));
}

int CDCcircle::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                             int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    // Only the zoom is undone here, so x and y must already include the scroll: at zoom 2, x = 300
    // is stored as 150, which a scroll of 100 then draws at 200.
    const CLPoint p = {measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    const int nStep = *pStep;
    if (nStep == 0) {
        if (!bMoving) {
            m_ptCentre1 = p;
            m_ptRim1 = p;
            *pStep = 1;
        }
        return 0;
    }
    if (nStep < 1 || nStep > 3)
        return 0;
    if (nStep == 1) {
        m_ptRim1 = p;
        UpdateFirstCircle();
    } else if (nStep == 2 && !bMoving) {
        m_ptCentre2 = p;
        m_ptRim2 = p;
        // The sums are formed in double, so two large floats cannot overflow. Centres (10, 20) and
        // (40, 60) give the middle (25, 40), a distance of 50 and a label at (30, 45).
        m_ptMiddle =
            CLPoint{measure::ToStored((static_cast<double>(m_ptCentre1.x) + m_ptCentre2.x) * 0.5),
                    measure::ToStored((static_cast<double>(m_ptCentre1.y) + m_ptCentre2.y) * 0.5)};
        UpdateFirstCircle();
        UpdateDistance();
        // Attach builds the text from the owner's values at once, so UpdateDistance has to come
        // first.
        m_label.Attach(this, measure::Offset(m_ptMiddle.x, 5.0f),
                       measure::Offset(m_ptMiddle.y, 5.0f));
    } else if (nStep == 3) {
        m_ptRim2 = p;
        UpdateSecondCircle();
    }
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    if (!bMoving && nStep == 3) {
        // The completing click draws the second circle alone.
        measure::DrawFullCircle(
            pDC, measure::ToScreenPoint(m_ptCentre2.x, m_ptCentre2.y, fZoom, nScrollX, nScrollY),
            measure::ToZoomed(m_fRadius2, fZoom));
        *pStep = 0;
        return 1;
    }
    if (!bMoving)
        *pStep = nStep + 1;
    // The flag tests the step as it was on entry. The click that places the second centre has
    // already advanced *pStep to 3, but its rim still equals its centre, so that circle is left
    // out.
    DrawCircles(pDC, fZoom, nScrollX, nScrollY, nStep == 3);
    return 0;
}

int CDCcircle::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    // Handles 1 to 3 in the order HitTest also uses; handles[1] is therefore the second centre,
    // which gets its own mark below.
    const CLPoint* const points[3] = {&m_ptRim1, &m_ptCentre2, &m_ptRim2};
    POINT handles[3];
    measure::ScreenPoints(points, 3, fZoom, nScrollX, nScrollY, handles);
    const POINT c1 =
        measure::ToScreenPoint(m_ptCentre1.x, m_ptCentre1.y, fZoom, nScrollX, nScrollY);
    measure::DrawCircleHandles(*this, pDC, c1, true, handles, 3);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        DrawCircles(pDC, fZoom, nScrollX, nScrollY, true);
        measure::DrawCentreMark(pDC, c1);
        measure::DrawCentreMark(pDC, handles[1]);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CDCcircle::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    CLPoint* const points[4] = {&m_ptRim1, &m_ptCentre2, &m_ptRim2, &m_ptCentre1};
    if (!measure::MoveByHitMode(*this, points, 4, x0, y0, x1, y1, fZoom))
        return;
    UpdateFirstCircle();
    UpdateSecondCircle();
    UpdateDistance();
}

int CDCcircle::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[4] = {&m_ptCentre1, &m_ptCentre2, &m_ptRim1, &m_ptRim2};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 4);
}

int CDCcircle::HitTest(int x, int y, float fZoom)
{
    const CLPoint* const points[3] = {&m_ptRim1, &m_ptCentre2, &m_ptRim2};
    // Only the first circle's ring is tested; the second circle is picked through its centre and
    // rim handles.
    return measure::HitTestCircle(*this, x, y, fZoom, m_ptCentre1, points, 3, m_fValue[6]);
}

void CDCcircle::NextHandle(int bForward)
{
    CycleHandles(bForward, 3);
}
