// Lines, polygons, rectangles, ellipses, arcs and pixels.
#include "Drawing.h"

#include "SurfaceImpl.h"
#include "win32/error.h"
#include "win32/gdi_draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::gdi {

// Turns GDI drawing calls into spans of device pixels, clipped to the DC, and paints them with the
// selected pen and brush. Each exported call first looks up the DC and fails without one, then
// maps its logical coordinates to device units. Under an axis-aligned map, Rectangle, Ellipse and
// Arc use box rasterizers; under a rotating or shearing map they become point lists, drawn as
// polygons or polylines. Pen, brush, mix mode and current position live in the DC's state, which
// is how one call affects the next. SetPixel and GetPixel bypass spans and work on the locked
// surface.
PenSetup PenFor(const DeviceContext& dc)
{
    const Pen& pen = *dc.State().pen;
    PenSetup setup;
    setup.null = pen.IsNull();
    setup.rgb = pen.Rgb();
    setup.insideFrame = pen.Style() == PS_INSIDEFRAME;
    // Only pens wider than 1 scale with the map, and the max keeps them visible: width 3 at scale
    // 0.1 rounds to 0 and is raised to 1.
    if (pen.Width() > 1)
        setup.width = std::max(1, static_cast<int>(std::lround(pen.Width() * dc.LinearScale())));
    // Dashes depend on the width before scaling, so a wider pen gets no dash pattern even when the
    // map shrinks it to one pixel.
    if (pen.Width() <= 1)
        setup.dash = DashPatternFor(pen.Style());
    return setup;
}

// Takes points already in device units. A null pen or fewer than two points paints nothing, so
// callers need not test for either.
void StrokeDevicePolyline(DeviceContext& dc, const PenSetup& pen, const std::vector<POINT>& pts,
                          bool closed)
{
    if (pen.null || pts.size() < 2)
        return;
    const RECT clip = dc.RasterClip();
    // A closed line has one more segment, from the last point back to the first: four points give
    // four segments instead of three. The modulo below wraps the index for it.
    const size_t segments = closed ? pts.size() : pts.size() - 1;
    const DcState& s = dc.State();
    if (pen.width <= 1) {
        SpanList on, off;
        // The gaps between dashes are painted only in OPAQUE background mode; otherwise the off
        // list stays empty.
        const bool gaps = pen.dash && s.bkMode == OPAQUE;
        int offset = 0;
        for (size_t i = 0; i < segments; ++i) {
            // The returned amounts add up in offset, so the dash pattern runs on through the
            // corners instead of restarting at each segment.
            offset += RasterizeThinLine(pts[i], pts[(i + 1) % pts.size()], clip, pen.dash, offset,
                                        &on, gaps ? &off : nullptr);
        }
        dc.PaintSpans(on, pen.rgb, s.rop2);
        dc.PaintSpans(off, RgbFromColorref(s.bkColor), s.rop2);
        return;
    }
    // All wide segments go into one cover that is painted once. Painting them one by one would
    // apply a mix mode such as XOR twice where they overlap at the joints.
    CoverageBuilder cover;
    const double radius = pen.width / 2.0;
    for (size_t i = 0; i < segments; ++i) {
        const POINT& a = pts[i];
        const POINT& b = pts[(i + 1) % pts.size()];
        RasterizeWideSegment(a.x, a.y, b.x, b.y, radius, clip, &cover);
    }
    dc.PaintSpans(cover.Finish(), pen.rgb, s.rop2);
}

// Maps two opposite corners only, so the result is the exact image of the rectangle just for
// axis-aligned maps. The inclusive flag extends the box by one pixel to the right and at the
// bottom.
RECT DeviceBox(const DeviceContext& dc, const RECT& logical, bool inclusive)
{
    POINT a = dc.ToDevice(logical.left, logical.top);
    POINT b = dc.ToDevice(logical.right, logical.bottom);
    // Min and max put the edges in order again after a mirroring map or reversed input: x from 10
    // to 20 under a scale of -1 becomes -20 to -10.
    RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    if (inclusive) {
        ++box.right;
        ++box.bottom;
    }
    return box;
}

// The corners come in order around the perimeter, so that joining them in sequence gives a
// quadrilateral whose sides don't cross.
std::vector<POINT> DeviceCorners(const DeviceContext& dc, const RECT& logical)
{
    return {dc.ToDevice(logical.left, logical.top), dc.ToDevice(logical.right, logical.top),
            dc.ToDevice(logical.right, logical.bottom), dc.ToDevice(logical.left, logical.bottom)};
}

