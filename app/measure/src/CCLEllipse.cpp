// CCLEllipse: axis-parallel ellipse.
#include "CCLEllipse.h"

#include "CLObjectType.h"
#include "CircleShape.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"
#include "mfc/CDC.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the sum of the focal distances may differ from the major axis for a hit.
constexpr double kOutlineTolerance = 8.0;

// Adds the distances from a point to both foci, in zoomed pixels without scroll. On an ellipse
// this sum equals the major axis at every outline point, which is what HitTest compares it with.
double FocalSum(int x, int y, CLPoint f1, CLPoint f2, float fZoom)
{
    const double dx1 = x - static_cast<double>(fZoom * f1.x);
    const double dy1 = y - static_cast<double>(fZoom * f1.y);
    const double dx2 = x - static_cast<double>(fZoom * f2.x);
    const double dy2 = y - static_cast<double>(fZoom * f2.y);
    return std::sqrt(dx1 * dx1 + dy1 * dy1) + std::sqrt(dx2 * dx2 + dy2 * dy2);
}

} // namespace

// The two opposite corners of the bounding box define the ellipse. Centre, half axes, foci,
// eccentricity and orientation are derived by UpdateGeometry, so changing a corner without calling
// it leaves the outline and the hit area out of step.
IMPLEMENT_SERIAL(CCLEllipse, CCLObject, 1)

CCLEllipse::CCLEllipse()
    : m_ptCentre{0.0f, 0.0f}, m_fA(0.0f), m_fB(0.0f), m_ptFirst{0.0f, 0.0f}, m_ptSecond{0.0f, 0.0f},
      m_ptFocus1{0.0f, 0.0f}, m_ptFocus2{0.0f, 0.0f}, m_dEccentricity(0.0), m_nOrientation(1)
{
    m_nType = CL_ELLIPSE;
    m_bDragging = 0;
}

// The memberwise copy includes the base part, which goes through the copy constructor of CCLObject
// and so starts with dragging off.
CCLEllipse::CCLEllipse(const CCLEllipse& src) = default;

CCLEllipse& CCLEllipse::operator=(const CCLEllipse& src) = default;

CCLEllipse::~CCLEllipse() = default;

void CCLEllipse::UpdateGeometry()
{
    // The corners may come in either order, as the user can drag up or left, so the sizes are
    // taken as absolute values.
    const double width = std::fabs(static_cast<double>(m_ptSecond.x) - m_ptFirst.x);
    const double height = std::fabs(static_cast<double>(m_ptSecond.y) - m_ptFirst.y);
    const float hw = measure::ToStored(width * 0.5);
    const float hh = measure::ToStored(height * 0.5);
    // m_fA is the longer half axis whatever the orientation. A box 10 wide and 6 high gives 5 and
    // 3.
    m_fA = std::max(hh, hw);
    m_fB = std::min(hh, hw);
    m_fValue[2] = measure::ToStored(width);
    m_fValue[3] = measure::ToStored(height);
    // An approximation of the perimeter that is exact at both extremes: equal half axes give the
    // circle's 2 pi r, and a flat box gives 4 times m_fA, there and back. Half axes 5 and 3 give
    // about 18.85 + 8 = 26.85.
    m_fValue[4] = measure::ToStored(static_cast<double>(measure::kTwoPi) * m_fB +
                                    4.0 * (static_cast<double>(m_fA) - m_fB));
    m_fValue[5] = measure::ToStored(static_cast<double>(measure::kPi) * m_fA * m_fB);
    m_ptCentre =
        CLPoint{measure::ToStored((static_cast<double>(m_ptFirst.x) + m_ptSecond.x) * 0.5),
                measure::ToStored((static_cast<double>(m_ptFirst.y) + m_ptSecond.y) * 0.5)};
    // A box of zero size is a point, which has eccentricity 0 like a circle.
    const double ratio = m_fA > 0.0f ? static_cast<double>(m_fB) / m_fA : 1.0;
    // The lower bound of 0 keeps the square root valid. Half axes 5 and 3 give a ratio of 0.6 and
    // an eccentricity of 0.8, which puts each focus 5 * 0.8 = 4 from the centre.
    m_dEccentricity = std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
    const double c = m_fA * m_dEccentricity;
    // The foci lie on the longer axis, so a tall box places them above and below the centre and a
    // wide one left and right. A circle counts as tall, and both its foci fall on the centre.
    if (height >= width) {
        m_nOrientation = 1;
        m_ptFocus1 = CLPoint{m_ptCentre.x, measure::ToStored(m_ptCentre.y - c)};
        m_ptFocus2 = CLPoint{m_ptCentre.x, measure::ToStored(m_ptCentre.y + c)};
    } else {
        m_nOrientation = 2;
        m_ptFocus1 = CLPoint{measure::ToStored(m_ptCentre.x - c), m_ptCentre.y};
        m_ptFocus2 = CLPoint{measure::ToStored(m_ptCentre.x + c), m_ptCentre.y};
    }
}

