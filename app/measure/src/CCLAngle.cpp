// CCLAngle: three-point angle.
#include "CCLAngle.h"

#include "AngleMath.h"
#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include <cmath>

namespace {

// Squared side lengths below this count as a point, not a side.
constexpr double kMinSquaredSide = 0.0001;

// One operand is widened to double before the subtraction, so the difference isn't rounded to
// single precision. No square root is taken, as both callers' checks and the cosine rule work with
// squares.
double SquaredLength(CLPoint a, CLPoint b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

bool IsDegenerate(double squared)
{
    // The limit applies to squares, so it means a side shorter than 0.01. A NaN fails both
    // comparisons and is not degenerate here; it ends as an angle of 0 in AcosDegrees.
    return squared > -kMinSquaredSide && squared < kMinSquaredSide;
}

} // namespace

// Schema number 1 goes into the archive with the class name; Serialize has to keep matching the
// layout stored under it.
IMPLEMENT_SERIAL(CCLAngle, CCLObject, 1)

CCLAngle::CCLAngle() : m_pt1{0.0f, 0.0f}, m_pt2{0.0f, 0.0f}, m_pt3{0.0f, 0.0f}
{
    m_nType = CL_ANGLE;
    m_bDragging = 0;
}

CCLAngle::CCLAngle(const CCLAngle& src)
    : CCLObject(src), m_pt1(src.m_pt1), m_pt2(src.m_pt2), m_pt3(src.m_pt3)
{}

// The points are listed here and in the copy constructor; a new field belongs in both.
CCLAngle& CCLAngle::operator=(const CCLAngle& src)
{
    CCLObject::operator=(src);
    m_pt1 = src.m_pt1;
    m_pt2 = src.m_pt2;
    m_pt3 = src.m_pt3;
    return *this;
}

CCLAngle::~CCLAngle() = default;

// The angle at p2, by the cosine rule on squared sides, with c opposite the vertex. For (3, 0),
// (0, 0), (0, 4) the squares are 9, 16 and 25, so the cosine is 0 and the angle about 90 degrees.
float CCLAngle::ThreePointAngle(CLPoint p1, CLPoint p2, CLPoint p3)
{
    const double a = SquaredLength(p1, p2);
    const double b = SquaredLength(p2, p3);
    const double c = SquaredLength(p1, p3);
    // Coinciding points would make the divisor zero or the angle meaningless, so the result is 0
    // before any division.
    if (IsDegenerate(a) || IsDegenerate(b) || IsDegenerate(c))
        return 0.0f;
    const double cosine = (a + b - c) / (2.0 * std::sqrt(b) * std::sqrt(a));
    return measure::ToStored(measure::AcosDegrees(cosine));
}

void CCLAngle::UpdateAngle()
{
    m_fValue[0] = ThreePointAngle(m_pt1, m_pt2, m_pt3);
}

void CCLAngle::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    // The order is first arm, vertex, second arm. Loading doesn't call UpdateAngle.
    measure::SerializePoints(ar, points, 3);
}

// Three clicks place the first arm's end, the vertex and the second arm's end, with *pStep going
// 0, 1, 2 and back to 0. Only the third click returns 1. Moves show a preview and never advance
// the step.
int CCLAngle::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                            int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    const CLPoint p = {measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    const int nStep = *pStep;
    if (!bMoving && nStep == 0) {
        m_pt1 = p;
        *pStep = 1;
        return 0;
    }
    if (!bMoving && nStep == 2) {
        m_pt3 = p;
        *pStep = 0;
        // The angle is calculated only once the third point is final; preview moves leave value 0
        // alone.
        UpdateAngle();
        m_label.Attach(this, measure::Offset(m_pt1.x, 5.0f), measure::Offset(m_pt1.y, 5.0f));
        return 1;
    }
    if (nStep == 1)
        m_pt2 = p;
    else if (bMoving && nStep == 2)
        m_pt3 = p;
    else
        return 0;
    if (!bMoving)
        *pStep = 2;
    // The rubber band: the first arm while the vertex is placed, both arms while the second
    // arm is placed.
    const CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    POINT screen[3];
    measure::ScreenPoints(points, 3, fZoom, nScrollX, nScrollY, screen);
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    // In step 1 the third point isn't placed yet, so only the first two of the converted points
    // are drawn.
    pDC->Polyline(screen, nStep == 2 ? 3 : 2);
    return 0;
}

int CCLAngle::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    POINT screen[3];
    measure::ScreenPoints(points, 3, fZoom, nScrollX, nScrollY, screen);
    // Drawn before the lines, so the arms lie on top of the handle squares.
    DrawHandles(pDC, screen, 3);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        pDC->Polyline(screen, 3);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLAngle::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    // The order of the points gives the handle numbers and must match HitTest and Draw.
    if (measure::MoveByHitMode(*this, points, 3, x0, y0, x1, y1, fZoom))
        UpdateAngle();
}

int CCLAngle::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 3);
}

int CCLAngle::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[3] = {&m_pt1, &m_pt2, &m_pt3};
    POINT zoomed[3];
    // These points are zoomed but not scrolled, unlike those in Draw, so x and y must be relative
    // to the zoomed image's origin and not to the window.
    measure::ZoomedPoints(points, 3, fZoom, zoomed);
    // Tested before the arms: the handles lie on the arms' ends, and a click there would otherwise
    // select the whole body.
    if (HitTestLabelAndHandles(x, y, fZoom, zoomed, 3))
        return 1;
    const POINT p = {x, y};
    if (measure::HitsSegment(p, zoomed[0], zoomed[1]) ||
        measure::HitsSegment(p, zoomed[1], zoomed[2]))
        return SelectBody();
    return 0;
}

void CCLAngle::NextHandle(int bForward)
{
    CycleHandles(bForward, 3);
}
