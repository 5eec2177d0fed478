// CCLParallel: parallel lines and the distance between them.
#include "CCLParallel.h"

#include "CLObjectType.h"
#include "MeasureMath.h"
#include "ObjectDrawing.h"

#include <algorithm>
#include <cmath>

namespace {

// How far from a line, across it, a click still hits it (screen pixels, strict).
constexpr double kLineTolerance = 5.0;

// Subtracts in double before squaring, so the squares of large float coordinates cannot overflow.
// It returns the square, which lets LineDistance take a root only where it needs one: (0,0) and
// (3,4) give 25.
double SquaredLength(CLPoint a, CLPoint b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Half of a - b, truncated toward zero, kept in the int range.
int HalfDifference(LONG a, LONG b)
{
    // The difference of two LONGs can need 33 bits, so it is taken in 64 bits; once halved it fits
    // an int again. Truncation toward zero keeps the two directions mirrored: 5 gives 2 and -5
    // gives -2.
    return static_cast<int>((static_cast<int64_t>(a) - b) / 2);
}

// Whether p lies within the tolerance across the line through origin along the unit vector
// (ux, uy), with its projection along the line between lo and hi (inclusive).
bool NearLine(POINT p, POINT origin, double ux, double uy, double lo, double hi)
{
    const double px = static_cast<double>(p.x) - origin.x;
    const double py = static_cast<double>(p.y) - origin.y;
    // The cross product with a unit vector is the distance across the line and the dot product is
    // the position along it, so both are pixels only if (ux, uy) has length 1. With direction
    // (1,0), an offset of (10,4) gives across 4 and along 10.
    const double across = std::fabs(px * uy - py * ux);
    const double along = px * ux + py * uy;
    return across < kLineTolerance && along >= lo && along <= hi;
}

} // namespace

IMPLEMENT_SERIAL(CCLParallel, CCLObject, 1)

CCLParallel::CCLParallel() : m_ptEnd{0.0f, 0.0f}, m_ptStart{0.0f, 0.0f}, m_ptThrough{0.0f, 0.0f}
{
    m_nType = CL_PARALLEL;
    m_bDragging = 0;
}

CCLParallel::CCLParallel(const CCLParallel& src)
    : CCLObject(src), m_ptEnd(src.m_ptEnd), m_ptStart(src.m_ptStart), m_ptThrough(src.m_ptThrough)
{}

CCLParallel& CCLParallel::operator=(const CCLParallel& src)
{
    CCLObject::operator=(src);
    m_ptEnd = src.m_ptEnd;
    m_ptStart = src.m_ptStart;
    m_ptThrough = src.m_ptThrough;
    return *this;
}

CCLParallel::~CCLParallel() = default;

// Distance of t from the infinite line through s and e, by the law of cosines: c is the cosine of
// the angle at e, and the distance is |et| times its sine. For s (0,0), e (4,0), t (1,3): m = 18,
// d = 16, c = 24 / 33.94 = 0.707, sine2 = 0.5, and the root of 9 is 3.
float CCLParallel::LineDistance(CLPoint s, CLPoint e, CLPoint t)
{
    // Three points on one horizontal or vertical line give an exact 0, with no rounding residue
    // from the cosine.
    if ((s.y == e.y && e.y == t.y) || (s.x == e.x && e.x == t.x))
        return 0.0f;
    const double m = SquaredLength(e, t);
    const double d = SquaredLength(e, s);
    // If e coincides with t or with s, the angle at e is undefined and the cosine would divide by
    // zero.
    if (m == 0.0 || d == 0.0)
        return 0.0f;
    const double c = (d + m - SquaredLength(s, t)) / (2.0 * std::sqrt(m) * std::sqrt(d));
    // Rounding can push the cosine just past 1 for a point on the line.
    const double sine2 = std::max(0.0, 1.0 - c * c);
    return measure::ToStored(std::sqrt(m * sine2));
}

// Builds the second line centred on t, parallel to s-e and of about its length, by adding half the
// vector each way. For s (0,0), e (10,4), t (20,20) the ends are (15,18) and (25,22). pEnds must
// have room for two points.
void CCLParallel::SecondLine(POINT s, POINT e, POINT t, POINT* pEnds)
{
    pEnds[0] = POINT{measure::AddSaturated(t.x, HalfDifference(s.x, e.x)),
                     measure::AddSaturated(t.y, HalfDifference(s.y, e.y))};
    pEnds[1] = POINT{measure::AddSaturated(t.x, HalfDifference(e.x, s.x)),
                     measure::AddSaturated(t.y, HalfDifference(e.y, s.y))};
}

void CCLParallel::UpdateDistance()
{
    m_fValue[7] = LineDistance(m_ptStart, m_ptEnd, m_ptThrough);
}

void CCLParallel::Serialize(CArchive& ar)
{
    CCLObject::Serialize(ar);
    // The archive order is end, start, through, unlike the start, end, through order used for
    // drawing and hit tests. Changing it would swap points in stored data.
    CLPoint* const points[3] = {&m_ptEnd, &m_ptStart, &m_ptThrough};
    measure::SerializePoints(ar, points, 3);
}

// pScreen holds S, E, T.
void CCLParallel::DrawLines(CDC* pDC, const POINT* pScreen)
{
    measure::DrawSegment(pDC, pScreen[0], pScreen[1]);
    POINT ends[2];
    SecondLine(pScreen[0], pScreen[1], pScreen[2], ends);
    measure::DrawSegment(pDC, ends[0], ends[1]);
}

// The step held by the caller says which point comes next: 0 start, 1 end, 2 through. Clicks
// advance it, moves only preview, and 1 is returned only by the click that completes the object.
int CCLParallel::CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom,
                               int nScrollX, int nScrollY)
{
    m_bDragging = 0;
    const CLPoint p = {measure::ToImage(x, fZoom), measure::ToImage(y, fZoom)};
    const int nStep = *pStep;
    if (nStep == 0) {
        if (!bMoving) {
            m_ptStart = p;
            *pStep = 1;
        }
        return 0;
    }
    if (nStep != 1 && nStep != 2)
        return 0;
    // Moves write into the member as well, so the preview below draws from the same points a click
    // would fix.
    if (nStep == 1)
        m_ptEnd = p;
    else
        m_ptThrough = p;
    if (!bMoving && nStep == 2) {
        *pStep = 0;
        UpdateDistance();
        m_label.Attach(this, measure::Offset(m_ptStart.x, 5.0f),
                       measure::Offset(m_ptStart.y, 5.0f));
        return 1;
    }
    // nStep keeps its old value, so the click that fixes the end still draws just the first
    // segment; the through point has not been set for this object yet.
    if (!bMoving)
        *pStep = 2;
    const CLPoint* const points[3] = {&m_ptStart, &m_ptEnd, &m_ptThrough};
    POINT screen[3];
    measure::ScreenPoints(points, 3, fZoom, nScrollX, nScrollY, screen);
    measure::ScopedPen pen(pDC, m_nPenStyle, m_nPenWidth, m_crColor);
    if (nStep == 1)
        measure::DrawSegment(pDC, screen[0], screen[1]);
    else
        DrawLines(pDC, screen);
    return 0;
}