void FillLogicalRect(DeviceContext& dc, const RECT& logical, uint32_t rgb)
{
    SpanList spans;
    const RECT clip = dc.RasterClip();
    if (dc.LogicalToDevice().AxisAligned()) {
        RectFill(DeviceBox(dc, logical, false), clip, &spans);
    } else {
        std::vector<POINT> corners = DeviceCorners(dc, logical);
        FillPolygon(corners.data(), corners.size(), ALTERNATE, clip, &spans);
    }
    // PATCOPY stores the colour as it is, so the DC's rop2 has no effect on these fills, unlike
    // shapes painted through PaintSpans.
    dc.PaintPattern(spans, rgb, Rop3Code(PATCOPY));
}

} // namespace platform::gdi

using namespace platform::gdi;

namespace {

std::vector<POINT> ToDevicePoints(const DeviceContext& dc, const POINT* pts, size_t count)
{
    std::vector<POINT> out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i)
        out.push_back(dc.ToDevice(pts[i].x, pts[i].y));
    return out;
}

// Polygon interior with the brush, then its outline with the pen.
void DrawDevicePolygon(DeviceContext& dc, const std::vector<POINT>& pts)
{
    const DcState& s = dc.State();
    // A null brush skips the interior, but the outline is still drawn.
    if (!s.brush->IsNull()) {
        SpanList fill;
        FillPolygon(pts.data(), pts.size(), s.polyFillMode, dc.RasterClip(), &fill);
        dc.PaintSpans(fill, s.brush->Rgb(), s.rop2);
    }
    StrokeDevicePolyline(dc, PenFor(dc), pts, true);
}

// An ellipse (or part of one) as device points, for maps that rotate or shear: the points at
// geometric angles from start to end (counter-clockwise on a y-down page).
std::vector<POINT> EllipsePoints(const DeviceContext& dc, const RECT& box, double start,
                                 double sweep)
{
    const double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    // The absolute values let boxes with swapped edges through, which LogicalBoxDrawable accepts.
    const double rx = std::fabs(box.right - box.left) / 2.0;
    const double ry = std::fabs(box.bottom - box.top) / 2.0;
    const double size = (rx + ry) * dc.LinearScale();
    // The number of steps grows with the arc's length on the device, at roughly one step per two
    // pixels. Radii of 100 at scale 1 over a full turn give 200 * 6.283 / 4, so 314 steps and 315
    // points.
    const int steps = std::clamp(static_cast<int>(size * std::fabs(sweep) / 4), 16, 4096);
    std::vector<POINT> pts;
    for (int i = 0; i <= steps; ++i) {
        const double angle = start + sweep * i / steps;
        // Converts the geometric angle to the ellipse parameter, so the point lies on the ray at
        // that angle. With rx 200 and ry 100, 45 degrees gives phi of about 63.4 degrees and an
        // offset of about 89.4 on both axes.
        const double phi = std::atan2(std::sin(angle) * rx, std::cos(angle) * ry);
        pts.push_back(dc.ToDevice(cx + rx * std::cos(phi), cy - ry * std::sin(phi)));
    }
    return pts;
}

// The y difference is taken as cy - y because y grows downwards; this makes angles increase
// counter-clockwise, as EllipsePoints expects.
double AngleOf(double cx, double cy, double x, double y)
{
    return std::atan2(cy - y, x - cx);
}

// Rejects only boxes without width or height. Reversed edges pass, since the drawing code puts
// them in order.
bool LogicalBoxDrawable(const RECT& r)
{
    return r.left != r.right && r.top != r.bottom;
}

