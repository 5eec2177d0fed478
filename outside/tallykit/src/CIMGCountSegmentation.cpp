// The counting engine's segmentation: histogram, automatic and manual windows, seeded growth and
// hole filling.
#include "tallykit/CIMGCount.h"

#include "CountAlgorithms.h"

#include <algorithm>

namespace {

void Histogram(const std::vector<BYTE>& grey, int64_t hist[256])
{
    std::fill_n(hist, 256, int64_t{0});
    for (BYTE g : grey)
        ++hist[g];
}

// The automatic window: Otsu's threshold splits the histogram, and the objects are the class
// with fewer pixels (the dark one on a tie).
SIZE AutomaticWindow(const std::vector<BYTE>& grey)
{
    // The window is an inclusive pair, low in cx and high in cy. With 1000 pixels and a threshold
    // of 100, 300 dark pixels give 0 to 100, while 600 give 101 to 255. The whole picture is used,
    // whatever the region.
    int64_t hist[256];
    Histogram(grey, hist);
    const int t = tallykit::OtsuThreshold(hist);
    int64_t dark = 0;
    for (int i = 0; i <= t; ++i)
        dark += hist[i];
    const auto total = static_cast<int64_t>(grey.size());
    return dark <= total - dark ? SIZE{0, t} : SIZE{t + 1, 255};
}

} // namespace

// Supplies an automatic window only when none is set. One already chosen stays until creatEdgeImg
// or a new picture replaces it. Without a picture nothing is set.
void CIMGCount::EnsureValve()
{
    if (m_gray.empty())
        creatGrayImg(m_grayChannel);
    if (!m_hasValve && !m_gray.empty()) {
        m_valve = AutomaticWindow(m_gray);
        m_hasValve = true;
    }
}

SIZE CIMGCount::getValve()
{
    JoinWorker();
    EnsureValve();
    return m_valve;
}

// Counts the whole picture, not just the region. With no picture all bins and the peak are zero.
void CIMGCount::getHistogram(int hist[256], int& peak)
{
    JoinWorker();
    if (m_gray.empty() && !m_src.empty())
        creatGrayImg(m_grayChannel);
    int64_t counts[256];
    Histogram(m_gray, counts);
    peak = 0;
    for (int i = 0; i < 256; ++i) {
        hist[i] = static_cast<int>(counts[i]); // at most kMaxPixels
        peak = std::max(peak, hist[i]);
    }
}

// Overwrites the whole edge image, inside and outside the region, so earlier pen strokes, cuts and
// grown objects are lost. The window used is kept for creatEdgeImgByPoint.
BOOL CIMGCount::creatEdgeImg(int low, int high, int automatic)
{
    JoinWorker();
    if (m_src.empty())
        return FALSE;
    if (m_gray.empty())
        creatGrayImg(m_grayChannel);
    if (automatic != 0) {
        m_valve = AutomaticWindow(m_gray);
    } else {
        // The upper end may be -1, below any grey value, so that a window can select nothing.
        m_valve = SIZE{std::clamp(low, 0, 255), std::clamp(high, -1, 255)};
    }
    m_hasValve = true;
    const auto lo = static_cast<int>(m_valve.cx);
    const auto hi = static_cast<int>(m_valve.cy);
    for (size_t i = 0; i < m_gray.size(); ++i)
        m_edge[i] = m_gray[i] >= lo && m_gray[i] <= hi ? 255 : 0;
    RefCountsResultList();
    return TRUE;
}

// Adds the connected area around the seed whose grey values lie in the window, leaving existing
// objects in place. It returns 0 if the seed is outside the region or the window, or already
// belongs to an object.
int CIMGCount::creatEdgeImgByPoint(POINT seed)
{
    JoinWorker();
    if (m_src.empty())
        return 0;
    EnsureValve();
    const POINT p = Clamp(seed);
    const Area a = RegionArea();
    const size_t w = static_cast<size_t>(m_width);
    const auto grows = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * w + x;
        // The bounds come before m_edge[i] because x or y may be -1 or one past the end, where i
        // is no valid index.
        return x >= a.left && x < a.right && y >= a.bottom && y < a.top && m_edge[i] == 0 &&
               m_gray[i] >= m_valve.cx && m_gray[i] <= m_valve.cy;
    };
    if (!grows(p.x, p.y))
        return 0;
    std::vector<POINT> stack{p};
    // The edge image doubles as the visited mark. Setting a pixel before it is pushed means no
    // pixel enters the stack twice.
    m_edge[static_cast<size_t>(p.y) * w + p.x] = 255;
    while (!stack.empty()) {
        const POINT q = stack.back();
        stack.pop_back();
        // All eight neighbours are tried, so growth also passes through diagonal contacts. The
        // centre is already set and is refused by grows.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = q.x + dx;
                const int y = q.y + dy;
                if (!grows(x, y))
                    continue;
                m_edge[static_cast<size_t>(y) * w + x] = 255;
                stack.push_back(POINT{x, y});
            }
    }
    RefCountsResultList();
    return 1;
}

// Fills holes in the edge image, relists and repaints. A hole that reaches the region's border
// counts as open and is left alone.
void CIMGCount::FillOutLine(BYTE* bits, bool outline)
{
    JoinWorker();
    if (m_src.empty())
        return;
    const Area a = RegionArea();
    const size_t w = static_cast<size_t>(m_width);
    // Background reached from the region's edge through 4-connected background stays; the
    // rest lies enclosed by objects.
    std::vector<BYTE> open(m_edge.size(), 0);
    std::vector<POINT> stack;
    // Corner pixels are offered twice by the border loops, and the test of open[i] drops the
    // repeat.
    const auto visit = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * w + x;
        if (x < a.left || x >= a.right || y < a.bottom || y >= a.top || m_edge[i] != 0 || open[i])
            return;
        open[i] = 1;
        stack.push_back(POINT{x, y});
    };
    for (int x = a.left; x < a.right; ++x) {
        visit(x, a.bottom);
        visit(x, a.top - 1);
    }
    for (int y = a.bottom; y < a.top; ++y) {
        visit(a.left, y);
        visit(a.right - 1, y);
    }
    while (!stack.empty()) {
        const POINT q = stack.back();
        stack.pop_back();
        // Only four directions are followed, so the flood cannot slip between two object pixels
        // that touch at a corner, and a diagonal outline still encloses its inside.
        visit(q.x - 1, q.y);
        visit(q.x + 1, q.y);
        visit(q.x, q.y - 1);
        visit(q.x, q.y + 1);
    }
    for (int y = a.bottom; y < a.top; ++y)
        for (int x = a.left; x < a.right; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // Object pixels were never opened either, but they are set already, so only enclosed
            // background changes. In a ring of eight pixels around one empty pixel, that centre is
            // filled.
            if (!open[i])
                m_edge[i] = 255;
        }
    RefCountsResultList();
    m_outline = outline;
    PaintEdge(bits);
}
