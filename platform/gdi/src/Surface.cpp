// Surfaces: the pixel stores that DCs paint into.
#include "SurfaceImpl.h"

#include <algorithm>
#include <cstring>

namespace platform::gdi {

namespace {

// Stores pixels either in a QImage or in DIB memory and gives painters one PixelBuffer view of
// both. A mutex guards storage, view, dirty rectangle and notifier. Changes gather in the dirty
// rectangle until TakeDirtyRect empties it, and the notifier runs when that rectangle goes from
// empty to non-empty, so a series of paint calls causes one notification. It is called after the
// mutex is released, which lets it call back into the surface.
constexpr int kMaxSurfaceSide = 1 << 15;

bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

void Unite(RECT& into, const RECT& r)
{
    if (IsEmpty(r))
        return;
    // Without this case the all-zero clean state would pull each union to the origin:
    // {10,10,20,20} would become {0,0,20,20}.
    if (IsEmpty(into)) {
        into = r;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

QRgb QRgbFromColorref(COLORREF fill)
{
    // The top byte is alpha in a QRgb, and 0xFF makes the colour opaque.
    return 0xFF000000u | RgbFromColorref(fill);
}

} // namespace

// Points the pixel view at the current image. It has to run again whenever image is replaced,
// because the view keeps a raw pointer into the image's memory.
void Surface::Impl::BindImage()
{
    pixels = PixelBuffer{};
    pixels.top = image.bits();
    pixels.stride = image.bytesPerLine();
    pixels.width = image.width();
    pixels.height = image.height();
    pixels.bitCount = 32;
    pixels.fourthByte = 0xFF000000u;
}

// Copies an area clamped to the surface, and returns a null QImage if nothing is left. The caller
// must hold the lock. DIB pixels are converted one by one to RGB32.
QImage Surface::Impl::ToImageLocked(const RECT& area) const
{
    RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
           std::min<LONG>(area.right, pixels.width), std::min<LONG>(area.bottom, pixels.height)};
    if (IsEmpty(r))
        return QImage();
    if (!image.isNull())
        return image.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
    QImage out(r.right - r.left, r.bottom - r.top, QImage::Format_RGB32);
    for (int y = r.top; y < r.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y - r.top));
        for (int x = r.left; x < r.right; ++x)
            line[x - r.left] = 0xFF000000u | pixels.Get(x, y);
    }
    return out;
}

