// Banded regions and their set operations.
#include "Region.h"

#include <algorithm>

namespace platform::gdi {

namespace {

// Does set arithmetic on pixel areas by sweeping over edges, first in y and then in x. Combine
// cuts the plane at the band edges of both operands, finds the band each operand has in a slab,
// and lets CombineIntervals do the same along x. Results pass through Append, which merges equal
// neighbours and drops empty rows. That normal form is what the binary searches, the bounds, the
// kind and the equality test rely on, so code that builds bands must keep it.
bool Member(int mode, bool inA, bool inB)
{
    switch (mode) {
    case RGN_AND:
        return inA && inB;
    case RGN_OR:
        return inA || inB;
    case RGN_XOR:
        return inA != inB;
    case RGN_DIFF:
        return inA && !inB;
    default:
        return false;
    }
}

// Whether x lies in the intervals, advancing *cursor past intervals that end at or before x
// (x only grows between calls).
bool InsideAt(const Intervals& spans, size_t* cursor, int x)
{
    while (*cursor < spans.size() && spans[*cursor].x1 <= x)
        ++*cursor;
    return *cursor < spans.size() && spans[*cursor].x0 <= x;
}

} // namespace

Intervals CombineIntervals(const Intervals& a, const Intervals& b, int mode)
{
    std::vector<int> xs;
    xs.reserve(2 * (a.size() + b.size()));
    for (const Interval& i : a) {
        xs.push_back(i.x0);
        xs.push_back(i.x1);
    }
    for (const Interval& i : b) {
        xs.push_back(i.x0);
        xs.push_back(i.x1);
    }
    // Sorted, distinct edges split the line into pieces within which membership in a and b cannot
    // change, so testing the left end of a piece decides all of it.
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    Intervals out;
    size_t ia = 0, ib = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        const int x = xs[k];
        // Each operand has its own cursor, which only moves forward as x grows, so the sweep
        // passes over each list once. For [0,10) and [5,15) the edges are 0, 5, 10, 15, and
        // RGN_XOR keeps [0,5) and [10,15).
        if (!Member(mode, InsideAt(a, &ia, x), InsideAt(b, &ib, x)))
            continue;
        // A kept piece that starts where the last one ended extends it, so intervals in the result
        // do not touch: RGN_OR of the same two gives the single interval [0,15).
        if (!out.empty() && out.back().x1 == x)
            out.back().x1 = xs[k + 1];
        else
            out.push_back(Interval{x, xs[k + 1]});
    }
    return out;
}

Region Region::FromRect(int left, int top, int right, int bottom)
{
    Region r;
    if (right > left && bottom > top)
        r.m_bands.push_back(Band{top, bottom, Intervals{Interval{left, right}}});
    return r;
}

Region Region::FromRows(int top, const std::vector<Intervals>& rows)
{
    Region r;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].empty()) {
            const int y = top + static_cast<int>(i);
            r.Append(y, y + 1, rows[i]);
        }
    }
    return r;
}

// Adds rows below those already stored. Callers go from top to bottom, because a band is compared
// with the last one only and no sorting follows.
void Region::Append(int top, int bottom, Intervals spans)
{
    if (spans.empty() || bottom <= top)
        return;
    if (!m_bands.empty() && m_bands.back().bottom == top && m_bands.back().spans == spans) {
        m_bands.back().bottom = bottom;
        return;
    }
    m_bands.push_back(Band{top, bottom, std::move(spans)});
}

Region Region::Combine(const Region& a, const Region& b, int mode)
{
    std::vector<int> ys;
    ys.reserve(2 * (a.m_bands.size() + b.m_bands.size()));
    for (const Band& band : a.m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    for (const Band& band : b.m_bands) {
        ys.push_back(band.top);
        ys.push_back(band.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    static const Intervals kNone;
    Region out;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        // Both operands' band edges are in ys, so the band found at the first row of a slab covers
        // the whole slab.
        const Band* ba = a.BandAt(ys[k]);
        const Band* bb = b.BandAt(ys[k]);
        if (!ba && !bb)
            continue;
        out.Append(ys[k], ys[k + 1],
                   CombineIntervals(ba ? ba->spans : kNone, bb ? bb->spans : kNone, mode));
    }
    return out;
}

RECT Region::Bounds() const
{
    if (m_bands.empty())
        return RECT{0, 0, 0, 0};
    // The first and last band give top and bottom, but left and right need a pass over the bands.
    // front() and back() are valid on spans because Append and FromRect store no band without
    // intervals.
    RECT r{m_bands.front().spans.front().x0, m_bands.front().top, m_bands.front().spans.back().x1,
           m_bands.back().bottom};
    for (const Band& band : m_bands) {
        r.left = std::min<LONG>(r.left, band.spans.front().x0);
        r.right = std::max<LONG>(r.right, band.spans.back().x1);
    }
    return r;
}

int Region::Kind() const
{
    if (m_bands.empty())
        return NULLREGION;
    if (m_bands.size() == 1 && m_bands.front().spans.size() == 1)
        return SIMPLEREGION;
    return COMPLEXREGION;
}

const Region::Band* Region::BandAt(int y) const
{
    // Finds the first band that ends below y, then checks that it has started. With bands [0,5)
    // and [8,10), row 6 finds the second band, whose top 8 is past 6, so the result is nullptr.
    auto it = std::upper_bound(m_bands.begin(), m_bands.end(), y,
                               [](int value, const Band& band) { return value < band.bottom; });
    if (it == m_bands.end() || it->top > y)
        return nullptr;
    return &*it;
}

bool Region::Contains(int x, int y) const
{
    const Band* band = BandAt(y);
    if (!band)
        return false;
    auto it = std::upper_bound(band->spans.begin(), band->spans.end(), x,
                               [](int value, const Interval& i) { return value < i.x1; });
    return it != band->spans.end() && it->x0 <= x;
}

bool Region::Intersects(const RECT& r) const
{
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    for (const Band& band : m_bands) {
        // Edges are half-open, so a band or interval that merely touches r does not count.
        if (band.bottom <= r.top || band.top >= r.bottom)
            continue;
        for (const Interval& i : band.spans) {
            if (i.x1 > r.left && i.x0 < r.right)
                return true;
        }
    }
    return false;
}

void Region::Offset(int dx, int dy)
{
    // Shifting everything by the same amount keeps order, gaps and merges intact, so the bands
    // need no rebuilding.
    for (Band& band : m_bands) {
        band.top += dy;
        band.bottom += dy;
        for (Interval& i : band.spans) {
            i.x0 += dx;
            i.x1 += dx;
        }
    }
}

bool Region::operator==(const Region& o) const
{
    // Comparing storage is enough because equal pixel sets are stored as equal bands.
    if (m_bands.size() != o.m_bands.size())
        return false;
    for (size_t i = 0; i < m_bands.size(); ++i) {
        const Band& a = m_bands[i];
        const Band& b = o.m_bands[i];
        if (a.top != b.top || a.bottom != b.bottom || a.spans != b.spans)
            return false;
    }
    return true;
}

} // namespace platform::gdi
