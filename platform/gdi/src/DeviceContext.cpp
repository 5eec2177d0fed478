// Device context state, coordinate spaces, clipping and span painting.
#include "DeviceContext.h"

#include "PrintJob.h"
#include "SurfaceImpl.h"
#include "win32/error.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace platform::gdi {

namespace {

// Holds the drawing state of a device context, maps logical coordinates to device pixels and
// paints spans into the surface the context currently draws on. Painting finds that surface
// through Target, locks it, cuts the spans by the surface edges and ActiveClip, and reports the
// touched rectangle as dirty. The system clip and the state's own clip are merged on demand into
// one cached region, which has to be invalidated when either changes. Save and Restore copy whole
// states, so a bitmap stays selected while the current state or a saved one still refers to it.
std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};

// A resolution of zero or less yields 0 instead of being used as a divisor. At 96 dpi, 1920 pixels
// give 1920 * 25.4 / 96 = 508 mm.
int MillimetresOf(int pixels, int dpi)
{
    return dpi > 0 ? static_cast<int>(std::lround(pixels * 25.4 / dpi)) : 0;
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that merely touch, or do not meet, collapse to all zeros, so no inverted
    // rectangle is returned.
    if (r.right <= r.left || r.bottom <= r.top)
        return RECT{0, 0, 0, 0};
    return r;
}

} // namespace

Affine Affine::FromXform(const XFORM& x)
{
    return Affine{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy};
}

XFORM Affine::ToXform() const
{
    return XFORM{static_cast<FLOAT>(m11), static_cast<FLOAT>(m12), static_cast<FLOAT>(m21),
                 static_cast<FLOAT>(m22), static_cast<FLOAT>(dx),  static_cast<FLOAT>(dy)};
}

Affine Affine::Then(const Affine& n) const
{
    // Points are row vectors, so the order matters. Scaling by 2 and then moving by 5 gives dx =
    // 5, while moving first and then scaling gives dx = 5 * 2 = 10.
    return Affine{m11 * n.m11 + m12 * n.m21,      m11 * n.m12 + m12 * n.m22,
                  m21 * n.m11 + m22 * n.m21,      m21 * n.m12 + m22 * n.m22,
                  dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy};
}

bool Affine::Inverse(Affine* out) const
{
    const double det = m11 * m22 - m12 * m21;
    if (det == 0 || !std::isfinite(det))
        return false;
    // Built in a local so that out may point at this very map. For m11 = 2 and dx = 10 with no
    // shear, r.m11 is 0.5 and r.dx is -(10 * 0.5) = -5, which undoes x' = 2x + 10.
    Affine r;
    r.m11 = m22 / det;
    r.m12 = -m12 / det;
    r.m21 = -m21 / det;
    r.m22 = m11 / det;
    r.dx = -(dx * r.m11 + dy * r.m21);
    r.dy = -(dx * r.m12 + dy * r.m22);
    *out = r;
    return true;
}

bool Affine::IsIdentity() const
{
    return m11 == 1 && m12 == 0 && m21 == 0 && m22 == 1 && dx == 0 && dy == 0;
}

DeviceMetrics ScreenMetrics()
{
    DeviceMetrics m;
    m.width = g_screenWidth.load();
    m.height = g_screenHeight.load();
    return m;
}

void SetScreenMetrics(int width, int height)
{
    // Each side is checked by itself, and zero or a negative value keeps the current one. Existing
    // contexts hold their own copy of the metrics and do not see the change.
    if (width > 0)
        g_screenWidth.store(width);
    if (height > 0)
        g_screenHeight.store(height);
}

