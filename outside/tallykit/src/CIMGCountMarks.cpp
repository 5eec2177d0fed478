// The counting engine's marks painted into pictures, and the edits of the edge image: pen,
// eraser, deleting an object and splitting along a line.
#include "tallykit/CIMGCount.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Target pictures have three bytes per pixel whatever the source has, with rows padded to four
// bytes: 6 pixels take 18 bytes, padded to 20.
size_t Stride24(int width)
{
    return (static_cast<size_t>(width) * 3u + 3u) & ~size_t{3};
}

// Inverts each component, so a red mark of (255, 0, 0) gives cyan (0, 255, 255) for emphasised
// objects.
COLORREF Complement(COLORREF c)
{
    return RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c));
}

} // namespace

// Gives code 1 to edge pixels lying both in the region and in the given area, and 0 elsewhere. The
// array still covers the whole picture, so Paint can use the same index. The given area may reach
// past the picture, as the region limits it.
void CIMGCount::ClassifyEdge(std::vector<uint8_t>& marks, const Area& within) const
{
    marks.assign(m_edge.size(), 0);
    const Area r = RegionArea();
    const size_t w = static_cast<size_t>(m_width);
    for (int y = std::max(r.bottom, within.bottom); y < std::min(r.top, within.top); ++y)
        for (int x = std::max(r.left, within.left); x < std::min(r.right, within.right); ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            marks[i] = m_edge[i] != 0 ? 1 : 0;
        }
}

// Codes are 0 for background and hidden objects, 1 for plain and 2 for emphasised ones. It reads
// the labels, so edits of the edge image show up only after relisting.
void CIMGCount::ClassifyObjects(std::vector<uint8_t>& marks) const
{
    marks.assign(m_labels.size(), 0);
    for (size_t i = 0; i < m_labels.size(); ++i) {
        const int32_t label = m_labels[i];
        if (label == 0)
            continue;
        const _tagOBJRESULT& r = m_results[static_cast<size_t>(label - 1)];
        if (r.hidden == 0)
            marks[i] = r.emphasis == tallykit::kEmphasisNamed ? 2 : 1;
    }
}

// Writes every pixel of the rectangle, either in a mark colour or from the source, so marks from
// an earlier call vanish without a separate restore. The buffer must be a full 24-bit picture even
// when a small part is painted, because rows are addressed from its start.
void CIMGCount::Paint(BYTE* bits, const std::vector<uint8_t>& marks, int left, int bottom,
                      int right, int top) const
{
    if (bits == nullptr || m_src.empty())
        return;
    left = std::max(left, 0);
    bottom = std::max(bottom, 0);
    right = std::min(right, m_width);
    top = std::min(top, m_height);
    const size_t w = static_cast<size_t>(m_width);
    const size_t stride = Stride24(m_width);
    const auto edgeOf = [&](int x, int y, uint8_t c) {
        const size_t i = static_cast<size_t>(y) * w + x;
        // The picture border is tested first, which keeps the neighbour indexes inside the array.
        // Comparing with c rather than with zero also draws a line where a plain and an emphasised
        // object touch.
        return x == 0 || y == 0 || x == m_width - 1 || y == m_height - 1 || marks[i - 1] != c ||
               marks[i + 1] != c || marks[i - w] != c || marks[i + w] != c;
    };
    const COLORREF plain = m_markColor;
    const COLORREF emphasised = Complement(m_markColor);
    for (int y = bottom; y < top; ++y) {
        BYTE* out = bits + stride * static_cast<size_t>(y);
        for (int x = left; x < right; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            BYTE* p = out + 3 * static_cast<size_t>(x);
            const uint8_t c = marks[i];
            // With m_outline set, inner pixels of an object fall through to the source copy, so
            // the picture shows inside the line.
            if (c != 0 && (!m_outline || edgeOf(x, y, c))) {
                const COLORREF colour = c == 2 ? emphasised : plain;
                p[0] = GetBValue(colour);
                p[1] = GetGValue(colour);
                p[2] = GetRValue(colour);
            } else if (m_channels == 1) {
                p[0] = p[1] = p[2] = m_src[i];
            } else {
                std::copy_n(m_src.data() + 3 * i, 3, p);
            }
        }
    }
}

// Draws in the style last stored in m_outline, so callers set that first.
void CIMGCount::PaintEdge(BYTE* bits)
{
    std::vector<uint8_t> marks;
    ClassifyEdge(marks, Area{0, 0, m_width, m_height});
    Paint(bits, marks, 0, 0, m_width, m_height);
}

// Shows the edge image itself, so hidden flags and emphasis play no part.
void CIMGCount::DrawMarkInSrcIMGAfterEdge(BYTE* bits, bool outline)
{
    JoinWorker();
    m_outline = outline;
    PaintEdge(bits);
}

// The flag is ignored, and the outline style is the one set by an earlier call. The second
// argument's type picks the overload: a literal 1 would be taken as an object id.
void CIMGCount::DrawMarkInSrcIMG(BYTE* bits, bool /*all*/)
{
    JoinWorker();
    std::vector<uint8_t> marks;
    ClassifyObjects(marks);
    Paint(bits, marks, 0, 0, m_width, m_height);
}