Surface::Surface(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
Surface::~Surface() = default;

std::shared_ptr<Surface> Surface::Create(int width, int height, COLORREF fill)
{
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->image = QImage(width, height, QImage::Format_RGB32);
    if (impl->image.isNull())
        return nullptr;
    impl->image.fill(QRgbFromColorref(fill));
    // The view's pointers stay valid when impl is moved below, since that moves the unique_ptr and
    // not the Impl.
    impl->BindImage();
    return std::shared_ptr<Surface>(new Surface(std::move(impl)));
}

std::shared_ptr<Surface> SurfaceAccess::CreateDib(const DibLayout& layout, const RGBQUAD* colors,
                                                  uint8_t** bits)
{
    auto impl = std::make_unique<Surface::Impl>();
    // The trailing parentheses zero the memory, and nothrow turns a failed allocation into a null
    // result. The layout is used unchecked, so imageBytes must cover stride times height.
    impl->dibBits.reset(new (std::nothrow) uint8_t[layout.imageBytes]());
    if (!impl->dibBits)
        return nullptr;
    if (layout.bitCount == 8)
        impl->palette.assign(colors, colors + layout.colorCount);
    PixelBuffer& p = impl->pixels;
    p.width = layout.width;
    p.height = layout.height;
    p.bitCount = layout.bitCount;
    const auto stride = static_cast<ptrdiff_t>(layout.stride);
    if (layout.topDown) {
        p.top = impl->dibBits.get();
        p.stride = stride;
    } else {
        // A bottom-up DIB stores its last row first, so the view starts at the final stored row
        // and steps backwards. With stride 8 and height 3, rows 0, 1 and 2 sit at offsets 16, 8
        // and 0.
        p.top = impl->dibBits.get() + stride * (layout.height - 1);
        p.stride = -stride;
    }
    // Taken after the palette is filled, because assigning to the vector can move its storage.
    p.palette = impl->palette.data();
    p.paletteSize = static_cast<int>(impl->palette.size());
    *bits = impl->dibBits.get();
    return std::shared_ptr<Surface>(new Surface(std::move(impl)));
}

int Surface::Width() const
{
    std::lock_guard guard(m_impl->lock);
    return m_impl->pixels.width;
}

int Surface::Height() const
{
    std::lock_guard guard(m_impl->lock);
    return m_impl->pixels.height;
}

bool Surface::Resize(int width, int height, COLORREF fill)
{
    if (width < 1 || height < 1 || width > kMaxSurfaceSide || height > kMaxSurfaceSide)
        return false;
    std::function<void()> notify;
    {
        std::lock_guard guard(m_impl->lock);
        if (m_impl->image.isNull())
            return false; // DIB memory belongs to its bitmap and keeps its size
        // The new image is complete before the old one is touched, so a failed allocation leaves
        // the surface as it was.
        QImage next(width, height, QImage::Format_RGB32);
        if (next.isNull())
            return false;
        next.fill(QRgbFromColorref(fill));
        // Keeps the common top-left part, at 4 bytes per pixel. From 100x50 to 80x60, 50 rows of
        // 320 bytes are copied and the 10 new rows keep the fill colour.
        const int rows = std::min(height, m_impl->image.height());
        const int bytes = std::min(width, m_impl->image.width()) * 4;
        for (int y = 0; y < rows; ++y)
            std::memcpy(next.scanLine(y), m_impl->image.constScanLine(y), bytes);
        m_impl->image = std::move(next);
        m_impl->BindImage();
        // Read before dirty is overwritten, as it decides whether the notifier runs.
        const bool wasClean = IsEmpty(m_impl->dirty);
        m_impl->dirty = RECT{0, 0, width, height};
        if (wasClean)
            notify = m_impl->notify;
    }
    if (notify)
        notify();
    return true;
}

QImage Surface::Snapshot() const
{
    std::lock_guard guard(m_impl->lock);
    return m_impl->ToImageLocked(RECT{0, 0, m_impl->pixels.width, m_impl->pixels.height});
}

QImage Surface::Snapshot(const RECT& area) const
{
    std::lock_guard guard(m_impl->lock);
    return m_impl->ToImageLocked(area);
}

void Surface::Read(const std::function<void(const QImage& image)>& reader) const
{
    std::lock_guard guard(m_impl->lock);
    if (!m_impl->image.isNull()) {
        // The reader gets the live image without a copy, while the lock is held. It must not call
        // locking methods of this surface, and must use QImage::copy to keep pixels, since a plain
        // QImage copy shares the memory.
        reader(m_impl->image);
        return;
    }
    reader(m_impl->ToImageLocked(RECT{0, 0, m_impl->pixels.width, m_impl->pixels.height}));
}

RECT Surface::TakeDirtyRect()
{
    std::lock_guard guard(m_impl->lock);
    RECT r = m_impl->dirty;
    // Once this is reset, the next change triggers the notifier again.
    m_impl->dirty = RECT{0, 0, 0, 0};
    return r;
}

void Surface::MarkDirty(const RECT& rect)
{
    std::function<void()> notify;
    {
        std::lock_guard guard(m_impl->lock);
        RECT r{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
               std::min<LONG>(rect.right, m_impl->pixels.width),
               std::min<LONG>(rect.bottom, m_impl->pixels.height)};
        if (IsEmpty(r))
            return;
        const bool wasClean = IsEmpty(m_impl->dirty);
        Unite(m_impl->dirty, r);
        if (wasClean)
            notify = m_impl->notify;
    }
    if (notify)
        notify();
}

void Surface::SetChangeNotifier(std::function<void()> notify)
{
    std::lock_guard guard(m_impl->lock);
    m_impl->notify = std::move(notify);
}

SurfaceLock::SurfaceLock(Surface& surface)
    : m_impl(SurfaceAccess::Of(surface)), m_guard(m_impl.lock)
{}

SurfaceLock::~SurfaceLock()
{
    // The notifier is copied while the lock is still held, then called after unlocking.
    std::function<void()> notify;
    if (m_turnedDirty)
        notify = m_impl.notify;
    m_guard.unlock();
    if (notify)
        notify();
}

void SurfaceLock::MarkDirty(int left, int top, int right, int bottom)
{
    RECT r{std::max(left, 0), std::max(top, 0), std::min(right, m_impl.pixels.width),
           std::min(bottom, m_impl.pixels.height)};
    if (IsEmpty(r))
        return;
    // The lock is already held here, so the change is only recorded, and the destructor notifies.
    if (IsEmpty(m_impl.dirty))
        m_turnedDirty = true;
    Unite(m_impl.dirty, r);
}

} // namespace platform::gdi