void DrawEllipseAxisAligned(DeviceContext& dc, const RECT& logical)
{
    const DcState& s = dc.State();
    const PenSetup pen = PenFor(dc);
    // In GM_ADVANCED the right and bottom edges belong to the shape, so the box grows by one pixel
    // each way.
    RECT box = DeviceBox(dc, logical, s.graphicsMode == GM_ADVANCED);
    const RECT clip = dc.RasterClip();
    SpanList fill, outline;
    // Without an outline the filled shape is one pixel smaller to the right and at the bottom.
    if (pen.null) {
        --box.right;
        --box.bottom;
        if (!s.brush->IsNull())
            EllipseFill(box, clip, &fill);
    } else if (pen.width <= 1) {
        EllipseOutline(box, clip, EllipseArc{}, &outline);
        if (!s.brush->IsNull())
            EllipseInterior(box, clip, &fill);
    } else {
        // A wide pen covers the ring between two boxes derived from its width, and the brush fills
        // only the inner one. The insideFrame flag goes to both helpers so that the two boxes
        // match.
        const RECT outer = OutlineOuterBox(box, pen.width, pen.insideFrame);
        const RECT inner = OutlineInnerBox(box, pen.width, pen.insideFrame);
        EllipseRing(outer, inner, clip, EllipseArc{}, &outline);
        if (!s.brush->IsNull())
            EllipseFill(inner, clip, &fill);
    }
    dc.PaintSpans(fill, s.brush->Rgb(), s.rop2);
    dc.PaintSpans(outline, pen.rgb, s.rop2);
}

