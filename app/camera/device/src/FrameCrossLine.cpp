// The single burnt-in crossline of the camera objects.
#include "device/FrameCrossLine.h"

#include <algorithm>
#include <cstddef>

namespace camera {

// Holds the position and look of one crossline and the size of the frames it is burnt into. The
// controlling side publishes the line and brackets a size change with BeginResize and EndResize,
// while the frame side calls NextFrameSize once per frame and then Burn. During a change the
// smaller of both sizes is used, so drawing stays inside the buffer whichever size a frame has.
// The geometry is shared under m_geometryLock.
void CFrameCrossLine::Publish(int bOn, int bCentered, int nColumn, int nRowFromTop)
{
    m_column = nColumn;
    m_row = nRowFromTop;
    m_centered = bCentered;
    m_on = bOn;
}

// Takes effect at once and drops a pending change.
void CFrameCrossLine::SetFrameSize(int nWidth, int nHeight)
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    m_geometry.width = nWidth;
    m_geometry.height = nHeight;
    m_geometry.pending = false;
}

// Cuts each dimension separately before the change: from 1280 x 720 to 1024 x 768 the limit
// becomes 1024 x 720.
void CFrameCrossLine::BeginResize(int nWidth, int nHeight)
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    m_geometry.width = std::min(m_geometry.width, nWidth);
    m_geometry.height = std::min(m_geometry.height, nHeight);
    m_geometry.pending = false;
}

// With 10 frames started, switchAt is 12: frame 11 still gets the smaller size and frame 12 the
// new one.
void CFrameCrossLine::EndResize(int nWidth, int nHeight)
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    m_geometry.pendingWidth = nWidth;
    m_geometry.pendingHeight = nHeight;
    m_geometry.pending = true;
    // The frame whose callback starts next may have been rendered before the change.
    m_geometry.switchAt = m_framesStarted.load() + 2;
}

int CFrameCrossLine::FrameWidth() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return m_geometry.pending ? std::min(m_geometry.width, m_geometry.pendingWidth)
                              : m_geometry.width;
}

int CFrameCrossLine::FrameHeight() const
{
    std::lock_guard<std::mutex> lock(m_geometryLock);
    return m_geometry.pending ? std::min(m_geometry.height, m_geometry.pendingHeight)
                              : m_geometry.height;
}

void CFrameCrossLine::NextFrameSize(int* pWidth, int* pHeight)
{
    // Counted on every call, with or without a pending change, since EndResize reckons from this
    // number.
    const unsigned nFrame = ++m_framesStarted;
    std::lock_guard<std::mutex> lock(m_geometryLock);
    Geometry& g = m_geometry;
    // The signed difference keeps the order right when the counter wraps: frame 0xFFFFFFFF against
    // switchAt 1 gives -2, which is not yet due.
    if (g.pending && static_cast<int>(nFrame - g.switchAt) >= 0) {
        g.width = g.pendingWidth;
        g.height = g.pendingHeight;
        g.pending = false;
    }
    *pWidth = g.pending ? std::min(g.width, g.pendingWidth) : g.width;
    *pHeight = g.pending ? std::min(g.height, g.pendingHeight) : g.height;
}

void CFrameCrossLine::SetBitsPerPixel(int nBits)
{
    // Every depth except 8 is kept as 24; 16 reaches Burn only through its own argument.
    m_bits = nBits == 8 ? 8 : 24;
}

void CFrameCrossLine::SetLineWidth(int nColumns, int nRows)
{
    m_columns = nColumns;
    m_rows = nRows;
}

// One row and one column (as many as the line is wide), red in 24-bit frames, 255 in 8-bit
// ones and both bytes 255 in 16-bit ones. The published row counts from the top; the frame's rows
// from the bottom.
void CFrameCrossLine::Burn(BYTE* pFrame, int w, int h, int nBits) const
{
    if (!m_on || pFrame == nullptr || w <= 0 || h <= 0)
        return;
    int nColumn = w / 2;
    int nRow = h / 2;
    if (!m_centered) {
        nColumn = m_column;
        // In a frame 480 high, row 100 from the top becomes 380. Row 0 becomes 480, which the
        // clamp below brings back into the frame.
        nRow = h - m_row;
    }
    const int nColumns = std::clamp(m_columns.load(), 1, w);
    const int nRows = std::clamp(m_rows.load(), 1, h);
    // Centres the band on the line and then shifts it inside: 3 rows around 380 cover 379 to 381,
    // while 3 rows around 480 start at 477. An even width has its extra row or column on the
    // higher side.
    nColumn = std::clamp(nColumn - (nColumns - 1) / 2, 0, w - nColumns);
    nRow = std::clamp(nRow - (nRows - 1) / 2, 0, h - nRows);
    const size_t nPixel = nBits == 8 ? 1 : (nBits == 16 ? 2 : 3);
    // Rows follow each other without padding; a frame with aligned rows would get a slanted
    // column.
    const size_t nStride = nPixel * static_cast<size_t>(w);
    auto paint = [&](int x, int y) {
        BYTE* p = pFrame + nStride * static_cast<size_t>(y) + nPixel * static_cast<size_t>(x);
        if (nPixel == 1) {
            p[0] = 255;
        } else if (nPixel == 2) {
            p[0] = 255;
            p[1] = 255;
        } else {
            p[0] = 0;
            p[1] = 0;
            p[2] = 255;
        }
    };
    for (int y = nRow; y < nRow + nRows; ++y)
        for (int x = 0; x < w; ++x)
            paint(x, y);
    for (int y = 0; y < h; ++y)
        for (int x = nColumn; x < nColumn + nColumns; ++x)
            paint(x, y);
}

} // namespace camera