// Answers from the metrics passed in, not from the live screen size. An index without a case gives
// 0.
int DeviceCaps(const DeviceMetrics& m, int index)
{
    const bool printer = m.technology == DT_RASPRINTER;
    switch (index) {
    case DRIVERVERSION:
        return 0x4000;
    case TECHNOLOGY:
        return m.technology;
    case HORZSIZE:
        return MillimetresOf(m.width, m.dpiX);
    case VERTSIZE:
        return MillimetresOf(m.height, m.dpiY);
    case HORZRES:
    case DESKTOPHORZRES:
        return m.width;
    case VERTRES:
    case DESKTOPVERTRES:
        return m.height;
    case BITSPIXEL:
        return m.bitsPixel;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
               RC_STRETCHDIB | (printer ? 0 : RC_GDI20_OUTPUT);
    case CLIPCAPS:
        return 1;
    case ASPECTX:
    case ASPECTY:
        return 36;
    case ASPECTXY:
        return 51;
    case LOGPIXELSX:
        return m.dpiX;
    case LOGPIXELSY:
        return m.dpiY;
    case SIZEPALETTE:
    case NUMRESERVED:
        return 0;
    case COLORRES:
        return 24;
    case PHYSICALWIDTH:
        return m.physicalWidth;
    case PHYSICALHEIGHT:
        return m.physicalHeight;
    case PHYSICALOFFSETX:
        return m.offsetX;
    case PHYSICALOFFSETY:
        return m.offsetY;
    case VREFRESH:
        return printer ? 0 : 60;
    case BLTALIGNMENT:
        return 1;
    default:
        return 0;
    }
}

DeviceContext::DeviceContext(DcType type, const DeviceMetrics& metrics)
    : GdiObject(type == DcType::Memory ? ObjectKind::MemoryDC : ObjectKind::DC), m_type(type),
      m_metrics(metrics)
{
    m_state.pen = DefaultPen();
    m_state.brush = DefaultBrush();
    m_state.font = DefaultFont();
    m_state.palette = DefaultPalette();
    if (type == DcType::Memory)
        m_state.bitmap = DefaultBitmap();
}

DeviceContext::~DeviceContext()
{
    if (m_state.bitmap)
        m_state.bitmap->Deselect(this);
    // Saved levels can hold bitmaps the current state no longer refers to, and those are still
    // selected into this context.
    for (const DcState& s : m_saved) {
        if (s.bitmap)
            s.bitmap->Deselect(this);
    }
}

void DeviceContext::SetJob(std::unique_ptr<PrintJob> job)
{
    m_job = std::move(job);
}

// The returned level is the new depth, counted from 1, and passing it to Restore brings this state
// back.
int DeviceContext::Save()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool DeviceContext::Restore(int level)
{
    const int depth = static_cast<int>(m_saved.size());
    // Negative levels count back from the newest save: with three saved, -1 becomes 3 and -3
    // becomes 1. Zero is refused, like a level beyond either end, before any state changes.
    if (level < 0)
        level = depth + 1 + level;
    if (level < 1 || level > depth)
        return false;
    std::shared_ptr<Bitmap> previous = m_state.bitmap;
    m_state = m_saved[static_cast<size_t>(level - 1)];
    // The dropped states are kept until m_state and m_saved have their final contents. Checked any
    // earlier, their bitmaps would still be found in levels about to vanish and would stay
    // selected.
    std::vector<DcState> dropped(m_saved.begin() + (level - 1), m_saved.end());
    m_saved.resize(static_cast<size_t>(level - 1));
    if (m_state.bitmap)
        m_state.bitmap->TrySelect(this);
    ReleaseIfUnused(previous);
    for (const DcState& s : dropped)
        ReleaseIfUnused(s.bitmap);
    InvalidateClip();
    return true;
}

// Reads the answer from m_state and m_saved, so callers must update both before calling.
void DeviceContext::ReleaseIfUnused(const std::shared_ptr<Bitmap>& bitmap)
{
    if (!bitmap || bitmap == m_state.bitmap)
        return;
    for (const DcState& s : m_saved) {
        if (s.bitmap == bitmap)
            return;
    }
    bitmap->Deselect(this);
}

std::shared_ptr<Bitmap> DeviceContext::SelectBitmap(const std::shared_ptr<Bitmap>& bitmap)
{
    // Selecting comes first so that a refusal leaves the state as it was.
    if (!bitmap->TrySelect(this))
        return nullptr;
    std::shared_ptr<Bitmap> previous = m_state.bitmap;
    m_state.bitmap = bitmap;
    ReleaseIfUnused(previous);
    return previous;
}

// Resolved anew on each call, since selecting another bitmap or setting another job changes the
// answer. Surface and display contexts share the fixed target, which is null until one is set.
std::shared_ptr<Surface> DeviceContext::Target() const
{
    switch (m_type) {
    case DcType::Memory:
        return m_state.bitmap ? m_state.bitmap->GetSurface() : nullptr;
    case DcType::Printer:
        return m_job ? m_job->PageSurface() : nullptr;
    default:
        return m_fixedTarget;
    }
}