int CCLParallel::Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[3] = {&m_ptStart, &m_ptEnd, &m_ptThrough};
    POINT screen[3];
    measure::ScreenPoints(points, 3, fZoom, nScrollX, nScrollY, screen);
    DrawHandles(pDC, screen, 3);
    {
        // The inner block ends the pen's lifetime before DrawLabel runs.
        measure::ScopedPen pen(pDC, m_nPenStyle, ShapePenWidth(), ShapeColor());
        DrawLines(pDC, screen);
    }
    return DrawLabel(pDC, fZoom, nScrollX, nScrollY);
}

void CCLParallel::MoveHitPart(int x0, int y0, int x1, int y1, float fZoom)
{
    CLPoint* const points[3] = {&m_ptStart, &m_ptEnd, &m_ptThrough};
    if (measure::MoveByHitMode(*this, points, 3, x0, y0, x1, y1, fZoom))
        UpdateDistance();
}

int CCLParallel::HitTestRect(RECT rect, float fZoom)
{
    // Only the four line ends and the through point are tested, so a rectangle that crosses a line
    // between them does not select the object.
    const CLPoint* const points[3] = {&m_ptStart, &m_ptEnd, &m_ptThrough};
    POINT zoomed[3];
    measure::ZoomedPoints(points, 3, fZoom, zoomed);
    POINT ends[2];
    SecondLine(zoomed[0], zoomed[1], zoomed[2], ends);
    const POINT tested[5] = {zoomed[1], zoomed[0], ends[0], ends[1], zoomed[2]};
    for (const POINT& pt : tested) {
        if (measure::RectContains(rect, pt))
            return SelectAll();
    }
    return 0;
}

int CCLParallel::HitTest(int x, int y, float fZoom)
{
    if (!m_bVisible)
        return 0;
    const CLPoint* const points[3] = {&m_ptStart, &m_ptEnd, &m_ptThrough};
    POINT zoomed[3];
    measure::ZoomedPoints(points, 3, fZoom, zoomed);
    if (HitTestLabelAndHandles(x, y, fZoom, zoomed, 3))
        return 1;
    const POINT s = zoomed[0];
    const POINT e = zoomed[1];
    const double length = measure::IntDistance(s, e);
    // Without a length there is no direction, and the divisions below would be by zero.
    if (length == 0.0)
        return 0;
    const double ux = (static_cast<double>(s.x) - e.x) / length;
    const double uy = (static_cast<double>(s.y) - e.y) / length;
    const POINT p = {x, y};
    // The first line is measured from e, so its span is 0 to length; the second is centred on the
    // through point, so its span is half the length to each side. With length 10, that is -5 to 5.
    if (NearLine(p, e, ux, uy, 0.0, length) ||
        NearLine(p, zoomed[2], ux, uy, -length / 2.0, length / 2.0))
        return SelectBody();
    return 0;
}

void CCLParallel::NextHandle(int bForward)
{
    CycleHandles(bForward, 3);
}
