// The region calls and the clipping calls of DCs.
#include "DeviceContext.h"
#include "Raster.h"

#include "win32/error.h"
#include "win32/gdi_draw.h"
#include "win32/gdi_region.h"

#include <algorithm>
#include <cmath>

using namespace platform::gdi;

namespace {

// Polygon and elliptic regions are built row by row; taller ones are refused rather than
// allocated.
constexpr LONG kMaxShapeRows = 1 << 16;

// Puts region handles and the clipping of DCs on top of Region. A handle resolves to a shared
// RegionObject whose Region is replaced or changed in place, so the handle stays the same. The
// clip is kept in device pixels: regions selected as clip are used as they are, while rectangles
// passed to the clip calls go through DeviceRegionOf first. Painting, in contrast, reads region
// coordinates as logical ones. Clip calls that return a complexity describe what drawing can
// reach, the device area cut by the active clip, and not the stored clip alone.
bool ShapeHeightAllowed(LONG top, LONG bottom)
{
    // Widened before subtracting, since the distance between two extreme coordinates does not fit
    // in 32 bits. A height of exactly 65536 rows still passes.
    if (static_cast<int64_t>(bottom) - top > kMaxShapeRows) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

HRGN RegisterRegion(Region region)
{
    return static_cast<HRGN>(RegisterObject(std::make_shared<RegionObject>(std::move(region))));
}

RECT Normalized(int x1, int y1, int x2, int y2)
{
    // Orders the corners, so callers may pass them swapped: (10,10)-(0,0) becomes {0,0,10,10}.
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::shared_ptr<RegionObject> LookupRegion(HRGN hrgn)
{
    return LookupAs<RegionObject>(hrgn);
}

// The device area of a DC: its surface, else the device's size.
RECT DeviceArea(const DeviceContext& dc)
{
    if (auto surface = dc.Target())
        return RECT{0, 0, surface->Width(), surface->Height()};
    return RECT{0, 0, dc.Metrics().width, dc.Metrics().height};
}

// The pixels a logical rectangle covers in device space.
Region DeviceRegionOf(const DeviceContext& dc, const RECT& logical)
{
    const Affine map = dc.LogicalToDevice();
    // Without rotation or shear a rectangle stays a rectangle, so two opposite corners define it.
    // The mapping can flip an axis, hence the Normalized call.
    if (map.AxisAligned()) {
        POINT a = dc.ToDevice(logical.left, logical.top);
        POINT b = dc.ToDevice(logical.right, logical.bottom);
        return Region::FromRect(Normalized(a.x, a.y, b.x, b.y));
    }
    // Otherwise the image is a slanted four-sided shape, filled row by row as a polygon. The
    // corners are listed going around the rectangle, since a crosswise order would give a bow tie.
    POINT corners[4] = {
        dc.ToDevice(logical.left, logical.top), dc.ToDevice(logical.right, logical.top),
        dc.ToDevice(logical.right, logical.bottom), dc.ToDevice(logical.left, logical.bottom)};
    LONG top = corners[0].y, bottom = corners[0].y;
    for (const POINT& p : corners) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // Only rows of the device area matter: the clip is cut to it.
    const RECT area = DeviceArea(dc);
    // Bounds the number of rows by the device height, however far the mapping throws the corners.
    // One row beyond each edge is kept.
    top = std::max(top, area.top - 1);
    bottom = std::min(bottom, area.bottom + 1);
    // The shape lies wholly above or below the device area, or has no height.
    if (top >= bottom)
        return Region();
    return Region::FromRows(top, PolygonRows(corners, 4, ALTERNATE, top, bottom));
}

// The clip region of the DC, or its whole device area when it has none.
Region CurrentClipOrArea(const DeviceContext& dc)
{
    if (dc.State().clip)
        return *dc.State().clip;
    return Region::FromRect(DeviceArea(dc));
}

// The complexity of what drawing reaches.
int VisibleKind(const DeviceContext& dc)
{
    Region area = Region::FromRect(DeviceArea(dc));
    if (const Region* clip = dc.ActiveClip())
        area = Region::Combine(area, *clip, RGN_AND);
    return area.Kind();
}

int ApplyClip(HDC hdc, const Region* region, int mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    // RGN_COPY is the one mode that accepts a null region, and there it means dropping the clip.
    // The others need an operand to combine with.
    if (mode == RGN_COPY) {
        if (region)
            dc->SetClip(*region);
        else
            dc->SetClip(std::nullopt);
        return VisibleKind(*dc);
    }
    // The range test relies on RGN_AND to RGN_DIFF being consecutive values.
    if (!region || mode < RGN_AND || mode > RGN_DIFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    // A DC without a clip starts from its whole device area, so RGN_DIFF has something to cut
    // from. Afterwards the DC holds an explicit clip, even if the operand was empty.
    dc->SetClip(Region::Combine(CurrentClipOrArea(*dc), *region, mode));
    return VisibleKind(*dc);
}

// Spans of a region given in logical coordinates.
SpanList LogicalRegionSpans(const DeviceContext& dc, const Region& region)
{
    SpanList spans;
    const RECT clip = dc.RasterClip();
    // With an identity mapping the stored intervals are device pixels already and need no
    // conversion. Otherwise each interval of each band is mapped as a rectangle of its own,
    // because a rotated or scaled region no longer follows the original rows.
    const bool identity = dc.LogicalToDevice().IsIdentity();
    for (const Region::Band& band : region.Bands()) {
        for (const Interval& i : band.spans) {
            if (identity) {
                RectFill(RECT{i.x0, band.top, i.x1, band.bottom}, clip, &spans);
                continue;
            }
            Region part = DeviceRegionOf(dc, RECT{i.x0, band.top, i.x1, band.bottom});
            for (const Region::Band& b : part.Bands()) {
                for (const Interval& j : b.spans)
                    RectFill(RECT{j.x0, b.top, j.x1, b.bottom}, clip, &spans);
            }
        }
    }
    return spans;
}

BOOL PaintRegionWith(HDC hdc, HRGN hrgn, const std::shared_ptr<Brush>& brush)
{
    auto dc = LookupDC(hdc);
    auto region = LookupRegion(hrgn);
    if (!dc || !region || !brush)
        return FALSE;
    // A null brush paints nothing, yet the call succeeds. A missing brush object, in contrast,
    // failed above.
    if (!brush->IsNull())
        dc->PaintPattern(LogicalRegionSpans(*dc, region->Get()), brush->Rgb(), Rop3Code(PATCOPY));
    return TRUE;
}

} // namespace

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    // Corners that enclose no area still give a valid handle, to an empty region.
    return RegisterRegion(Region::FromRect(Normalized(x1, y1, x2, y2)));
}

HRGN CreateRectRgnIndirect(const RECT* lprect)
{
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode)
{
    // Two points are the least accepted, and the fill mode is checked here before it is handed to
    // PolygonRows.
    if (!pptl || cPoint < 2 || (iMode != ALTERNATE && iMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The vertical extent sets how many rows are built, so it is measured and checked before
    // PolygonRows runs. The same top goes to FromRows, which places result row i at top + i.
    LONG top = pptl[0].y, bottom = pptl[0].y;
    for (int i = 1; i < cPoint; ++i) {
        top = std::min(top, pptl[i].y);
        bottom = std::max(bottom, pptl[i].y);
    }
    if (!ShapeHeightAllowed(top, bottom))
        return nullptr;
    return RegisterRegion(
        Region::FromRows(top, PolygonRows(pptl, static_cast<size_t>(cPoint), iMode, top, bottom)));
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    const RECT box = Normalized(x1, y1, x2, y2);
    if (!ShapeHeightAllowed(box.top, box.bottom))
        return nullptr;
    SpanList spans;
    EllipseFill(box, box, &spans);
    // One list per row of the box; the height check above keeps this allocation bounded. Spans are
    // sorted into rows by s.y - box.top, so each s.y must lie inside the box. Rows that receive no
    // span are skipped by FromRows.
    std::vector<Intervals> rows(static_cast<size_t>(box.bottom - box.top));
    for (const Span& s : spans)
        rows[static_cast<size_t>(s.y - box.top)].push_back(Interval{s.x0, s.x1});
    return RegisterRegion(Region::FromRows(box.top, rows));
}

HRGN CreateEllipticRgnIndirect(const RECT* lprect)
{
    if (!lprect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateEllipticRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom)
{
    auto region = LookupRegion(hrgn);
    if (!region)
        return FALSE;
    // Replaces the contents behind the handle, so other holders of the same handle see the new
    // rectangle.
    region->Get() = Region::FromRect(Normalized(left, top, right, bottom));
    return TRUE;
}

int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode)
{
    auto dst = LookupRegion(hrgnDst);
    auto a = LookupRegion(hrgnSrc1);
    if (!dst || !a)
        return RGN_ERROR;
    // The second source is not looked up for RGN_COPY, so callers may pass anything for it.
    if (iMode == RGN_COPY) {
        dst->Get() = a->Get();
        return dst->Get().Kind();
    }
    if (iMode < RGN_AND || iMode > RGN_DIFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return RGN_ERROR;
    }
    auto b = LookupRegion(hrgnSrc2);
    if (!b)
        return RGN_ERROR;
    // Combine builds a new region before the assignment, so the destination may be one of the
    // sources. On the error paths the destination stays as it was.
    dst->Get() = Region::Combine(a->Get(), b->Get(), iMode);
    return dst->Get().Kind();
}

int OffsetRgn(HRGN hrgn, int x, int y)
{
    auto region = LookupRegion(hrgn);
    if (!region)
        return RGN_ERROR;
    region->Get().Offset(x, y);
    return region->Get().Kind();
}

int GetRgnBox(HRGN hrgn, LPRECT lprc)
{
    auto region = LookupRegion(hrgn);
    if (!region || !lprc)
        return RGN_ERROR;
    *lprc = region->Get().Bounds();
    return region->Get().Kind();
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    auto region = LookupRegion(hrgn);
    return region && region->Get().Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN hrgn, const RECT* lprect)
{
    auto region = LookupRegion(hrgn);
    if (!region || !lprect)
        return FALSE;
    // Intersects treats a swapped rectangle as empty, so the corners are put in order first.
    RECT r = Normalized(lprect->left, lprect->top, lprect->right, lprect->bottom);
    return region->Get().Intersects(r) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2)
{
    auto a = LookupRegion(hrgn1);
    auto b = LookupRegion(hrgn2);
    if (!a || !b)
        return FALSE;
    return a->Get() == b->Get() ? TRUE : FALSE;
}

BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr)
{
    return PaintRegionWith(hdc, hrgn, BrushFromHandle(hbr));
}

BOOL PaintRgn(HDC hdc, HRGN hrgn)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // Uses the brush currently selected in the DC. PaintRegionWith looks the DC up again from the
    // handle.
    return PaintRegionWith(hdc, hrgn, dc->State().brush);
}

int SelectClipRgn(HDC hdc, HRGN hrgn)
{
    // With RGN_COPY the region replaces the clip, and a null region removes it.
    return ExtSelectClipRgn(hdc, hrgn, RGN_COPY);
}

int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode)
{
    // A null handle and a handle that fails to resolve are kept apart: the second must give an
    // error and not remove the clip. The local shared pointer keeps the region alive while
    // ApplyClip uses it.
    if (!hrgn)
        return ApplyClip(hdc, nullptr, mode);
    auto region = LookupRegion(hrgn);
    if (!region)
        return RGN_ERROR;
    return ApplyClip(hdc, &region->Get(), mode);
}

int GetClipRgn(HDC hdc, HRGN hrgn)
{
    auto dc = LookupDC(hdc);
    auto region = LookupRegion(hrgn);
    // Three results: -1 for a bad handle, 0 when the DC has no clip, in which case hrgn is left
    // unchanged, and 1 when the clip was copied into it.
    if (!dc || !region)
        return -1;
    if (!dc->State().clip)
        return 0;
    region->Get() = *dc->State().clip;
    return 1;
}

int GetClipBox(HDC hdc, LPRECT lprect)
{
    auto dc = LookupDC(hdc);
    if (!dc || !lprect)
        return RGN_ERROR;
    Region visible = Region::FromRect(DeviceArea(*dc));
    if (const Region* clip = dc->ActiveClip())
        visible = Region::Combine(visible, *clip, RGN_AND);
    const RECT box = visible.Bounds();
    Affine toLogical;
    // A mapping that cannot be inverted has no logical box, so the call fails without writing to
    // lprect.
    if (!dc->LogicalToDevice().Inverse(&toLogical))
        return RGN_ERROR;
    // Under rotation any corner can hold an extreme, so all four are mapped and their minimum and
    // maximum taken. With a scale of 2, a device box 100 wide comes back 50 wide.
    double xs[4], ys[4];
    toLogical.Map(box.left, box.top, &xs[0], &ys[0]);
    toLogical.Map(box.right, box.top, &xs[1], &ys[1]);
    toLogical.Map(box.right, box.bottom, &xs[2], &ys[2]);
    toLogical.Map(box.left, box.bottom, &xs[3], &ys[3]);
    auto [xmin, xmax] = std::minmax_element(xs, xs + 4);
    auto [ymin, ymax] = std::minmax_element(ys, ys + 4);
    *lprect = RECT{static_cast<LONG>(std::lround(*xmin)), static_cast<LONG>(std::lround(*ymin)),
                   static_cast<LONG>(std::lround(*xmax)), static_cast<LONG>(std::lround(*ymax))};
    // The complexity is that of the device region, although the box is given in logical units.
    return visible.Kind();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    // If the rectangle maps to no pixels, r is empty and the intersection leaves an empty clip, so
    // nothing is drawn.
    Region r = DeviceRegionOf(*dc, RECT{left, top, right, bottom});
    return ApplyClip(hdc, &r, RGN_AND);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    Region r = DeviceRegionOf(*dc, RECT{left, top, right, bottom});
    return ApplyClip(hdc, &r, RGN_DIFF);
}

int OffsetClipRgn(HDC hdc, int x, int y)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return RGN_ERROR;
    if (dc->State().clip) {
        const Affine map = dc->LogicalToDevice();
        Region moved = *dc->State().clip;
        // An offset is a distance, so only the linear part of the mapping applies and its
        // translation is left out. With a plain scale of 2, an offset of (3, 0) moves the clip 6
        // device pixels.
        moved.Offset(static_cast<int>(std::lround(x * map.m11 + y * map.m21)),
                     static_cast<int>(std::lround(x * map.m12 + y * map.m22)));
        dc->SetClip(std::move(moved));
    }
    // Without a clip nothing moves, and the call still reports the visible area.
    return VisibleKind(*dc);
}

BOOL PtVisible(HDC hdc, int x, int y)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    const POINT p = dc->ToDevice(x, y);
    const RECT area = DeviceArea(*dc);
    // The clip may reach past the surface, so the point is tested against the device area first.
    if (p.x < area.left || p.x >= area.right || p.y < area.top || p.y >= area.bottom)
        return FALSE;
    const Region* clip = dc->ActiveClip();
    return !clip || clip->Contains(p.x, p.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* lprect)
{
    auto dc = LookupDC(hdc);
    if (!dc || !lprect)
        return FALSE;
    Region r =
        Region::Combine(DeviceRegionOf(*dc, *lprect), Region::FromRect(DeviceArea(*dc)), RGN_AND);
    // The rectangle is visible if one pixel is left after cutting it to the device area and to the
    // active clip.
    if (const Region* clip = dc->ActiveClip())
        r = Region::Combine(r, *clip, RGN_AND);
    return r.Empty() ? FALSE : TRUE;
}
