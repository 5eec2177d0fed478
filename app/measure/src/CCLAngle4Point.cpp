// CCLAngle4Point: angle between two lines.
#include "CCLAngle4Point.h"

#include "AngleMath.h"
#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include "mfc/CArchive.h"

#include <cfloat>
#include <cmath>

namespace {

// Marks "no intersection". IsValidIntersection compares with exactly -1, so this value,
// CrossCoordinate and that test must change together.
constexpr CLPoint kNoCross = {-1.0f, -1.0f};
// Segments shorter than this give no angle.
constexpr double kMinSegment = 0.0001;

double Length(CLPoint a, CLPoint b)
{
    return measure::Distance(a.x, a.y, b.x, b.y);
}

// A coordinate of the intersection, or -1 when its divisor is zero or not a number, or when
// it cannot be stored as a finite float.
float CrossCoordinate(double value, double divisor)
{
    // An infinite divisor is let through on purpose: a vertical or horizontal side produces one,
    // and by then IntersectLines has replaced the matching coordinate with the side's own.
    if (divisor == 0.0 || std::isnan(divisor))
        return -1.0f;
    // Converting a double beyond the float range is undefined in C++, so the size is checked
    // before the cast.
    if (!std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX))
        return -1.0f;
    return static_cast<float>(value);
}

CLPoint ToCLPoint(POINT pt)
{
    return CLPoint{static_cast<float>(pt.x), static_cast<float>(pt.y)};
}

} // namespace

// The archive finds the class by the name registered here, with schema number 1. The intersection
// is not part of the stored data, see Serialize.
IMPLEMENT_SERIAL(CCLAngle4Point, CCLObject, 1)

CCLAngle4Point::CCLAngle4Point()
    : m_ptA1{0.0f, 0.0f}, m_ptA2{0.0f, 0.0f}, m_ptB1{0.0f, 0.0f}, m_ptB2{0.0f, 0.0f},
      m_ptCross(kNoCross)
{
    m_nType = CL_ANGLE4POINT;
    m_bDragging = 0;
}

CCLAngle4Point::CCLAngle4Point(const CCLAngle4Point& src)
    : CCLObject(src), m_ptA1(src.m_ptA1), m_ptA2(src.m_ptA2), m_ptB1(src.m_ptB1),
      m_ptB2(src.m_ptB2), m_ptCross(src.m_ptCross)
{}

// Copies the intersection too, so that a copy can draw its construction lines without
// recalculating. A new field must be added here and in the copy constructor.
CCLAngle4Point& CCLAngle4Point::operator=(const CCLAngle4Point& src)
{
    CCLObject::operator=(src);
    m_ptA1 = src.m_ptA1;
    m_ptA2 = src.m_ptA2;
    m_ptB1 = src.m_ptB1;
    m_ptB2 = src.m_ptB2;
    m_ptCross = src.m_ptCross;
    return *this;
}

CCLAngle4Point::~CCLAngle4Point() = default;

int CCLAngle4Point::HasAxisParallelSide(CLPoint a1, CLPoint a2, CLPoint b1, CLPoint b2)
{
    // Exact comparison is right here: only a difference of exactly zero makes a slope zero,
    // infinite or NaN.
    return a2.x == a1.x || b2.x == b1.x || a2.y == a1.y || b2.y == b1.y ? 1 : 0;
}

// Intersects the endless lines through the two segments, so the point may lie outside both. For
// (0, 0)-(4, 4) and (0, 4)-(4, 0) the slopes are 1 and -1, both divisors are 2, and the result is
// (2, 2).
CLPoint CCLAngle4Point::IntersectLines(CLPoint a1, CLPoint a2, CLPoint b1, CLPoint b2)
{
    // Vertical or horizontal sides make slopes of zero, infinity or NaN; the IEEE results are
    // corrected below and the divisors decide validity.
    const double k1 = (static_cast<double>(a2.y) - a1.y) / (static_cast<double>(a2.x) - a1.x);
    const double k2 = (static_cast<double>(b2.y) - b1.y) / (static_cast<double>(b2.x) - b1.x);
    // Parallel lines of equal slope give 0 here, and two vertical ones give NaN or make divY zero;
    // CrossCoordinate turns either into -1.
    const double divX = k1 - k2;
    const double divY = 1.0 / k1 - 1.0 / k2;
    double x = (static_cast<double>(b1.y) - a1.y + k1 * a1.x - k2 * b1.x) / divX;
    double y = (static_cast<double>(b1.x) - a1.x + a1.y / k1 - b1.y / k2) / divY;
    // Example: A is (2, 0)-(2, 4) and B is (0, 0)-(4, 4). The slope k1 is infinite and x comes out
    // as NaN, so x is taken from A as 2; y is (0 - 2) / -1 = 2.
    if (HasAxisParallelSide(a1, a2, b1, b2)) {
        if (a2.x == a1.x)
            x = a2.x;
        else if (b2.x == b1.x)
            x = b2.x;
        if (a2.y == a1.y)
            y = a2.y;
        else if (b2.y == b1.y)
            y = b2.y;
    }
    return CLPoint{CrossCoordinate(x, divX), CrossCoordinate(y, divY)};
}