void DrawRectangleAxisAligned(DeviceContext& dc, const RECT& logical)
{
    const DcState& s = dc.State();
    const PenSetup pen = PenFor(dc);
    RECT box = DeviceBox(dc, logical, s.graphicsMode == GM_ADVANCED);
    const RECT clip = dc.RasterClip();
    SpanList fill, outline;
    // The area left for the brush; each pen case below replaces it. For a box of 0,0,10,5 a null
    // pen leaves 0,0,9,4 and a thin pen leaves 1,1,9,4.
    RECT inner = box;
    if (pen.null) {
        inner = RECT{box.left, box.top, box.right - 1, box.bottom - 1};
    } else if (pen.width <= 1) {
        inner = RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        // Below two pixels in either direction, opposite corners of the dashed path would
        // coincide, so such boxes get a solid ring.
        const bool roomForDashes = box.right - box.left >= 2 && box.bottom - box.top >= 2;
        if (pen.dash && roomForDashes) {
            // Painted at once, ahead of the fill, while the outline list stays empty. The order
            // does no harm because inner leaves out the border pixels. Right and bottom are
            // exclusive, hence the -1 in the corners.
            StrokeDevicePolyline(dc, pen,
                                 {POINT{box.left, box.top}, POINT{box.right - 1, box.top},
                                  POINT{box.right - 1, box.bottom - 1},
                                  POINT{box.left, box.bottom - 1}},
                                 true);
        } else {
            RectRing(box, inner, clip, &outline);
        }
    } else {
        const RECT outer = OutlineOuterBox(box, pen.width, pen.insideFrame);
        inner = OutlineInnerBox(box, pen.width, pen.insideFrame);
        RectRing(outer, inner, clip, &outline);
    }
    if (!s.brush->IsNull())
        RectFill(inner, clip, &fill);
    dc.PaintSpans(fill, s.brush->Rgb(), s.rop2);
    dc.PaintSpans(outline, pen.rgb, s.rop2);
}

} // namespace

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->State().position;
    // The position is kept in logical units, so a later change of the map also moves the start of
    // the next line.
    dc->State().position = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt)
{
    auto dc = LookupDC(hdc);
    if (!dc || !lppt)
        return FALSE;
    *lppt = dc->State().position;
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    const POINT from = dc->State().position;
    StrokeDevicePolyline(*dc, PenFor(*dc), {dc->ToDevice(from.x, from.y), dc->ToDevice(x, y)},
                         false);
    // The position moves even if a null pen drew nothing.
    dc->State().position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    StrokeDevicePolyline(*dc, PenFor(*dc), ToDevicePoints(*dc, apt, static_cast<size_t>(cpt)),
                         false);
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // One point is enough here because the current position supplies the start. The upper limit
    // refuses counts that would be negative as an int.
    if (!apt || cpt == 0 || cpt > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The copy allows the current position to go in front without touching the caller's array.
    std::vector<POINT> logical(apt, apt + cpt);
    logical.insert(logical.begin(), dc->State().position);
    StrokeDevicePolyline(*dc, PenFor(*dc), ToDevicePoints(*dc, logical.data(), logical.size()),
                         false);
    dc->State().position = apt[cpt - 1];
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* apt, int cpt)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // Two points are accepted: they enclose no area, and the closed outline runs there and back.
    if (!apt || cpt < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DrawDevicePolygon(*dc, ToDevicePoints(*dc, apt, static_cast<size_t>(cpt)));
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    const RECT logical{left, top, right, bottom};
    if (!LogicalBoxDrawable(logical))
        return TRUE;
    if (dc->LogicalToDevice().AxisAligned())
        DrawRectangleAxisAligned(*dc, logical);
    else
        DrawDevicePolygon(*dc, DeviceCorners(*dc, logical));
    return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    const RECT logical{left, top, right, bottom};
    if (!LogicalBoxDrawable(logical))
        return TRUE;
    if (dc->LogicalToDevice().AxisAligned()) {
        DrawEllipseAxisAligned(*dc, logical);
    } else {
        std::vector<POINT> pts = EllipsePoints(*dc, logical, 0, 2 * std::numbers::pi);
        // A full turn ends on its starting point. The duplicate is dropped because
        // DrawDevicePolygon closes the outline itself.
        pts.pop_back();
        DrawDevicePolygon(*dc, pts);
    }
    return TRUE;
}

// The box gives the ellipse, and the points (x3, y3) and (x4, y4) only set the directions from its
// centre in which the arc starts and ends; they need not lie on the curve. The current position is
// neither used nor changed.
BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    const RECT logical{x1, y1, x2, y2};
    const PenSetup pen = PenFor(*dc);
    if (!LogicalBoxDrawable(logical) || pen.null)
        return TRUE;
    const DcState& s = dc->State();
    const Affine map = dc->LogicalToDevice();
    bool clockwise = s.arcDirection == AD_CLOCKWISE;
    if (!map.AxisAligned()) {
        // Angles in logical space, as GM_ADVANCED draws arcs.
        const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
        const double start = AngleOf(cx, cy, x3, y3), end = AngleOf(cx, cy, x4, y4);
        // Adding two full turns keeps the fmod argument positive. From 90 to 0 degrees this gives
        // -90 + 720 = 630, so 270 counter-clockwise; clockwise, the same arc is 270 - 360 = -90.
        double sweep = std::fmod(end - start + 4 * std::numbers::pi, 2 * std::numbers::pi);
        if (sweep == 0)
            sweep = 2 * std::numbers::pi;
        if (clockwise)
            sweep -= 2 * std::numbers::pi;
        StrokeDevicePolyline(*dc, pen, EllipsePoints(*dc, logical, start, sweep), false);
        return TRUE;
    }
    RECT box = DeviceBox(*dc, logical, s.graphicsMode == GM_ADVANCED);
    // In GM_ADVANCED the direction holds in logical space: a mirroring map reverses it.
    if (s.graphicsMode == GM_ADVANCED && map.m11 * map.m22 < 0)
        clockwise = !clockwise;
    // Right and bottom are exclusive, so the centre is taken between the first and last pixels: a
    // box from 0 to 10 has its centre at 4.5.
    const double cx = (box.left + box.right - 1) / 2.0, cy = (box.top + box.bottom - 1) / 2.0;
    // Here the angles are measured in device space, so both points must be mapped before AngleOf
    // compares them with the device centre.
    const POINT p3 = dc->ToDevice(x3, y3), p4 = dc->ToDevice(x4, y4);
    EllipseArc arc;
    arc.startAngle = AngleOf(cx, cy, p3.x, p3.y);
    arc.endAngle = AngleOf(cx, cy, p4.x, p4.y);
    arc.clockwise = clockwise;
    arc.whole = std::fabs(arc.startAngle - arc.endAngle) < 1e-12;
    const RECT clip = dc->RasterClip();
    SpanList outline;
    if (pen.width <= 1)
        EllipseOutline(box, clip, arc, &outline);
    else
        EllipseRing(OutlineOuterBox(box, pen.width, pen.insideFrame),
                    OutlineInnerBox(box, pen.width, pen.insideFrame), clip, arc, &outline);
    dc->PaintSpans(outline, pen.rgb, s.rop2);
    return TRUE;
}

