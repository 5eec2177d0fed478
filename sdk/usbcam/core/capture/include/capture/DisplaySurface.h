// DisplaySurface: the host window a camera draws its live frames into: the window's DC, the
// DrawDib handle and the display rectangle (the destination in the window).
//
// Threads: Attach and Release run on the host's thread while the capture is stopped; the
// rectangle setters run on the host's thread at any time (the next draw uses the new values);
// Draw runs on the capture thread. Thread-safe in that sense.
#pragma once

#include "win32/gdi.h"
#include "win32/vfw.h"

#include <atomic>

namespace pixlynx::capture {

class DisplaySurface {
public:
    DisplaySurface() = default;
    ~DisplaySurface();
    DisplaySurface(const DisplaySurface&) = delete;
    DisplaySurface& operator=(const DisplaySurface&) = delete;

    // Releases any previous DC and takes window's, with a transparent background and the
    // colour-on-colour stretch mode. 0, or 1 when the window has no DC or the modes cannot be
    // set (no DC is kept then).
    int Attach(HWND window);
    // Releases the DC (the window is kept).
    void Release();
    HWND Window() const { return m_window.load(); }
    HDC Dc() const { return m_dc.load(); }

    void SetRect(int x, int y, int width, int height);
    void SetSize(int width, int height);
    void SetOrigin(int x, int y);
    RECT Rect() const; // left, top = origin; right, bottom = width, height

    // Draws the source rectangle (from the top of the picture) of the DIB into the display
    // rectangle. false when there is no DC or the draw failed.
    bool Draw(const BITMAPINFOHEADER* info, const void* bits, int sourceX, int sourceY,
              int sourceWidth, int sourceHeight);
    // The number of draws that succeeded.
    unsigned DrawCount() const { return m_draws.load(); }

private:
    std::atomic<HWND> m_window{nullptr};
    std::atomic<HDC> m_dc{nullptr};
    HDRAWDIB m_drawDib = nullptr; // opened with the first DC, closed with the object
    std::atomic<int> m_x{0};
    std::atomic<int> m_y{0};
    std::atomic<int> m_width{0};
    std::atomic<int> m_height{0};
    std::atomic<unsigned> m_draws{0};
};

} // namespace pixlynx::capture