bool CCLAngle4Point::IsValidIntersection(CLPoint cross)
{
    // One coordinate of -1 is enough to reject the point, since CrossCoordinate judges x and y
    // separately.
    return cross.x != -1.0f && cross.y != -1.0f;
}

double CCLAngle4Point::CosineRule(double a, double b, double c)
{
    // The cosine of the angle between sides a and b, with c opposite; 3, 4 and 5 give 0. A side of
    // length zero makes the result not finite, which IntersectionAngleCosine uses as its sign to
    // try another pair.
    return (a * a + b * b - c * c) / (2.0 * a * b);
}

// Measures the angle at the intersection between a ray to an end of A and a ray to an end of B. It
// tries several pairs of ends, because an intersection lying on an end leaves that ray without a
// direction.
double CCLAngle4Point::IntersectionAngleCosine(CLPoint cross, CLPoint a1, CLPoint a2, CLPoint b1,
                                               CLPoint b2)
{
    const double ix = std::trunc(cross.x);
    const double iy = std::trunc(cross.y);
    // The first ends are preferred only if neither shares a whole-number x or y with the
    // intersection. A cross at x 2.4 and an a1 at x 2.9 both truncate to 2, so a2 and b2 are tried
    // first.
    const bool bFirstPoints = ix != std::trunc(a1.x) && ix != std::trunc(b1.x) &&
                              iy != std::trunc(a1.y) && iy != std::trunc(b1.y);
    struct RayPair {
        CLPoint a;
        CLPoint b;
    };
    // The preferred pair leads and the four possible pairs follow as fallbacks. The repeated entry
    // is harmless, since a pair that failed once simply fails again.
    const RayPair pairs[] = {
        bFirstPoints ? RayPair{a1, b1} : RayPair{a2, b2}, {a1, b1}, {a2, b2}, {a1, b2}, {a2, b1}};
    for (const RayPair& pair : pairs) {
        const double cosine =
            CosineRule(Length(cross, pair.a), Length(cross, pair.b), Length(pair.a, pair.b));
        if (std::isfinite(cosine))
            return cosine;
    }
    // AcosDegrees turns this NaN into an angle of 0.
    return NAN;
}

void CCLAngle4Point::UpdateIntersection()
{
    // Refreshes the point alone and leaves the angle in value 0 untouched.
    m_ptCross = IntersectLines(m_ptA1, m_ptA2, m_ptB1, m_ptB2);
}

void CCLAngle4Point::UpdateAngle()
{
    // Checked first, because a segment without length has no direction. Clearing the intersection
    // also stops Draw from showing construction lines to an outdated point.
    if (Length(m_ptA1, m_ptA2) < kMinSegment || Length(m_ptB1, m_ptB2) < kMinSegment) {
        m_fValue[0] = 0.0f;
        m_ptCross = kNoCross;
        return;
    }
    UpdateIntersection();
    if (!IsValidIntersection(m_ptCross)) {
        m_fValue[0] = 0.0f;
        return;
    }
    const double cosine = IntersectionAngleCosine(m_ptCross, m_ptA1, m_ptA2, m_ptB1, m_ptB2);
    m_fValue[0] = measure::ToStored(measure::AcosDegrees(cosine));
}

void CCLAngle4Point::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    CLPoint* const points[4] = {&m_ptA1, &m_ptA2, &m_ptB1, &m_ptB2};
    measure::SerializePoints(ar, points, 4);
    // The intersection isn't in the archive. Until a later update calculates it, Draw leaves out
    // the construction lines.
    if (ar.IsLoading())
        m_ptCross = kNoCross;
}

void CCLAngle4Point::DrawConstructionLines(CDC* pDC, POINT cross, const POINT* pScreen)
{
    // Expects the screen points in the order A1, A2, B1, B2 and joins the intersection to the
    // inner two, A2 and B1.
    measure::DrawSegment(pDC, cross, pScreen[1]);
    measure::DrawSegment(pDC, cross, pScreen[2]);
}

