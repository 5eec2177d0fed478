// Backing images for the window layer: a surface is the pixel store behind a window (or any
// other owner that wants DCs over its own image), shown by the window's peer.
//
// Threading: a surface is thread-safe. Each drawing call holds the surface's lock for its
// own duration, so a camera library may paint a window's surface from its capture thread
// while the UI thread reads it with Read or Snapshot; the lock is never held across the
// change notifier. A DC over a surface, like every DC, is bound to one thread at a time.
#pragma once

#include "win32/gdi_types.h"

#include <QImage>

#include <functional>
#include <memory>

namespace platform::gdi {

struct SurfaceAccess;

class Surface {
public:
    // A width x height image (RGB32; at least 1 x 1) filled with fill.
    static std::shared_ptr<Surface> Create(int width, int height,
                                           COLORREF fill = RGB(255, 255, 255));
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const;
    int Height() const;
    // Changes the size; the overlapping top-left part keeps its pixels and new parts take
    // fill. The whole surface becomes dirty. false for sizes below 1 or too large.
    bool Resize(int width, int height, COLORREF fill = RGB(255, 255, 255));

    // A copy of the pixels (RGB32), whole or the part inside area.
    QImage Snapshot() const;
    QImage Snapshot(const RECT& area) const;
    // Calls reader with the image while drawing is held off. The reader must not draw to this
    // surface or wait for a thread that does.
    void Read(const std::function<void(const QImage& image)>& reader) const;

    // The rectangle changed since the last call (empty when nothing changed); clears it.
    RECT TakeDirtyRect();
    // Marks a rectangle changed, for pixels changed by other means than a DC.
    void MarkDirty(const RECT& rect);
    // notify runs each time the surface turns from clean to dirty, on the thread that drew,
    // with no lock held; the peer then repaints what TakeDirtyRect gives. Pass an empty
    // function to stop notifications.
    void SetChangeNotifier(std::function<void()> notify);

    // The drawing layer's inside of a surface.
    struct Impl;

private:
    friend struct SurfaceAccess;
    explicit Surface(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// A window DC over the surface. systemClip (device coordinates, copied; nullptr for the whole
// surface) limits every drawing as a paint's update region does. Delete it with DeleteDC.
HDC CreateSurfaceDC(const std::shared_ptr<Surface>& surface, HRGN systemClip = nullptr);
// Replaces the system clip of a surface DC (a window's own DC reused by the next paint).
BOOL SetSurfaceDCSystemClip(HDC hdc, HRGN systemClip);
// The surface a surface DC paints into; nullptr for other DCs.
std::shared_ptr<Surface> SurfaceOfDC(HDC hdc);

// The screen that display, window and memory DCs report in GetDeviceCaps (default 1920 x 1080
// at 96 pixels per inch). Thread-safe.
void SetScreenMetrics(int width, int height);

} // namespace platform::gdi