void DeviceContext::SetSystemClip(std::optional<Region> clip)
{
    m_systemClip = std::move(clip);
    InvalidateClip();
}

void DeviceContext::SetClip(std::optional<Region> clip)
{
    // Clip changes have to come through here, because writing State().clip directly would leave
    // the cached region stale.
    m_state.clip = std::move(clip);
    InvalidateClip();
}

const Region* DeviceContext::ActiveClip() const
{
    // The returned pointer refers to the cache, so it is good only until a clip is set or Restore
    // succeeds.
    if (!m_clipCacheValid) {
        if (m_systemClip && m_state.clip)
            m_clipCache = Region::Combine(*m_systemClip, *m_state.clip, RGN_AND);
        else if (m_systemClip)
            m_clipCache = m_systemClip;
        else if (m_state.clip)
            m_clipCache = m_state.clip;
        else
            m_clipCache.reset();
        m_clipCacheValid = true;
    }
    return m_clipCache ? &*m_clipCache : nullptr;
}

RECT DeviceContext::RasterClip() const
{
    auto surface = Target();
    if (!surface)
        return RECT{0, 0, 0, 0};
    RECT bounds{0, 0, surface->Width(), surface->Height()};
    if (const Region* clip = ActiveClip())
        return Intersect(bounds, clip->Bounds());
    return bounds;
}

Affine DeviceContext::PageToDevice() const
{
    const DcState& s = m_state;
    Affine a;
    // The window extents are divisors and must not be zero. With window origin 10, viewport origin
    // 5 and extents 1 to 2, m11 is 2 and dx is 5 - 20 = -15, so logical 10 lands on device 5.
    a.m11 = static_cast<double>(s.viewportExt.cx) / s.windowExt.cx;
    a.m22 = static_cast<double>(s.viewportExt.cy) / s.windowExt.cy;
    a.dx = s.viewportOrg.x - s.windowOrg.x * a.m11;
    a.dy = s.viewportOrg.y - s.windowOrg.y * a.m22;
    return a;
}

Affine DeviceContext::LogicalToDevice() const
{
    if (m_state.graphicsMode != GM_ADVANCED)
        return PageToDevice();
    // The world transform comes before the page mapping and counts only in GM_ADVANCED.
    return Affine::FromXform(m_state.world).Then(PageToDevice());
}

POINT DeviceContext::ToDevice(double x, double y) const
{
    double dx, dy;
    LogicalToDevice().Map(x, y, &dx, &dy);
    auto clampRound = [](double v) {
        // lround has no defined result for NaN or infinity, so these become 0. Finite values are
        // clamped first so that the rounded result fits a LONG.
        if (!std::isfinite(v))
            return 0L;
        return std::lround(std::clamp(v, -kMaxDeviceCoordinate, kMaxDeviceCoordinate));
    };
    return POINT{static_cast<LONG>(clampRound(dx)), static_cast<LONG>(clampRound(dy))};
}

double DeviceContext::LinearScale() const
{
    Affine a = LogicalToDevice();
    // The root of the area factor is the geometric mean of the axis scales: 2 and -8 give sqrt(16)
    // = 4. Modes with y pointing up make the determinant negative, hence the absolute value.
    return std::sqrt(std::fabs(a.m11 * a.m22 - a.m12 * a.m21));
}

void DeviceContext::ApplyMapModeExtents(int mode)
{
    DcState& s = m_state;
    int units = 0; // logical units per inch
    switch (mode) {
    case MM_TEXT:
        s.windowExt = SIZE{1, 1};
        s.viewportExt = SIZE{1, 1};
        return;
    case MM_LOMETRIC:
    case MM_ISOTROPIC:
        units = 254;
        break;
    case MM_HIMETRIC:
        units = 2540;
        break;
    case MM_LOENGLISH:
        units = 100;
        break;
    case MM_HIENGLISH:
        units = 1000;
        break;
    case MM_TWIPS:
        units = 1440;
        break;
    default:
        return; // MM_ANISOTROPIC keeps the extents it has
    }
    // Sets one inch of logical units against one inch of device pixels, with y negated so that it
    // grows upward. In MM_LOMETRIC at 96 dpi, 254 units span 96 pixels.
    s.windowExt = SIZE{units, units};
    s.viewportExt = SIZE{m_metrics.dpiX, -m_metrics.dpiY};
}