// Four clicks place A1, A2, B1 and B2, and the fourth returns 1 with *pStep back at 0. Moves shift
// the pending point without advancing.
int CCLAngle4Point::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                                  int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    const CLPoint p = {measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    const int nStep = *pStep;
    // Also guards the array access below, which uses the step as its index.
    if (nStep < 0 || nStep > 3 || (bMoving && nStep == 0))
        return 0;
    CLPoint* const points[4] = {&m_ptA1, &m_ptA2, &m_ptB1, &m_ptB2};
    // A click or move at step n places point n (A1, A2, B1, B2).
    *points[nStep] = p;
    if (nStep == 0) {
        *pStep = 1;
        return 0;
    }
    if (!bMoving)
        *pStep = nStep == 3 ? 0 : nStep + 1;
    if (!bMoving && nStep == 3) {
        // The angle and the stored intersection are calculated only on the final click, when the
        // four points are fixed.
        UpdateAngle();
        m_label.Attach(this, measure::Offset(m_ptA1.x, 5.0f), measure::Offset(m_ptA1.y, 5.0f));
    }
    POINT screen[4];
    measure::ScreenPoints(points, 4, fZoom, nScrollX, nScrollY, screen);
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    measure::DrawSegment(pDC, screen[0], screen[1]);
    // In step 2 only B1 is known, so the second line appears from step 3 on.
    if (nStep == 3) {
        measure::DrawSegment(pDC, screen[2], screen[3]);
        if (bMoving) {
            // The preview intersects the screen points directly, so m_ptCross keeps its value
            // during the move.
            const CLPoint cross = IntersectLines(ToCLPoint(screen[0]), ToCLPoint(screen[1]),
                                                 ToCLPoint(screen[2]), ToCLPoint(screen[3]));
            if (IsValidIntersection(cross)) {
                const POINT crossScreen = {measure::SaturateToInt(cross.x),
                                           measure::SaturateToInt(cross.y)};
                DrawConstructionLines(pDC, crossScreen, screen);
            }
        }
    }
    return !bMoving && nStep == 3 ? 1 : 0;
}

int CCLAngle4Point::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[4] = {&m_ptA1, &m_ptA2, &m_ptB1, &m_ptB2};
    POINT screen[4];
    measure::ScreenPoints(points, 4, fZoom, nScrollX, nScrollY, screen);
    DrawHandles(pDC, screen, 4);
    {
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        measure::DrawSegment(pDC, screen[0], screen[1]);
        measure::DrawSegment(pDC, screen[2], screen[3]);
        // Shown only in hit mode 1 and with a valid intersection; the mark (-1, -1) must never be
        // drawn as a real point.
        if (m_nHitMode == 1 && IsValidIntersection(m_ptCross)) {
            const POINT cross =
                measure::ToScreenPoint(m_ptCross.x, m_ptCross.y, fZoom, nScrollX, nScrollY);
            DrawConstructionLines(pDC, cross, screen);
        }
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLAngle4Point::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    CLPoint* const points[4] = {&m_ptA1, &m_ptA2, &m_ptB1, &m_ptB2};
    if (measure::MoveByHitMode(*this, points, 4, x0, y0, x1, y1, fZoom))
        UpdateAngle();
    else if (m_nHitMode == 3 || m_nHitMode == 4)
        UpdateIntersection();
}

int CCLAngle4Point::HitTestRect(RECT rect, float fZoom)
{
    const CLPoint* const points[4] = {&m_ptA1, &m_ptA2, &m_ptB1, &m_ptB2};
    return measure::HitTestRectPoints(*this, rect, fZoom, points, 4);
}

int CCLAngle4Point::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[4] = {&m_ptA1, &m_ptA2, &m_ptB1, &m_ptB2};
    POINT zoomed[4];
    measure::ZoomedPoints(points, 4, fZoom, zoomed);
    // Label and handles take precedence over the lines, because the handles sit on the line ends.
    if (HitTestLabelAndHandles(x, y, fZoom, zoomed, 4))
        return 1;
    const POINT p = {x, y};
    // Only the two measured segments can be hit; the construction lines can't.
    if (measure::HitsSegment(p, zoomed[0], zoomed[1]) ||
        measure::HitsSegment(p, zoomed[2], zoomed[3]))
        return SelectBody();
    return 0;
}

void CCLAngle4Point::NextHandle(int bForward)
{
    CycleHandles(bForward, 3);
}
