// Scan conversion of lines, polygons, rectangles and ellipses.
#include "Raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace platform::gdi {

namespace {

// The infinitesimal nudges of the pixel rules, as small finite values for the curved shapes.
constexpr double kNudgeY = 1.0 / 4096;
// A shape is tested at (x + kNudgeX, y + kNudgeY) instead of the exact pixel position, so a
// boundary through a pixel falls on one definite side. The x nudge is 64 times smaller, which
// keeps the y nudge dominant where the two pull against each other.
constexpr double kNudgeX = kNudgeY / 64;

int64_t FloorDiv(int64_t a, int64_t b)
{
    // Integer division truncates toward zero, so a negative inexact quotient is one too high: -7 /
    // 2 gives -3 with a remainder, and the correction makes it -4. b must not be 0.
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// round(a / n) for n > 0, ties to the larger value.
int64_t RoundDiv(int64_t a, int64_t n)
{
    // This is floor(a / n + 1/2) in integers. RoundDiv(1, 2) is FloorDiv(4, 4) = 1 and
    // RoundDiv(-1, 2) is FloorDiv(0, 4) = 0, so both ties go up.
    return FloorDiv(2 * a + n, 2 * n);
}

void AddPixel(SpanList* list, int x, int y)
{
    // Looks at the last span alone and grows it at either end, so a line drawn leftwards merges as
    // well as one drawn rightwards. The caller has already clipped the pixel.
    if (!list->empty()) {
        Span& last = list->back();
        if (last.y == y && last.x1 == x) {
            ++last.x1;
            return;
        }
        if (last.y == y && last.x0 == x + 1) {
            --last.x0;
            return;
        }
    }
    list->push_back(Span{y, x, x + 1});
}

bool RowInside(const RECT& clip, int y)
{
    return y >= clip.top && y < clip.bottom;
}

void AddClipped(SpanList* out, const RECT& clip, int y, int x0, int x1)
{
    if (!RowInside(clip, y))
        return;
    // The interval is half-open. One that is empty, reversed or wholly outside clip ends with x0
    // >= x1 and is dropped.
    x0 = std::max<int>(x0, clip.left);
    x1 = std::min<int>(x1, clip.right);
    if (x0 < x1)
        out->push_back(Span{y, x0, x1});
}

// The step range [from, to) of a line whose coordinate along one axis is origin + i * step
// that stays inside [lo, hi).
void StepRange(int64_t origin, int step, int64_t lo, int64_t hi, int64_t* from, int64_t* to)
{
    // Only the sign of step matters; it stands for +1 or -1. The range is narrowed, never widened.
    // Going down from origin 10 into [0, 8), from becomes 3 (coordinate 7) and to becomes 11, so
    // the last step, 10, lands on 0.
    if (step > 0) {
        *from = std::max<int64_t>(*from, lo - origin);
        *to = std::min<int64_t>(*to, hi - origin);
    } else {
        *from = std::max<int64_t>(*from, origin - hi + 1);
        *to = std::min<int64_t>(*to, origin - lo + 1);
    }
}

// Unlike Span, both ends are included, so code that turns an extent into a span adds 1 to x1.
struct RowExtent {
    int x0;
    int x1; // inclusive; x0 > x1 when the row is empty
};

// Solves the ellipse equation for the half width w at the row's centre. For a 5 x 5 box at the
// origin, row 0 has dy = -0.8 and w = 1.5 around centre 2, giving pixels 1 to 3; row 2 has w =
// 2.5, giving 0 to 4. A row inside a narrow, tall box can still come out empty, so callers compare
// x0 with x1.
RowExtent EllipseRow(const RECT& box, int y)
{
    if (y < box.top || y >= box.bottom || box.right <= box.left)
        return RowExtent{1, 0};
    const double cx2 = static_cast<double>(box.left) + box.right - 1; // twice the centre
    const double cy = (static_cast<double>(box.top) + box.bottom - 1) / 2;
    const double rx = (static_cast<double>(box.right) - box.left) / 2;
    const double ry = (static_cast<double>(box.bottom) - box.top) / 2;
    const double dy = (y - cy) / ry;
    const double t = 1 - dy * dy;
    if (t < 0)
        return RowExtent{1, 0};
    const double w = rx * std::sqrt(t);
    int x0 = static_cast<int>(std::ceil(cx2 / 2 - w));
    x0 = std::max<int>(x0, box.left);
    // Mirrors x0 about the centre instead of rounding a second time: x0 + x1 equals left + right -
    // 1, which keeps the row symmetric. As x0 is at least left, x1 is at most right - 1.
    int x1 = static_cast<int>(cx2) - x0;
    return RowExtent{x0, x1};
}

// The result lies in one turn starting at 0. fmod keeps the sign of its first argument, so a
// negative remainder gets a full turn added: from 3π/2 to π/2 is -π, which becomes π.
double CounterClockwiseDelta(double from, double to)
{
    double d = std::fmod(to - from, 2 * std::numbers::pi);
    if (d < 0)
        d += 2 * std::numbers::pi;
    return d;
}

bool OnArc(const EllipseArc& arc, double cx, double cy, int x, int y)
{
    if (arc.whole)
        return true;
    // Device y grows downwards, so the y difference is reversed to make angles run
    // counter-clockwise on the screen.
    const double angle = std::atan2(cy - y, x - cx);
    // A clockwise arc is measured backwards from its start: the sweep from the pixel to the start
    // must not exceed the sweep from the end to the start. Both end angles count as on the arc.
    // Equal angles give a sweep of 0, not a full turn, which is why whole is a separate flag.
    if (arc.clockwise)
        return CounterClockwiseDelta(angle, arc.startAngle) <=
               CounterClockwiseDelta(arc.endAngle, arc.startAngle);
    return CounterClockwiseDelta(arc.startAngle, angle) <=
           CounterClockwiseDelta(arc.startAngle, arc.endAngle);
}

// Adds x0 <= x <= x1 of row y, filtered by the arc.
void AddArcRun(SpanList* out, const RECT& clip, const RECT& box, const EllipseArc& arc, int y,
               int x0, int x1)
{
    if (!RowInside(clip, y))
        return;
    x0 = std::max<int>(x0, clip.left);
    x1 = std::min<int>(x1, clip.right - 1);
    if (x0 > x1)
        return;
    if (arc.whole) {
        out->push_back(Span{y, x0, x1 + 1});
        return;
    }
    const double cx = (static_cast<double>(box.left) + box.right - 1) / 2;
    const double cy = (static_cast<double>(box.top) + box.bottom - 1) / 2;
    // An arc can cut a run into several pieces, so each pixel is tested by itself and AddPixel
    // joins neighbours again.
    for (int x = x0; x <= x1; ++x) {
        if (OnArc(arc, cx, cy, x, y))
            AddPixel(out, x, y);
    }
}

// Together with RowTo this gives the rows shared by box and clip. When they don't meet, the start
// is not below the end and the callers' loops do nothing.
int RowFrom(const RECT& box, const RECT& clip)
{
    return std::max<int>(box.top, clip.top);
}

int RowTo(const RECT& box, const RECT& clip)
{
    return std::min<int>(box.bottom, clip.bottom);
}

} // namespace

void CoverageBuilder::Add(int y, int x0, int x1)
{
    if (x0 < x1)
        m_spans.push_back(Span{y, x0, x1});
}

SpanList CoverageBuilder::Finish()
{
    // Sorting by row and then by x0 means a span can overlap or touch no output span but the last
    // one, so a single pass is enough. Touching spans merge too: [2, 5) and [5, 8) become [2, 8).
    std::sort(m_spans.begin(), m_spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    SpanList out;
    for (const Span& s : m_spans) {
        if (!out.empty() && out.back().y == s.y && s.x0 <= out.back().x1)
            out.back().x1 = std::max(out.back().x1, s.x1);
        else
            out.push_back(s);
    }
    // Leaves the builder empty, ready to collect another shape.
    m_spans.clear();
    return out;
}

// The result points into a static table that the caller doesn't own. The table is indexed by
// penStyle - PS_DASH, so its order must follow the consecutive values of the PS_ constants.
const DashPattern* DashPatternFor(int penStyle)
{
    static const DashPattern kPatterns[] = {
        // PS_DASH: 18 on, 6 off
        {24, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        // PS_DOT: 3 on, 3 off
        {6, {1, 1, 1, 0, 0, 0}},
        // PS_DASHDOT: 9 on, 6 off, 3 on, 6 off
        {24, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        // PS_DASHDOTDOT: 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
        {24, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0}},
    };
    if (penStyle >= PS_DASH && penStyle <= PS_DASHDOTDOT)
        return &kPatterns[penStyle - PS_DASH];
    return nullptr;
}

// Steps one pixel at a time along the longer axis and rounds the other coordinate. From (0,0) to
// (4,2), n is 4 and the pixels are (0,0), (1,1), (2,1) and (3,2). Coordinates are widened to 64
// bits before subtracting, so distant end points don't overflow.
int RasterizeThinLine(POINT a, POINT b, const RECT& clip, const DashPattern* dash, int dashOffset,
                      SpanList* on, SpanList* off)
{
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    if (n == 0)
        return 0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Steps outside clip on the long axis are skipped up front; the short axis is checked per
    // pixel. i still counts from a, so clipping shifts neither the rounding nor the dash phase.
    int64_t from = 0, to = n;
    if (xMajor)
        StepRange(a.x, dx > 0 ? 1 : -1, clip.left, clip.right, &from, &to);
    else
        StepRange(a.y, dy > 0 ? 1 : -1, clip.top, clip.bottom, &from, &to);
    const int64_t period = dash ? dash->period : 1;
    for (int64_t i = from; i < to; ++i) {
        int64_t x, y;
        if (xMajor) {
            x = a.x + (dx > 0 ? i : -i);
            y = a.y + RoundDiv(i * dy, n);
        } else {
            y = a.y + (dy > 0 ? i : -i);
            x = a.x + RoundDiv(i * dx, n);
        }
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom)
            continue;
        bool isOn = true;
        if (dash) {
            // dashOffset must not be negative, because % would then be able to give a negative
            // index.
            int64_t phase = (static_cast<int64_t>(dashOffset) + i) % period;
            isOn = dash->on[phase];
        }
        if (isOn)
            AddPixel(on, static_cast<int>(x), static_cast<int>(y));
        else if (off)
            AddPixel(off, static_cast<int>(x), static_cast<int>(y));
    }
    // The count ignores clipping, so adding it to dashOffset continues the pattern on a following
    // segment.
    return static_cast<int>(std::min<int64_t>(n, std::numeric_limits<int>::max()));
}

namespace {

// Starts reversed, so it is empty until the first Unite, which then sets both ends. Unite also
// fills any gap between its intervals; that suits a wide segment, a convex shape that meets a row
// in one piece.
struct Range {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    bool Empty() const { return lo > hi; }
    void Unite(double a, double b)
    {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
};

// x range of the disc around (cx, cy) on row y.
void DiscRow(double cx, double cy, double r, double y, Range* out)
{
    const double d = y - cy;
    if (std::fabs(d) > r)
        return;
    const double half = std::sqrt(r * r - d * d);
    out->Unite(cx - half, cx + half);
}

// x range on row y of the points whose projection falls on the segment and whose distance
// from its line is at most r.
void BandRow(double ax, double ay, double bx, double by, double r, double y, Range* out)
{
    const double dx = bx - ax, dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    const double len = std::sqrt(len2);
    double lo = -std::numeric_limits<double>::infinity();
    double hi = std::numeric_limits<double>::infinity();
    const double ry = y - ay;
    // 0 <= ((x - ax) dx + ry dy) <= len2
    if (dx != 0) {
        // Dividing by a negative dx swaps the bounds, hence the min and max. When dx is 0 the
        // condition doesn't depend on x and either rejects the row or leaves it unlimited.
        double u = (-ry * dy) / dx, v = (len2 - ry * dy) / dx;
        lo = std::max(lo, ax + std::min(u, v));
        hi = std::min(hi, ax + std::max(u, v));
    } else if (ry * dy < 0 || ry * dy > len2) {
        return;
    }
    // |(x - ax) dy - ry dx| <= r len
    if (dy != 0) {
        // Both sides are kept multiplied by the segment's length. For a horizontal segment x drops
        // out, leaving a test of the row's distance alone.
        double u = (ry * dx - r * len) / dy, v = (ry * dx + r * len) / dy;
        lo = std::max(lo, ax + std::min(u, v));
        hi = std::min(hi, ax + std::max(u, v));
    } else if (std::fabs(ry * dx) > r * len) {
        return;
    }
    if (lo <= hi)
        out->Unite(lo, hi);
}

} // namespace

// Treats the segment as two end discs plus the band between them and unites their x ranges row by
// row. The row limits are generous; a row that meets nothing is left with an empty range.
void RasterizeWideSegment(double ax, double ay, double bx, double by, double radius,
                          const RECT& clip, CoverageBuilder* out)
{
    const double top = std::min(ay, by) - radius;
    const double bottom = std::max(ay, by) + radius;
    const int y0 = std::max<int>(clip.top, static_cast<int>(std::floor(top - kNudgeY)));
    const int y1 = std::min<int>(clip.bottom - 1, static_cast<int>(std::ceil(bottom)));
    const bool point = ax == bx && ay == by;
    for (int y = y0; y <= y1; ++y) {
        const double sy = y + kNudgeY;
        Range range;
        DiscRow(ax, ay, radius, sy, &range);
        // A single point needs just its disc. BandRow requires a segment with length: with dx and
        // dy both 0 neither condition would limit x.
        if (!point) {
            DiscRow(bx, by, radius, sy, &range);
            BandRow(ax, ay, bx, by, radius, sy, &range);
        }
        if (range.Empty())
            continue;
        // Moving the range by -kNudgeX is the same as testing at x + kNudgeX, so a boundary
        // exactly on a pixel takes it in on the left and leaves it out on the right. A disc of
        // radius 1 at (0,0) covers -1 and 0 on row 0, but not 1. A range without pixels reaches
        // Add reversed or empty and is dropped.
        const double lo = std::max<double>(range.lo - kNudgeX, clip.left);
        const double hi = std::min<double>(range.hi - kNudgeX, clip.right - 1);
        const int x0 = static_cast<int>(std::ceil(lo));
        const int x1 = static_cast<int>(std::floor(hi));
        out->Add(y, x0, x1 + 1);
    }
}

std::vector<Intervals> PolygonRows(const POINT* points, size_t count, int mode, int top, int bottom)
{
    // Edges are stored running downwards; dir remembers the original direction for the winding
    // count.
    struct Edge {
        int64_t x1, y1, x2, y2; // y1 < y2
        int dir;
    };
    std::vector<Edge> edges;
    for (size_t i = 0; i < count; ++i) {
        const POINT& p = points[i];
        const POINT& q = points[(i + 1) % count];
        // Horizontal edges add no crossing; the edges beside them already bound the rows.
        if (p.y == q.y)
            continue;
        if (p.y < q.y)
            edges.push_back(Edge{p.x, p.y, q.x, q.y, 1});
        else
            edges.push_back(Edge{q.x, q.y, p.x, p.y, -1});
    }
    std::vector<Intervals> rows(static_cast<size_t>(std::max(0, bottom - top)));
    std::vector<std::pair<int64_t, int>> crossings;
    for (int y = top; y < bottom; ++y) {
        crossings.clear();
        for (const Edge& e : edges) {
            // The upper end belongs to the edge and the lower end does not, so a vertex where two
            // edges continue downwards is counted once and each row of the closed outline has an
            // even number of crossings.
            if (y < e.y1 || y >= e.y2)
                continue;
            const int64_t den = e.y2 - e.y1;
            const int64_t num = e.x1 * den + (y - e.y1) * (e.x2 - e.x1);
            // The first pixel to the right of the crossing: x + d > X + e * k with the
            // infinitesimals of the inclusion rule.
            int64_t threshold = FloorDiv(num, den) + 1;
            // An exact hit on a pixel depends on the slope: a vertical edge, or one running left
            // as it goes down, has that pixel on its right; one running right does not. For (0,0)
            // to (4,8), row 1 crosses at 0.5 and gives 1, and row 2 crosses exactly at 1 and gives
            // 2.
            if (num % den == 0 && e.x2 - e.x1 <= 0)
                threshold = num / den;
            crossings.emplace_back(threshold, e.dir);
        }
        std::sort(crossings.begin(), crossings.end());
        Intervals& row = rows[static_cast<size_t>(y - top)];
        int winding = 0;
        for (size_t k = 0; k + 1 < crossings.size(); ++k) {
            // WINDING sums edge directions; any other mode counts crossings and fills after the
            // odd ones. The count is updated before empty intervals are skipped, so crossings with
            // equal thresholds still take effect.
            winding += mode == WINDING ? crossings[k].second : 1;
            const bool inside = mode == WINDING ? winding != 0 : (winding & 1) != 0;
            const int64_t x0 = crossings[k].first, x1 = crossings[k + 1].first;
            if (!inside || x0 >= x1)
                continue;
            // Thresholds are 64-bit; limiting them to half the int range makes the casts exact and
            // leaves room for later arithmetic.
            const int lo = static_cast<int>(std::clamp<int64_t>(x0, INT32_MIN / 2, INT32_MAX / 2));
            const int hi = static_cast<int>(std::clamp<int64_t>(x1, INT32_MIN / 2, INT32_MAX / 2));
            // Under WINDING an inner edge can split a filled stretch; touching pieces are joined
            // again here.
            if (!row.empty() && row.back().x1 >= lo)
                row.back().x1 = std::max(row.back().x1, hi);
            else
                row.push_back(Interval{lo, hi});
        }
    }
    return rows;
}

void FillPolygon(const POINT* points, size_t count, int mode, const RECT& clip, SpanList* out)
{
    if (count < 2)
        return;
    LONG minY = points[0].y, maxY = points[0].y;
    for (size_t i = 1; i < count; ++i) {
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    // Rows are cut to clip before any crossing is computed. maxY itself is left out, matching the
    // half-open edges, so a flat polygon returns early.
    const int top = std::max<int>(minY, clip.top);
    const int bottom = std::min<int>(maxY, clip.bottom);
    if (top >= bottom)
        return;
    std::vector<Intervals> rows = PolygonRows(points, count, mode, top, bottom);
    for (size_t i = 0; i < rows.size(); ++i) {
        for (const Interval& iv : rows[i])
            AddClipped(out, clip, top + static_cast<int>(i), iv.x0, iv.x1);
    }
}

void EllipseFill(const RECT& box, const RECT& clip, SpanList* out)
{
    for (int y = RowFrom(box, clip); y < RowTo(box, clip); ++y) {
        RowExtent e = EllipseRow(box, y);
        if (e.x0 <= e.x1)
            AddClipped(out, clip, y, e.x0, e.x1 + 1);
    }
}

void EllipseOutline(const RECT& box, const RECT& clip, const EllipseArc& arc, SpanList* out)
{
    for (int y = RowFrom(box, clip); y < RowTo(box, clip); ++y) {
        RowExtent e = EllipseRow(box, y);
        if (e.x0 > e.x1)
            continue;
        // A pixel is on the outline when at least one of its four neighbours is uncovered. In a 5
        // x 5 ellipse, row 1 spans 0 to 4 and row 0 spans 1 to 3, so the inside of row 1 is 1 to 3
        // and its outline is 0 and 4. Row 0 has nothing above it and is outline throughout.
        RowExtent up = EllipseRow(box, y - 1), down = EllipseRow(box, y + 1);
        // Interior pixels have all four neighbours covered.
        int in0 = std::max({e.x0 + 1, up.x0, down.x0});
        int in1 = std::min({e.x1 - 1, up.x1, down.x1});
        if (up.x0 > up.x1 || down.x0 > down.x1 || in0 > in1) {
            AddArcRun(out, clip, box, arc, y, e.x0, e.x1);
            continue;
        }
        AddArcRun(out, clip, box, arc, y, e.x0, in0 - 1);
        AddArcRun(out, clip, box, arc, y, in1 + 1, e.x1);
    }
}

void EllipseInterior(const RECT& box, const RECT& clip, SpanList* out)
{
    for (int y = RowFrom(box, clip); y < RowTo(box, clip); ++y) {
        RowExtent e = EllipseRow(box, y), up = EllipseRow(box, y - 1),
                  down = EllipseRow(box, y + 1);
        if (e.x0 > e.x1 || up.x0 > up.x1 || down.x0 > down.x1)
            continue;
        // These bounds must stay the same as in EllipseOutline: with a whole arc the two functions
        // then split EllipseFill's pixels without gap or overlap.
        int in0 = std::max({e.x0 + 1, up.x0, down.x0});
        int in1 = std::min({e.x1 - 1, up.x1, down.x1});
        if (in0 <= in1)
            AddClipped(out, clip, y, in0, in1 + 1);
    }
}

void EllipseRing(const RECT& outer, const RECT& inner, const RECT& clip, const EllipseArc& arc,
                 SpanList* out)
{
    for (int y = RowFrom(outer, clip); y < RowTo(outer, clip); ++y) {
        RowExtent e = EllipseRow(outer, y);
        if (e.x0 > e.x1)
            continue;
        RowExtent in = EllipseRow(inner, y);
        // Above and below the inner ellipse, or when a wide pen leaves no inner box, the whole
        // outer row belongs to the ring. Arc angles are measured from the centre of outer.
        if (in.x0 > in.x1) {
            AddArcRun(out, clip, outer, arc, y, e.x0, e.x1);
            continue;
        }
        AddArcRun(out, clip, outer, arc, y, e.x0, in.x0 - 1);
        AddArcRun(out, clip, outer, arc, y, in.x1 + 1, e.x1);
    }
}

void RectFill(const RECT& box, const RECT& clip, SpanList* out)
{
    for (int y = RowFrom(box, clip); y < RowTo(box, clip); ++y)
        AddClipped(out, clip, y, box.left, box.right);
}

void RectRing(const RECT& outer, const RECT& inner, const RECT& clip, SpanList* out)
{
    // When the pen is wider than the box, inner is reversed and the left and right strips would
    // overlap, so the frame is then filled as a solid box.
    const bool hollow = inner.right > inner.left && inner.bottom > inner.top;
    for (int y = RowFrom(outer, clip); y < RowTo(outer, clip); ++y) {
        if (!hollow || y < inner.top || y >= inner.bottom) {
            AddClipped(out, clip, y, outer.left, outer.right);
            continue;
        }
        AddClipped(out, clip, y, outer.left, inner.left);
        AddClipped(out, clip, y, inner.right, outer.right);
    }
}

RECT OutlineOuterBox(const RECT& box, int width, bool insideFrame)
{
    if (insideFrame)
        return box;
    // The box grows by width - 1 in each direction, with the odd pixel of an even width going to
    // the left and top. For [10, 20), width 3 gives [9, 21) and width 2 gives [9, 20).
    return RECT{box.left - width / 2, box.top - width / 2, box.right + (width - 1) / 2,
                box.bottom + (width - 1) / 2};
}

RECT OutlineInnerBox(const RECT& box, int width, bool insideFrame)
{
    RECT outer = OutlineOuterBox(box, width, insideFrame);
    // Continuing with [10, 20) and width 3, the inner box is [12, 18), leaving three pixels on
    // each side. A wide pen can make the result empty or reversed; RectRing and EllipseRow both
    // accept that.
    return RECT{outer.left + width, outer.top + width, outer.right - width, outer.bottom - width};
}

} // namespace platform::gdi