// Writes one pixel directly, without the pen or rop2. A missing surface, a clipped point or one
// outside the surface gives CLR_INVALID.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    const POINT p = dc->ToDevice(x, y);
    auto surface = dc->Target();
    if (!surface)
        return CLR_INVALID;
    const Region* clip = dc->ActiveClip();
    if (clip && !clip->Contains(p.x, p.y))
        return CLR_INVALID;
    SurfaceLock lock(*surface);
    PixelBuffer& px = lock.Pixels();
    // An absent clip region rejects nothing, so the bounds must be tested here before the buffer
    // is touched.
    if (p.x < 0 || p.y < 0 || p.x >= px.width || p.y >= px.height)
        return CLR_INVALID;
    px.Put(p.x, p.y, RgbFromColorref(color));
    lock.MarkDirty(p.x, p.y, p.x + 1, p.y + 1);
    // The colour is read back after the write, so the caller gets what the buffer holds, which may
    // differ from the request.
    return ColorrefFromRgb(px.Get(p.x, p.y));
}

// Applies the same clip and bounds tests as SetPixel, so a clipped pixel can't be read either.
COLORREF GetPixel(HDC hdc, int x, int y)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return CLR_INVALID;
    const POINT p = dc->ToDevice(x, y);
    auto surface = dc->Target();
    if (!surface)
        return CLR_INVALID;
    const Region* clip = dc->ActiveClip();
    if (clip && !clip->Contains(p.x, p.y))
        return CLR_INVALID;
    SurfaceLock lock(*surface);
    const PixelBuffer& px = lock.Pixels();
    if (p.x < 0 || p.y < 0 || p.x >= px.width || p.y >= px.height)
        return CLR_INVALID;
    return ColorrefFromRgb(px.Get(p.x, p.y));
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    auto dc = LookupDC(hDC);
    if (!dc)
        return 0;
    auto brush = BrushFromHandle(hbr);
    if (!brush || !lprc) {
        if (!lprc)
            SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A null brush counts as success, with nothing painted.
    if (!brush->IsNull())
        FillLogicalRect(*dc, *lprc, brush->Rgb());
    return 1;
}

int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr)
{
    auto dc = LookupDC(hDC);
    if (!dc)
        return 0;
    auto brush = BrushFromHandle(hbr);
    if (!brush || !lprc) {
        if (!lprc)
            SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Empty and reversed rectangles succeed without drawing; unlike in Rectangle, the edges are
    // not swapped.
    if (lprc->right <= lprc->left || lprc->bottom <= lprc->top || brush->IsNull())
        return 1;
    // The border is one logical unit wide.
    const RECT& r = *lprc;
    const uint32_t rgb = brush->Rgb();
    FillLogicalRect(*dc, RECT{r.left, r.top, r.right, r.top + 1}, rgb);
    FillLogicalRect(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, rgb);
    // The side strips leave out the rows already painted. For 0,0,10,5 they cover rows 1 to 3, at
    // x 0 and x 9. With a height of 2 or less, top and bottom cover everything.
    if (r.bottom - r.top > 2) {
        FillLogicalRect(*dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, rgb);
        FillLogicalRect(*dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, rgb);
    }
    return 1;
}

BOOL InvertRect(HDC hDC, const RECT* lprc)
{
    auto dc = LookupDC(hDC);
    if (!dc || !lprc)
        return FALSE;
    SpanList spans;
    RectFill(DeviceBox(*dc, *lprc, false), dc->RasterClip(), &spans);
    // R2_NOT inverts the destination and ignores the colour, so 0 is only a placeholder. A second
    // identical call restores the pixels.
    dc->PaintSpans(spans, 0, R2_NOT);
    return TRUE;
}

BOOL DrawFocusRect(HDC hDC, const RECT* lprc)
{
    auto dc = LookupDC(hDC);
    if (!dc || !lprc)
        return FALSE;
    const RECT box = DeviceBox(*dc, *lprc, false);
    if (box.right <= box.left || box.bottom <= box.top)
        return TRUE;
    SpanList ring;
    RectRing(box, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, dc->RasterClip(),
             &ring);
    SpanList dots;
    for (const Span& s : ring) {
        for (int x = s.x0; x < s.x1; ++x) {
            // The parity uses device coordinates, not the distance from the corner, so the dots
            // form a fixed checkerboard: at y 1, x 3 is painted and x 4 is not.
            if (((x + s.y) & 1) == 0)
                dots.push_back(Span{s.y, x, x + 1});
        }
    }
    // XOR with white makes the rectangle its own eraser: drawing it again in the same place brings
    // the old pixels back.
    dc->PaintSpans(dots, 0xFFFFFF, R2_XORPEN);
    return TRUE;
}
