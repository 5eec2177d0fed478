// CCLRectangle: axis-parallel rectangle.
#include "CCLRectangle.h"

#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CDC.h"

#include <algorithm>
#include <cmath>

namespace {

// How far from an edge, across it, a click still hits it (screen pixels).
constexpr double kEdgeTolerance = 5.0;

// The closed outline through the four corners.
void DrawOutline(CDC* pDC, const POINT* pCorners)
{
    // Polyline leaves a figure open, so the first corner is repeated as the fifth point to draw
    // the last edge.
    const POINT path[5] = {pCorners[0], pCorners[1], pCorners[2], pCorners[3], pCorners[0]};
    pDC->Polyline(path, 5);
}

// Takes its bounds in either order, since the second corner may lie left of or above the first;
// both ends count as inside.
bool Between(double v, double a, double b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

IMPLEMENT_SERIAL(CCLRectangle, CCLObject, 1)

CCLRectangle::CCLRectangle() : m_ptFirst{0.0f, 0.0f}, m_ptSecond{0.0f, 0.0f}
{
    m_nType = CL_RECTANGLE;
    m_bDragging = 0;
}

CCLRectangle::CCLRectangle(const CCLRectangle& src) = default;

CCLRectangle& CCLRectangle::operator=(const CCLRectangle& src) = default;

CCLRectangle::~CCLRectangle() = default;

// Derives the values from the corners in picture coordinates, so zoom plays no part and the code
// that moves a corner calls this afterwards. Corners (10, 20) and (40, 60) give width 30, height
// 40, perimeter 140 and area 1200 in slots 2 to 5.
void CCLRectangle::UpdateValues()
{
    const double width = std::fabs(static_cast<double>(m_ptSecond.x) - m_ptFirst.x);
    const double height = std::fabs(static_cast<double>(m_ptSecond.y) - m_ptFirst.y);
    m_fValue[1] = 0.0f;
    m_fValue[2] = measure::ToStored(width);
    m_fValue[3] = measure::ToStored(height);
    m_fValue[4] = measure::ToStored(2.0 * (width + height));
    m_fValue[5] = measure::ToStored(width * height);
}

void CCLRectangle::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    // The corners follow the base record in this order, which is part of the stored layout;
    // swapping them would misread existing records.
    CLPoint* const points[2] = {&m_ptFirst, &m_ptSecond};
    measure::SerializePoints(ar, points, 2);
}

int CCLRectangle::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                                int nScrollX, int nScrollY)
{
    const measure::TwoClickStep step =
        measure::TwoClickCreateStep(*this, m_ptFirst, m_ptSecond, x, y, pStep, bMoving, fZoom);
    if (step == measure::TwoClickStep::Finished) {
        UpdateValues();
        m_label.Attach(this, measure::Offset(m_ptFirst.x, 5.0f),
                       measure::Offset(m_ptFirst.y, 5.0f));
        return 1;
    }
    // The preview uses the object's own pen and colour, not the selection-dependent ones that Draw
    // takes.
    if (step == measure::TwoClickStep::Moved) {
        POINT corners[4];
        measure::BoxCorners(m_ptFirst, m_ptSecond, fZoom, nScrollX, nScrollY, corners);
        measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
        DrawOutline(pDC, corners);
    }
    return 0;
}

int CCLRectangle::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    POINT corners[4];
    measure::BoxCorners(m_ptFirst, m_ptSecond, fZoom, nScrollX, nScrollY, corners);
    DrawHandles(pDC, corners, 4);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        DrawOutline(pDC, corners);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

// Mode 1 drags a single corner and always recomputes the values. Other modes go to the shared
// helper, and the values are recomputed only if it reports a change that needs it.
void CCLRectangle::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    // Handle n moves corner n in both directions: the coordinates it is made of.
    float* const xs[4] = {&m_ptFirst.x, &m_ptSecond.x, &m_ptSecond.x, &m_ptFirst.x};
    // Handle 2, for example, changes the second point's x and the first point's y, so the
    // diagonally opposite corner 4 stays where it is.
    float* const ys[4] = {&m_ptFirst.y, &m_ptFirst.y, &m_ptSecond.y, &m_ptSecond.y};
    if (m_nHitMode == 1) {
        m_bDragging = 1;
        // The range check guards the array index; with another handle number no corner moves.
        if (m_nHandle >= 1 && m_nHandle <= 4) {
            float& fx = *xs[m_nHandle - 1];
            float& fy = *ys[m_nHandle - 1];
            fx = measure::Offset(fx, measure::MoveDelta(x0, x1, fZoom));
            fy = measure::Offset(fy, measure::MoveDelta(y0, y1, fZoom));
        }
        UpdateValues();
        return;
    }
    CLPoint* const points[2] = {&m_ptFirst, &m_ptSecond};
    if (measure::MoveByHitMode(*this, points, 2, x0, y0, x1, y1, fZoom))
        UpdateValues();
}

int CCLRectangle::HitTestRect(RECT rect, float fZoom)
{
    POINT corners[4];
    measure::BoxCorners(m_ptFirst, m_ptSecond, fZoom, 0, 0, corners);
    // One corner inside the rectangle is enough to select; a selection that only crosses an edge
    // does not count.
    for (const POINT& corner : corners) {
        if (measure::RectContains(rect, corner))
            return SelectAll();
    }
    return 0;
}

int CCLRectangle::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    POINT corners[4];
    measure::BoxCorners(m_ptFirst, m_ptSecond, fZoom, 0, 0, corners);
    // Label and handles are tried before the edges, so near a corner a handle wins over the body.
    if (HitTestLabelAndHandles(x, y, fZoom, corners, 4))
        return 1;
    const double X1 = static_cast<double>(fZoom * m_ptFirst.x);
    const double X2 = static_cast<double>(fZoom * m_ptSecond.x);
    const double Y1 = static_cast<double>(fZoom * m_ptFirst.y);
    const double Y2 = static_cast<double>(fZoom * m_ptSecond.y);
    const double px = x;
    const double py = y;
    // With x edges at 100 and 200 and y edges at 50 and 150, a click at (104, 120) hits the left
    // edge and (105, 120) misses. The tolerance does not extend an edge past its ends, so (98, 48)
    // misses too.
    const bool bVertical =
        (std::fabs(px - X1) < kEdgeTolerance || std::fabs(px - X2) < kEdgeTolerance) &&
        Between(py, Y1, Y2);
    // The edge through the first corner's y also takes a click at exactly the tolerance.
    const bool bHorizontal =
        (std::fabs(py - Y1) <= kEdgeTolerance || std::fabs(py - Y2) < kEdgeTolerance) &&
        Between(px, X1, X2);
    if (bVertical || bHorizontal)
        return SelectBody();
    return 0;
}

void CCLRectangle::NextHandle(int bForward)
{
    CycleHandles(bForward, 4);
}
