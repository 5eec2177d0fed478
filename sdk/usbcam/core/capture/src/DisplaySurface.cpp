// DisplaySurface: the window DC and DrawDib of the live display.
#include "capture/DisplaySurface.h"

#include "win32/paint.h"

namespace pixlynx::capture {

// Holds the window's DC and a DrawDib handle and paints DIB frames through them. Attach prepares
// both and stores the DC last, Draw refuses to paint until they exist, and Release takes the DC
// away again. The DrawDib handle survives a change of window, while the DC belongs to one window.
DisplaySurface::~DisplaySurface()
{
    Release();
    if (m_drawDib != nullptr) {
        DrawDibClose(m_drawDib);
    }
}

int DisplaySurface::Attach(HWND window)
{
    // Must come before the new window is stored, since Release hands the old DC back to the window
    // in m_window.
    Release();
    m_window.store(window);
    HDC dc = GetDC(window);
    if (dc == nullptr) {
        return 1;
    }
    // Both calls return 0 on failure; the DC is then given back here, as m_dc does not hold it
    // yet.
    if (SetBkMode(dc, TRANSPARENT) == 0 || SetStretchBltMode(dc, COLORONCOLOR) == 0) {
        ReleaseDC(window, dc);
        return 1;
    }
    if (m_drawDib == nullptr) {
        m_drawDib = DrawDibOpen();
    }
    m_dc.store(dc);
    return 0;
}

void DisplaySurface::Release()
{
    // The exchange empties m_dc in one step, so a repeated Release does not return the same DC
    // twice.
    HDC dc = m_dc.exchange(nullptr);
    if (dc != nullptr) {
        ReleaseDC(m_window.load(), dc);
    }
}

void DisplaySurface::SetRect(int x, int y, int width, int height)
{
    SetOrigin(x, y);
    SetSize(width, height);
}

void DisplaySurface::SetSize(int width, int height)
{
    m_width.store(width);
    m_height.store(height);
}

void DisplaySurface::SetOrigin(int x, int y)
{
    m_x.store(x);
    m_y.store(y);
}

RECT DisplaySurface::Rect() const
{
    return RECT{m_x.load(), m_y.load(), m_width.load(), m_height.load()};
}

bool DisplaySurface::Draw(const BITMAPINFOHEADER* info, const void* bits, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight)
{
    HDC dc = m_dc.load();
    if (dc == nullptr || m_drawDib == nullptr) {
        return false;
    }
    // Right and bottom carry a size, as DrawDibDraw expects: origin 10, 20 and size 640 x 480 give
    // {10, 20, 640, 480}, not a right edge of 650.
    const RECT rect = Rect();
    BOOL drawn = DrawDibDraw(m_drawDib, dc, rect.left, rect.top, rect.right, rect.bottom,
                             const_cast<BITMAPINFOHEADER*>(info), const_cast<void*>(bits), sourceX,
                             sourceY, sourceWidth, sourceHeight, DDF_BACKGROUNDPAL);
    if (drawn) {
        m_draws.fetch_add(1);
    }
    return drawn != FALSE;
}

} // namespace pixlynx::capture
