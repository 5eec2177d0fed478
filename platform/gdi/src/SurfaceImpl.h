// Inside of a surface: its pixel storage, lock and dirty rectangle, and the scoped access the
// drawing code paints through.
#pragma once

#include "PixelBuffer.h"
#include "gdi/Dib.h"
#include "gdi/Surface.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::gdi {

struct Surface::Impl {
    mutable std::mutex lock;
    // Exactly one storage is in use: an RGB32 image, or DIB memory of any DIB format.
    QImage image;
    std::unique_ptr<uint8_t[]> dibBits;
    std::vector<RGBQUAD> palette;
    PixelBuffer pixels;
    RECT dirty{0, 0, 0, 0};
    std::function<void()> notify;

    void BindImage();
    QImage ToImageLocked(const RECT& area) const;
};

struct SurfaceAccess {
    static Surface::Impl& Of(Surface& surface) { return *surface.m_impl; }
    static const Surface::Impl& Of(const Surface& surface) { return *surface.m_impl; }
    // A surface over newly allocated, zeroed DIB memory; *bits receives its address.
    static std::shared_ptr<Surface> CreateDib(const DibLayout& layout, const RGBQUAD* colors,
                                              uint8_t** bits);
};

// The box of the pixels a drawing call wrote, row run by row run.
struct ChangedBox {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;

    void Add(int y, int x0, int x1)
    {
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
    bool Empty() const { return left >= right; }
};

// Holds a surface's lock for one drawing call and collects the rectangle it changes; when
// the surface turns dirty, its notifier runs after the lock is released.
class SurfaceLock {
public:
    explicit SurfaceLock(Surface& surface);
    ~SurfaceLock();
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    PixelBuffer& Pixels() { return m_impl.pixels; }
    void MarkDirty(int left, int top, int right, int bottom);

private:
    Surface::Impl& m_impl;
    std::unique_lock<std::mutex> m_guard;
    bool m_turnedDirty = false;
};

} // namespace platform::gdi