// Shrinks the viewport extent of the axis with the larger scale, keeping its sign and a magnitude
// of at least 1. Window 100 x 100 with viewport 200 x -50 has scales 2 and 0.5, so cx becomes 100
// * 0.5 = 50.
void DeviceContext::FitIsotropic()
{
    DcState& s = m_state;
    if (s.mapMode != MM_ISOTROPIC)
        return;
    const double sx = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
    const double sy = std::fabs(static_cast<double>(s.viewportExt.cy) / s.windowExt.cy);
    auto scaled = [](LONG window, LONG viewport, double scale) {
        LONG magnitude = static_cast<LONG>(std::lround(std::fabs(window * scale)));
        magnitude = std::max<LONG>(magnitude, 1);
        return viewport < 0 ? -magnitude : magnitude;
    };
    if (sx > sy)
        s.viewportExt.cx = scaled(s.windowExt.cx, s.viewportExt.cx, sy);
    else if (sy > sx)
        s.viewportExt.cy = scaled(s.windowExt.cy, s.viewportExt.cy, sx);
}

// With copy set, op is not called and copyRgb fills the runs, so copy may be passed only for
// operations that ignore the destination.
template <class Op>
void DeviceContext::Paint(const SpanList& spans, Op op, bool copy, uint32_t copyRgb)
{
    if (spans.empty())
        return;
    auto surface = Target();
    if (!surface)
        return;
    SurfaceLock lock(*surface);
    PixelBuffer& px = lock.Pixels();
    const Region* clip = ActiveClip();
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    auto run = [&](int y, int x0, int x1) {
        // Runs exclude x1. One left empty by the cuts returns before it can widen the dirty
        // rectangle.
        x0 = std::max(x0, 0);
        x1 = std::min(x1, px.width);
        if (x0 >= x1)
            return;
        if (copy) {
            px.FillRow(y, x0, x1, copyRgb);
        } else {
            for (int x = x0; x < x1; ++x)
                px.Put(x, y, op(px.Get(x, y)));
        }
        left = std::min(left, x0);
        right = std::max(right, x1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    };
    for (const Span& s : spans) {
        if (s.y < 0 || s.y >= px.height)
            continue;
        if (!clip) {
            run(s.y, s.x0, s.x1);
            continue;
        }
        const Region::Band* band = clip->BandAt(s.y);
        if (!band)
            continue;
        for (const Interval& i : band->spans) {
            // Stopping here relies on the band's intervals being ordered by x. Those ending before
            // the span reach run with x0 >= x1 and are dropped there.
            if (i.x0 >= s.x1)
                break;
            run(s.y, std::max(s.x0, i.x0), std::min(s.x1, i.x1));
        }
    }
    if (left < right)
        lock.MarkDirty(left, top, right, bottom);
}

void DeviceContext::PaintSpans(const SpanList& spans, uint32_t rgb, int rop2)
{
    if (rop2 == R2_NOP)
        return;
    // These four modes do not depend on the destination, so one colour computed with destination 0
    // serves all pixels.
    const bool copy =
        rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE || rop2 == R2_NOTCOPYPEN;
    const uint32_t copyRgb = ApplyRop2(rop2, rgb, 0);
    Paint(
        spans, [rgb, rop2](uint32_t d) { return ApplyRop2(rop2, rgb, d); }, copy, copyRgb);
}

void DeviceContext::PaintPattern(const SpanList& spans, uint32_t rgb, unsigned rop3)
{
    // Bit 0 of a ROP3 index is the destination, so the code ignores it when each even bit equals
    // the odd bit above it. 0xF0 gives 0x50 on both sides and becomes a fill; 0x5A gives 0x05
    // against 0x50 and has to read each pixel.
    const bool usesDest = ((rop3 >> 1) & 0x55u) != (rop3 & 0x55u);
    Paint(
        spans, [rgb, rop3](uint32_t d) { return ApplyRop3(rop3, rgb, 0, d); }, !usesDest,
        ApplyRop3(rop3, rgb, 0, 0));
}

std::shared_ptr<DeviceContext> LookupDC(HDC hdc)
{
    return LookupAs<DeviceContext>(hdc);
}

} // namespace platform::gdi
