// Scanline pixel area of a polygon under the even-odd rule.
#include "PolygonArea.h"

#include <algorithm>
#include <vector>

namespace measure {

namespace {

struct Edge {
    int64_t x1, y1, x2, y2; // y1 < y2
};

int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if (a % b != 0 && (a < 0) != (b < 0))
        --q;
    return q;
}

// The first pixel of row y to the right of the edge's crossing with the line y + e: the
// smallest x with x + d beyond the crossing, where an exact crossing counts the pixel when
// the edge leans left going down (or is vertical).
int64_t CrossingThreshold(const Edge& e, int64_t y)
{
    const int64_t den = e.y2 - e.y1;
    const int64_t num = e.x1 * den + (y - e.y1) * (e.x2 - e.x1);
    if (num % den == 0 && e.x2 - e.x1 <= 0)
        return num / den;
    return FloorDiv(num, den) + 1;
}

} // namespace

uint64_t PolygonPixelArea(const POINT* pPoints, int nPoints)
{
    if (nPoints < 3)
        return 0;
    std::vector<Edge> edges;
    int64_t top = pPoints[0].y;
    int64_t bottom = pPoints[0].y;
    for (int i = 0; i < nPoints; ++i) {
        const POINT& p = pPoints[i];
        const POINT& q = pPoints[(i + 1) % nPoints];
        top = std::min<int64_t>(top, p.y);
        bottom = std::max<int64_t>(bottom, p.y);
        if (p.y == q.y)
            continue;
        if (p.y < q.y)
            edges.push_back(Edge{p.x, p.y, q.x, q.y});
        else
            edges.push_back(Edge{q.x, q.y, p.x, p.y});
    }
    if (bottom - top > kMaxAreaRows)
        return 0;
    uint64_t area = 0;
    std::vector<int64_t> crossings;
    for (int64_t y = top; y < bottom; ++y) {
        crossings.clear();
        for (const Edge& e : edges) {
            if (y >= e.y1 && y < e.y2)
                crossings.push_back(CrossingThreshold(e, y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Under the even-odd rule the pixels between the first and second crossing, the third
        // and fourth, ... are inside.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            area += static_cast<uint64_t>(crossings[k + 1] - crossings[k]);
    }
    return area;
}

} // namespace measure
