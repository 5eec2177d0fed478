// The boundary length, the boundary pixels and the smallest enclosing circle of labelled groups.
#include "CountAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tallykit {

namespace {

// The square root of 0.5, the segment between the midpoints of two adjacent sides of a unit
// window.
constexpr double kHalfDiagonal = 0.70710678118654752;
constexpr double kDiagonal = 1.4142135623730951;

// The contour length that the 2 x 2 window of pixel centres a b / c d holds (each non-zero when
// inside): one or three inside cut a corner, two side by side cross straight, two diagonal
// ones (joined, by 8-connectivity) cut both free corners.
double WindowLength(bool a, bool b, bool c, bool d)
{
    const int inside =
        static_cast<int>(a) + static_cast<int>(b) + static_cast<int>(c) + static_cast<int>(d);
    if (inside == 0 || inside == 4)
        return 0.0;
    if (inside != 2)
        return kHalfDiagonal;
    // With exactly two inside, a equals d only for a diagonal pair: a and d inside gives 1.414,
    // while a and b inside makes a and d differ and gives 1.
    return a == d ? kDiagonal : 1.0;
}

} // namespace

// Each window adds its piece to the one group it touches. A lone pixel appears in four windows
// with one inside, 4 x 0.707 = 2.83; a 2 x 2 block has four such corners, four straight sides and
// a full middle, 2.83 + 4 + 0 = 6.83.
std::vector<double> GroupPerimeters(const std::vector<int32_t>& labels, int width, int height,
                                    int groups)
{
    std::vector<double> perimeters(static_cast<size_t>(groups), 0.0);
    // Reading 0 outside the picture closes the contour of groups that touch its border; for the
    // same reason the loops run up to and including width and height.
    const auto at = [&](int x, int y) -> int32_t {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return labels[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
    };
    // Every window of centres holds at most one group: any two pixels in it touch.
    for (int y = 0; y <= height; ++y) {
        for (int x = 0; x <= width; ++x) {
            const int32_t a = at(x - 1, y - 1);
            const int32_t b = at(x, y - 1);
            const int32_t c = at(x - 1, y);
            const int32_t d = at(x, y);
            const int32_t group = std::max(std::max(a, b), std::max(c, d));
            if (group == 0)
                continue;
            perimeters[static_cast<size_t>(group - 1)] +=
                WindowLength(a != 0, b != 0, c != 0, d != 0);
        }
    }
    return perimeters;
}

GroupBoundaries CollectBoundaries(const std::vector<int32_t>& labels, int width, int height,
                                  int groups)
{
    const size_t w = static_cast<size_t>(width);
    // The border tests must come first: they short-circuit the neighbour reads, which would
    // otherwise leave the array or wrap into the next row.
    const auto onBoundary = [&](int x, int y, int32_t label) {
        const size_t i = static_cast<size_t>(y) * w + x;
        return x == 0 || y == 0 || x == width - 1 || y == height - 1 || labels[i - 1] != label ||
               labels[i + 1] != label || labels[i - w] != label || labels[i + w] != label;
    };
    // A counting sort by label: this pass counts, the next loop sums the counts into offsets, and
    // a second pass places the pixels.
    std::vector<size_t> counts(static_cast<size_t>(groups) + 1, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int32_t label = labels[static_cast<size_t>(y) * w + x];
            if (label != 0 && onBoundary(x, y, label))
                ++counts[static_cast<size_t>(label)];
        }
    GroupBoundaries out;
    out.offsets.assign(static_cast<size_t>(groups) + 1, 0);
    for (int k = 1; k <= groups; ++k)
        out.offsets[static_cast<size_t>(k)] =
            out.offsets[static_cast<size_t>(k) - 1] + counts[static_cast<size_t>(k)];
    out.points.resize(2 * out.offsets.back());
    // The next free slot of each group, counted in pairs. Counts of 3 and 2 give offsets 0, 3, 5,
    // ten values in points, and slots starting at 0 and 3. The second pass must use the same test
    // as the first, or a group would run into its neighbour's range.
    std::vector<size_t> next(out.offsets.begin(), out.offsets.end() - 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int32_t label = labels[static_cast<size_t>(y) * w + x];
            if (label == 0 || !onBoundary(x, y, label))
                continue;
            const size_t at = next[static_cast<size_t>(label) - 1]++;
            out.points[2 * at] = x;
            out.points[2 * at + 1] = y;
        }
    return out;
}

namespace {

struct Point {
    double x;
    double y;
};

bool Holds(const Circle& c, const Point& p)
{
    // The slack lets points that define the circle count as held despite rounding.
    return std::hypot(p.x - c.x, p.y - c.y) <= c.radius + 1e-7;
}

Circle FromTwo(const Point& a, const Point& b)
{
    return Circle{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, std::hypot(a.x - b.x, a.y - b.y) / 2.0};
}

// The circle through three points; for (nearly) collinear ones the circle over the farthest
// pair, which then holds the third.
Circle FromThree(const Point& a, const Point& b, const Point& c)
{
    const double bx = b.x - a.x;
    const double by = b.y - a.y;
    const double cx = c.x - a.x;
    const double cy = c.y - a.y;
    const double d = 2.0 * (bx * cy - by * cx);
    // d is twice the cross product of the two sides from a, so it vanishes for collinear or
    // repeated points and could not be divided by below.
    if (std::fabs(d) < 1e-12) {
        Circle best = FromTwo(a, b);
        for (const Circle& other : {FromTwo(a, c), FromTwo(b, c)})
            if (other.radius > best.radius)
                best = other;
        return best;
    }
    // The centre is solved relative to a, so its distance from a is the radius. For (0, 0), (4,
    // 0), (0, 2): d = 16, b2 = 16, c2 = 4, giving centre (2, 1) and radius 2.236.
    const double b2 = bx * bx + by * by;
    const double c2 = cx * cx + cy * cy;
    const double ux = (cy * b2 - by * c2) / d;
    const double uy = (bx * c2 - cx * b2) / d;
    return Circle{a.x + ux, a.y + uy, std::hypot(ux, uy)};
}

} // namespace

Circle EnclosingCircle(std::vector<int32_t> coordinates)
{
    std::vector<Point> points(coordinates.size() / 2);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = Point{static_cast<double>(coordinates[2 * i]),
                          static_cast<double>(coordinates[2 * i + 1])};
    if (points.empty())
        return Circle{};
    // The fixed seed makes runs repeatable; the shuffle keeps the expected work linear, where an
    // unlucky order could make it cubic.
    std::mt19937 shuffle(0x5eed);
    std::shuffle(points.begin(), points.end(), shuffle);
    Circle c{points[0].x, points[0].y, 0.0};
    // Before each step c holds all earlier points. A point outside it must lie on the boundary of
    // the new circle, so the circle is rebuilt from that point over the earlier ones.
    for (size_t i = 1; i < points.size(); ++i) {
        if (Holds(c, points[i]))
            continue;
        c = Circle{points[i].x, points[i].y, 0.0};
        for (size_t j = 0; j < i; ++j) {
            if (Holds(c, points[j]))
                continue;
            c = FromTwo(points[i], points[j]);
            // Here points i and j are both fixed on the boundary, and an earlier point still
            // outside becomes the third.
            for (size_t k = 0; k < j; ++k)
                if (!Holds(c, points[k]))
                    c = FromThree(points[i], points[j], points[k]);
        }
    }
    return c;
}

} // namespace tallykit
