// CCL_Scale: calibration line.
#include "CCL_Scale.h"

#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include <cmath>

namespace {

// The ticks reach 40 pixels to each side; a tick steeper than 50 / 40 is drawn along y.
constexpr int kTickLength = 40;
constexpr int kTickSteep = 50;

} // namespace

IMPLEMENT_SERIAL(CCL_Scale, CCLObject, 1)

CCL_Scale::CCL_Scale() : m_ptFirst{0.0f, 0.0f}, m_ptSecond{0.0f, 0.0f}
{
    m_nType = CL_SCALE;
    m_bDragging = 0;
}

CCL_Scale::CCL_Scale(const CCL_Scale& src) = default;

CCL_Scale& CCL_Scale::operator=(const CCL_Scale& src) = default;

CCL_Scale::~CCL_Scale() = default;

// Value 1 = the length in screen pixels at this zoom.
void CCL_Scale::UpdateLength(float fZoom)
{
    // Each end is zoomed before subtracting: ends (0, 0) and (30, 40) at zoom 2 differ by 60 and
    // 80, which gives a length of 100.
    const double dx = static_cast<double>(fZoom * m_ptFirst.x) - fZoom * m_ptSecond.x;
    const double dy = static_cast<double>(fZoom * m_ptFirst.y) - fZoom * m_ptSecond.y;
    m_fValue[1] = measure::ToStored(std::sqrt(dx * dx + dy * dy));
}

void CCL_Scale::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const points[2] = {&m_ptFirst, &m_ptSecond};
    measure::SerializePoints(ar, points, 2);
}

// The line and the ticks at both screen ends, with the selected pen.
void CCL_Scale::DrawLineAndTicks(CDC* pDC, POINT first, POINT second)
{
    measure::DrawSegment(pDC, first, second);
    // The two differences run in opposite directions, so dy / dx is the line's slope with its sign
    // reversed. They come from picture coordinates, so rounding of the screen ends cannot tilt the
    // ticks, and both ends get the same pair.
    const float dx = m_ptFirst.x - m_ptSecond.x;
    const float dy = m_ptSecond.y - m_ptFirst.y;
    measure::DrawEndMarks(pDC, first, dx, dy, kTickLength, kTickSteep);
    measure::DrawEndMarks(pDC, second, dx, dy, kTickLength, kTickSteep);
}

int CCL_Scale::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                             int nScrollX, int nScrollY)
{
    const measure::TwoClickStep step =
        measure::TwoClickCreateStep(*this, m_ptFirst, m_ptSecond, x, y, pStep, bMoving, fZoom);
    if (step == measure::TwoClickStep::Finished) {
        // The length is fixed at the zoom of the finishing click; Draw later uses this stored
        // value.
        UpdateLength(fZoom);
        return 1;
    }
    if (step != measure::TwoClickStep::Moved)
        return 0;
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    DrawLineAndTicks(pDC,
                     measure::ToScreenPoint(m_ptFirst.x, m_ptFirst.y, fZoom, nScrollX, nScrollY),
                     measure::ToScreenPoint(m_ptSecond.x, m_ptSecond.y, fZoom, nScrollX, nScrollY));
    return 0;
}

int CCL_Scale::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    const POINT first = measure::ToScreenPoint(m_ptFirst.x, m_ptFirst.y, fZoom, nScrollX, nScrollY);
    // The second end lies at the stored screen length from the first, along the line.
    const double ux = static_cast<double>(m_ptSecond.x) - m_ptFirst.x;
    const double uy = static_cast<double>(m_ptSecond.y) - m_ptFirst.y;
    // Ends (0, 0) and (30, 40) with a stored length of 100 give d = 50, so at zoom 1 without
    // scrolling the second end is drawn at (60, 80).
    const double d = std::sqrt(ux * ux + uy * uy);
    const double v = m_fValue[1];
    POINT second = first;
    // Coinciding ends have no direction to divide by; second then stays on first, and the handles
    // are drawn without a line.
    if (d > 0.0) {
        second.x = measure::SaturateToInt(
            std::trunc(static_cast<double>(fZoom * m_ptFirst.x) + ux / d * v) - nScrollX);
        second.y = measure::SaturateToInt(
            std::trunc(static_cast<double>(fZoom * m_ptFirst.y) + uy / d * v) - nScrollY);
    }
    const POINT ends[2] = {first, second};
    DrawHandles(pDC, ends, 2);
    if (d > 0.0) {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        DrawLineAndTicks(pDC, first, second);
    }
    m_bDragging = 0;
    return 1;
}

// Moving the body shifts both ends equally and returns early, which keeps the stored length. The
// remaining path measures again at the current zoom, even when no end was moved.
void CCL_Scale::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    const float dx = measure::MoveDelta(x0, x1, fZoom);
    const float dy = measure::MoveDelta(y0, y1, fZoom);
    m_bDragging = 1;
    if (m_nHitMode == 3) {
        m_ptFirst = CLPoint{measure::Offset(m_ptFirst.x, dx), measure::Offset(m_ptFirst.y, dy)};
        m_ptSecond = CLPoint{measure::Offset(m_ptSecond.x, dx), measure::Offset(m_ptSecond.y, dy)};
        return;
    }
    if (m_nHitMode == 1 && (m_nHandle == 1 || m_nHandle == 2)) {
        // Handle 1 is the first end and handle 2 the second, the numbering HitTest assigns.
        CLPoint& end = m_nHandle == 1 ? m_ptFirst : m_ptSecond;
        end = CLPoint{measure::Offset(end.x, dx), measure::Offset(end.y, dy)};
    }
    UpdateLength(fZoom);
}

int CCL_Scale::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[2] = {&m_ptFirst, &m_ptSecond};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 2);
}

int CCL_Scale::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    const POINT a = measure::ToZoomedPoint(m_ptFirst.x, m_ptFirst.y, fZoom);
    const POINT b = measure::ToZoomedPoint(m_ptSecond.x, m_ptSecond.y, fZoom);
    const POINT ends[2] = {a, b};
    // The ends are tested before the line, so a click on a handle does not grab the body; where
    // both boxes overlap, the first end wins.
    for (int i = 0; i < 2; ++i) {
        if (measure::InHandleBox(x, y, ends[i])) {
            m_nHitMode = 1;
            m_nHandle = i + 1;
            return 1;
        }
    }
    if (measure::HitsSegment(POINT{x, y}, a, b))
        return SelectBody();
    return 0;
}

void CCL_Scale::NextHandle(int bForward)
{
    // The handle index steps through 0 (the body), 1 and 2; an index from a crafted record
    // lands in that range too.
    const int64_t next = static_cast<int64_t>(m_nHandle) + (bForward ? 1 : -1);
    // The remainder of a negative number is negative in C++, hence the added 3: stepping back from
    // 0 gives -1, which becomes 2, while stepping forward from 2 gives 0. The sum is formed in 64
    // bits so that an extreme index cannot overflow.
    m_nHandle = static_cast<int>(((next % 3) + 3) % 3);
    // Modes 3 and 1 match what MoveHitPart expects for the body and for a single end.
    m_nHitMode = m_nHandle == 0 ? 3 : 1;
}