// Emphasis adds up over calls, so naming 2 and then 5 leaves both set apart. An id outside the
// list only repaints. The last line must pass a bool, since an int would call this same overload
// again.
void CIMGCount::DrawMarkInSrcIMG(BYTE* bits, int id)
{
    JoinWorker();
    if (id >= 1 && id <= static_cast<int>(m_results.size()))
        m_results[static_cast<size_t>(id - 1)].emphasis = tallykit::kEmphasisNamed;
    DrawMarkInSrcIMG(bits, true);
}

// Changes the edge image and repaints around the brush, but leaves labels and records as they
// were. The caller has to run RefCountsResultList before relying on the list again. The result is
// 1 only if some pixel really changed.
int CIMGCount::ErasureOrCreatObjByPix(BYTE* bits, POINT point, int size, bool erase)
{
    JoinWorker();
    if (m_src.empty())
        return 0;
    const POINT p = Clamp(point);
    // The brush is always an odd number of pixels wide: size 4 gives half 2 and a 5 by 5 square,
    // size 1 a single pixel.
    const int half = std::clamp(size, 0, 15) / 2;
    const Area r = RegionArea(); // edits outside the region would count nothing
    // Clipping to the region can leave left at or beyond right. The loops then do not run and the
    // call returns 0.
    const Area brush{std::max<int>(p.x - half, r.left), std::max<int>(p.y - half, r.bottom),
                     std::min<int>(p.x + half + 1, r.right), std::min<int>(p.y + half + 1, r.top)};
    const BYTE value = erase ? 0 : 255;
    bool changed = false;
    for (int y = brush.bottom; y < brush.top; ++y)
        for (int x = brush.left; x < brush.right; ++x) {
            BYTE& e = m_edge[static_cast<size_t>(y) * static_cast<size_t>(m_width) + x];
            changed = changed || e != value;
            e = value;
        }
    if (!changed)
        return 0;
    // Outlines around the brush change up to one pixel beyond it; their tests look one further.
    const Area around{brush.left - 2, brush.bottom - 2, brush.right + 2, brush.top + 2};
    // For brush columns 10 to 14, columns 9 to 15 are repainted and 8 to 16 classified.
    std::vector<uint8_t> marks;
    ClassifyEdge(marks, around);
    Paint(bits, marks, brush.left - 1, brush.bottom - 1, brush.right + 1, brush.top + 1);
    return 1;
}

int CIMGCount::erasureObjByPoint(BYTE* bits, POINT point, bool outline)
{
    JoinWorker();
    if (m_labels.empty())
        return 0;
    const POINT p = Clamp(point);
    const size_t w = static_cast<size_t>(m_width);
    const int32_t label = m_labels[static_cast<size_t>(p.y) * w + p.x];
    if (label == 0)
        return 0;
    // This refers into m_results, so the relisting, which clears that vector, must come after the
    // loops.
    const _tagOBJCIRCLE& box = m_results[static_cast<size_t>(label - 1)].circle;
    for (int y = box.bottom; y <= box.top; ++y)
        for (int x = box.left; x <= box.right; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // Bounding boxes of different objects can overlap, so the label is tested to spare the
            // neighbours.
            if (m_labels[i] == label)
                m_edge[i] = 0;
        }
    RefCountsResultList();
    m_outline = outline;
    PaintEdge(bits);
    return 1;
}

// Clears a line in the edge image without repainting anything. With relist 0 several cuts can be
// made before one relisting, but labels and records are out of date until then.
void CIMGCount::cutObjByLine(POINT start, POINT end, int lineWidth, int relist)
{
    JoinWorker();
    if (m_src.empty())
        return;
    const POINT a = Clamp(start);
    const POINT b = Clamp(end);
    const int thick = std::clamp(lineWidth, 1, 15);
    // The square extends from the line point towards higher columns and rows instead of being
    // centred on it, so only the upper ends need a limit.
    const auto clear = [&](int cx, int cy) {
        for (int y = cy; y < std::min(cy + thick, m_height); ++y)
            for (int x = cx; x < std::min(cx + thick, m_width); ++x)
                m_edge[static_cast<size_t>(y) * static_cast<size_t>(m_width) + x] = 0;
    };
    // Bresenham's line; a square brush of two or more pixels leaves no diagonal gap.
    int x = a.x;
    int y = a.y;
    const int dx = std::abs(static_cast<int>(b.x - a.x));
    // dy is kept negative so that one error term serves both axes. From (0, 0) to (3, 1), err
    // starts at 2 and the points are (0, 0), (1, 0), (2, 1), (3, 1).
    const int dy = -std::abs(static_cast<int>(b.y - a.y));
    const int sx = a.x < b.x ? 1 : -1;
    const int sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        clear(x, y);
        // Testing after the clearing includes the end point, and a line of zero length still
        // clears one square.
        if (x == b.x && y == b.y)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    if (relist != 0)
        RefCountsResultList();
}