void CCLEllipse::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    // One table serves saving and loading, so the two orders cannot drift apart. Its order is the
    // record layout and must stay as it is.
    float* const floats[12] = {&m_ptCentre.x, &m_ptCentre.y, &m_fA,         &m_fB,
                               &m_ptFirst.x,  &m_ptFirst.y,  &m_ptSecond.x, &m_ptSecond.y,
                               &m_ptFocus1.x, &m_ptFocus1.y, &m_ptFocus2.x, &m_ptFocus2.y};
    if (ar.IsStoring()) {
        for (float* f : floats)
            ar << *f;
        ar << m_dEccentricity << m_nOrientation;
        return;
    }
    for (float* f : floats) {
        ar >> *f;
        *f = measure::FiniteOrZero(*f);
    }
    ar >> m_dEccentricity >> m_nOrientation;
    // The eccentricity is a double outside the table, so it needs its own check against NaN and
    // infinity.
    if (!std::isfinite(m_dEccentricity))
        m_dEccentricity = 0.0;
}

// The handle points 1 to 4: middles of the sides through the first corner's x, the first
// corner's y, the second corner's x and the second corner's y.
void CCLEllipse::HandlePoints(float fZoom, int nScrollX, int nScrollY, POINT* pOut) const
{
    // Each handle pairs one corner coordinate with the centre's other coordinate, which puts it at
    // the middle of a side, where the ellipse touches its box.
    const int cx = measure::ToScreen(m_ptCentre.x, fZoom, nScrollX);
    const int cy = measure::ToScreen(m_ptCentre.y, fZoom, nScrollY);
    pOut[0] = POINT{measure::ToScreen(m_ptFirst.x, fZoom, nScrollX), cy};
    pOut[1] = POINT{cx, measure::ToScreen(m_ptFirst.y, fZoom, nScrollY)};
    pOut[2] = POINT{measure::ToScreen(m_ptSecond.x, fZoom, nScrollX), cy};
    pOut[3] = POINT{cx, measure::ToScreen(m_ptSecond.y, fZoom, nScrollY)};
}

int CCLEllipse::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                              int nScrollX, int nScrollY)
{
    const measure::TwoClickStep step =
        measure::TwoClickCreateStep(*this, m_ptFirst, m_ptSecond, x, y, pStep, bMoving, fZoom);
    // The derived geometry is computed at the final click; the preview below needs only the two
    // corners.
    if (step == measure::TwoClickStep::Finished) {
        UpdateGeometry();
        m_label.Attach(this, measure::Offset(m_ptCentre.x, 5.0f),
                       measure::Offset(m_ptCentre.y, 5.0f));
        return 1;
    }
    if (step != measure::TwoClickStep::Moved)
        return 0;
    const RECT box = measure::BoxScreenRect(m_ptFirst, m_ptSecond, fZoom, nScrollX, nScrollY);
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    // The null brush leaves the inside unfilled, so the image under the ellipse stays visible.
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Ellipse(box.left, box.top, box.right, box.bottom);
    // The frame lies one pixel outside the ellipse's box on each side. Saturated addition keeps
    // the edges from overflowing at the ends of the integer range.
    pDC->Rectangle(measure::AddSaturated(box.left, -1), measure::AddSaturated(box.top, -1),
                   measure::AddSaturated(box.right, 1), measure::AddSaturated(box.bottom, 1));
    // The previous brush is put back so that later drawing on this device context does not inherit
    // the null brush.
    if (pOldBrush != nullptr)
        pDC->SelectObject(pOldBrush);
    return 0;
}

int CCLEllipse::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    POINT handles[4];
    HandlePoints(fZoom, nScrollX, nScrollY, handles);
    const POINT c = measure::ToScreenPoint(m_ptCentre.x, m_ptCentre.y, fZoom, nScrollX, nScrollY);
    measure::DrawCircleHandles(*this, pDC, c, false, handles, 4);
    {
        const RECT box = measure::BoxScreenRect(m_ptFirst, m_ptSecond, fZoom, nScrollX, nScrollY);
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        // The centre mark shows where the handles do not: unselected, or while dragging.
        if (m_nHitMode != 0 && m_bDragging)
            measure::DrawCentreMark(pDC, c);
        pDC->Ellipse(box.left, box.top, box.right, box.bottom);
        if (m_nHitMode == 0)
            measure::DrawCentreMark(pDC, c);
        if (pOldBrush != nullptr)
            pDC->SelectObject(pOldBrush);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLEllipse::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    // Handle n moves one coordinate of a corner: first x, first y, second x, second y.
    if (m_nHitMode == 1) {
        // This branch bypasses the shared move code, so it sets the flag itself. The next Draw
        // then hides the handles, and DrawLabel clears the flag again.
        m_bDragging = 1;
        float* const coords[4] = {&m_ptFirst.x, &m_ptFirst.y, &m_ptSecond.x, &m_ptSecond.y};
        // The handle number can come from a loaded record, so it is checked before it is used as
        // an index.
        if (m_nHandle >= 1 && m_nHandle <= 4) {
            // Odd handles move x and even ones y. Handle 3 therefore shifts m_ptSecond.x by the
            // horizontal mouse movement and ignores the vertical one.
            const bool bX = m_nHandle % 2 == 1;
            const float d =
                bX ? measure::MoveDelta(x0, x1, fZoom) : measure::MoveDelta(y0, y1, fZoom);
            *coords[m_nHandle - 1] = measure::Offset(*coords[m_nHandle - 1], d);
        }
        UpdateGeometry();
        return;
    }
    // The derived points are in the list too, so that moving the whole ellipse carries the centre
    // and foci along with the corners.
    CLPoint* const points[5] = {&m_ptCentre, &m_ptFirst, &m_ptSecond, &m_ptFocus1, &m_ptFocus2};
    if (measure::MoveByHitMode(*this, points, 5, x0, y0, x1, y1, fZoom))
        UpdateGeometry();
}

int CCLEllipse::HitTestRect(RECT rect, float fZoom)
{
    POINT points[5];
    HandlePoints(fZoom, 0, 0, points);
    // HandlePoints fills the first four entries; the fifth holds the centre, so a rectangle around
    // the centre alone also selects the ellipse.
    points[4] = measure::ToZoomedPoint(m_ptCentre.x, m_ptCentre.y, fZoom);
    for (const POINT& pt : points) {
        if (measure::RectContains(rect, pt))
            return SelectAll();
    }
    return 0;
}

int CCLEllipse::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    POINT handles[4];
    // The scroll is 0 because the mouse position is compared in zoomed coordinates.
    HandlePoints(fZoom, 0, 0, handles);
    const POINT centre = measure::ToZoomedPoint(m_ptCentre.x, m_ptCentre.y, fZoom);
    // The handles lie on the outline, so they must be tested first or the body would win every
    // click on them.
    if (measure::HitTestCircleParts(*this, x, y, fZoom, centre, handles, 4))
        return 1;
    const double d = FocalSum(x, y, m_ptFocus1, m_ptFocus2, fZoom);
    const double hw = static_cast<double>(fZoom) * 0.5 *
                      std::fabs(static_cast<double>(m_ptSecond.x) - m_ptFirst.x);
    const double hh = static_cast<double>(fZoom) * 0.5 *
                      std::fabs(static_cast<double>(m_ptSecond.y) - m_ptFirst.y);
    const double major = 2.0 * std::max(hw, hh);
    // The tolerance applies to the sum of two distances. With a major axis of 100, sums from 92 to
    // 108 hit; on the long axis that reaches 4 pixels beyond the end, since each pixel outward
    // adds 2 to the sum.
    if (d >= major - kOutlineTolerance && d <= major + kOutlineTolerance)
        return SelectBody();
    return 0;
}

void CCLEllipse::NextHandle(int bForward)
{
    // Four side handles and the body make a cycle of five stops.
    CycleHandles(bForward, 4);
}
