// The DC calls: creation, selection, drawing state, coordinate spaces and capabilities.
#include "DeviceContext.h"

#include "win32/error.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_region.h"

#include <cmath>
#include <utility>

using namespace platform::gdi;

namespace {

void SetInvalidParameter()
{
    SetLastError(ERROR_INVALID_PARAMETER);
}

// The getters and plain setters of one DC state field: failure (or FALSE) when the handle
// names no DC.
template <class T>
T ExchangeField(HDC hdc, T failure, T DcState::*field, T value)
{
    auto dc = LookupDC(hdc);
    return dc ? std::exchange(dc->State().*field, value) : failure;
}

template <class T>
T ReadField(HDC hdc, T failure, T DcState::*field)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->State().*field : failure;
}

// Copies the field to *pOut; FALSE also without pOut.
template <class T>
BOOL CopyField(HDC hdc, T* pOut, T DcState::*field)
{
    auto dc = LookupDC(hdc);
    if (!dc || !pOut)
        return FALSE;
    *pOut = dc->State().*field;
    return TRUE;
}

// Only these two modes let a program choose its own extents; SetExtent and ScaleExtent leave the
// others as they are.
bool IsScalableMode(int mode)
{
    return mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC;
}

// Stores the object in the DC and returns the handle of the one it replaces. The DC holds a shared
// pointer, so a selected object stays alive while it is selected.
HGDIOBJ SelectInto(DeviceContext& dc, const std::shared_ptr<GdiObject>& object)
{
    DcState& s = dc.State();
    HGDIOBJ previous = nullptr;
    switch (object->Kind()) {
    case ObjectKind::Pen:
        previous = s.pen->Handle();
        s.pen = std::static_pointer_cast<Pen>(object);
        return previous;
    case ObjectKind::Brush:
        previous = s.brush->Handle();
        s.brush = std::static_pointer_cast<Brush>(object);
        return previous;
    case ObjectKind::Font:
        previous = s.font->Handle();
        s.font = std::static_pointer_cast<Font>(object);
        return previous;
    case ObjectKind::Bitmap: {
        // Only a memory DC takes a bitmap. The change goes through SelectBitmap instead of a plain
        // write to the state, and the result is null when no bitmap was selected before.
        if (dc.Type() != DcType::Memory) {
            SetInvalidParameter();
            return nullptr;
        }
        auto old = dc.SelectBitmap(std::static_pointer_cast<Bitmap>(object));
        return old ? old->Handle() : nullptr;
    }
    default:
        SetInvalidParameter();
        return nullptr;
    }
}

BOOL SetOrigin(HDC hdc, int x, int y, LPPOINT old, bool viewport, bool offset)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    POINT& origin = viewport ? dc->State().viewportOrg : dc->State().windowOrg;
    // The old origin is written out before the change, so the caller can restore it.
    if (old)
        *old = origin;
    if (offset) {
        origin.x += x;
        origin.y += y;
    } else {
        origin = POINT{x, y};
    }
    return TRUE;
}

BOOL SetExtent(HDC hdc, int x, int y, LPSIZE old, bool viewport)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    DcState& s = dc->State();
    SIZE& ext = viewport ? s.viewportExt : s.windowExt;
    if (old)
        *old = ext;
    // In the other mapping modes the extents stay fixed: the call succeeds, reports the current
    // extent through old, and changes nothing.
    if (!IsScalableMode(s.mapMode))
        return TRUE;
    if (x == 0 || y == 0) {
        SetInvalidParameter();
        return FALSE;
    }
    ext = SIZE{x, y};
    // A new extent on either side can break the equal scaling of MM_ISOTROPIC, so the fit is
    // redone after each change.
    dc->FitIsotropic();
    return TRUE;
}

BOOL ScaleExtent(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE old, bool viewport)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    DcState& s = dc->State();
    SIZE& ext = viewport ? s.viewportExt : s.windowExt;
    if (old)
        *old = ext;
    if (!IsScalableMode(s.mapMode))
        return TRUE;
    if (xd == 0 || yd == 0) {
        SetInvalidParameter();
        return FALSE;
    }
    // Multiplying in 64 bits before dividing keeps precision and avoids overflow: 300 * 2 / 3
    // gives 200, while dividing first would lose the fraction.
    const int64_t cx = static_cast<int64_t>(ext.cx) * xn / xd;
    const int64_t cy = static_cast<int64_t>(ext.cy) * yn / yd;
    // An extent of 1 scaled by 1 / 2 truncates to 0, which would make the mapping unusable, so it
    // is refused. On this failure the extent is unchanged, although old has already been filled.
    if (cx == 0 || cy == 0 || std::llabs(cx) > INT32_MAX || std::llabs(cy) > INT32_MAX) {
        SetInvalidParameter();
        return FALSE;
    }
    ext = SIZE{static_cast<LONG>(cx), static_cast<LONG>(cy)};
    dc->FitIsotropic();
    return TRUE;
}

BOOL MapPoints(HDC hdc, LPPOINT points, int count, bool toDevice)
{
    auto dc = LookupDC(hdc);
    if (!dc || !points || count < 0) {
        if (dc)
            SetInvalidParameter();
        return FALSE;
    }
    Affine map = dc->LogicalToDevice();
    // The reverse direction needs an invertible mapping; without one the call fails before any
    // point is touched.
    if (!toDevice && !map.Inverse(&map))
        return FALSE;
    for (int i = 0; i < count; ++i) {
        double x, y;
        map.Map(points[i].x, points[i].y, &x, &y);
        // Clamping to the LONG range first keeps the rounded result representable, as a large
        // scale can push points far outside it.
        points[i].x = static_cast<LONG>(std::lround(std::clamp(x, -2147483648.0, 2147483647.0)));
        points[i].y = static_cast<LONG>(std::lround(std::clamp(y, -2147483648.0, 2147483647.0)));
    }
    return TRUE;
}

bool ValidTransform(const XFORM& x)
{
    // A zero determinant would flatten the plane and leave DPtoLP without an inverse. The finite
    // test is needed as well, because NaN also compares as different from zero.
    const double det = static_cast<double>(x.eM11) * x.eM22 - static_cast<double>(x.eM12) * x.eM21;
    return det != 0 && std::isfinite(det) && std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

} // namespace

HDC CreateCompatibleDC(HDC hdc)
{
    // A null handle means compatible with the screen; otherwise the reference DC's metrics replace
    // these.
    DeviceMetrics metrics = ScreenMetrics();
    if (hdc) {
        auto reference = LookupDC(hdc);
        if (!reference)
            return nullptr;
        metrics = reference->Metrics();
    }
    auto dc = std::make_shared<DeviceContext>(DcType::Memory, metrics);
    return static_cast<HDC>(RegisterObject(std::move(dc)));
}

BOOL DeleteDC(HDC hdc)
{
    // Looking the handle up as a DC first keeps this call from unregistering an object of another
    // kind.
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    return UnregisterObject(hdc) ? TRUE : FALSE;
}

int SaveDC(HDC hdc)
{
    auto dc = LookupDC(hdc);
    return dc ? dc->Save() : 0;
}

BOOL RestoreDC(HDC hdc, int nSavedDC)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (!dc->Restore(nSavedDC)) {
        SetInvalidParameter();
        return FALSE;
    }
    return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    auto object = LookupObject(h);
    if (!object) {
        SetInvalidHandleError();
        return nullptr;
    }
    // Regions are not held like pens or brushes: they go to the clipping call, and the value
    // returned is the kind of region, not a previous handle.
    if (object->Kind() == ObjectKind::Region) {
        int kind = SelectClipRgn(hdc, static_cast<HRGN>(h));
        if (kind == RGN_ERROR)
            return HGDI_ERROR;
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(kind));
    }
    return SelectInto(*dc, object);
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    const DcState& s = dc->State();
    switch (type) {
    case OBJ_PEN:
        return s.pen->Handle();
    case OBJ_BRUSH:
        return s.brush->Handle();
    case OBJ_FONT:
        return s.font->Handle();
    case OBJ_PAL:
        return s.palette->Handle();
    case OBJ_BITMAP:
        // Unlike the other objects here, the bitmap may be absent, so it is tested before its
        // handle is read.
        return s.bitmap ? s.bitmap->Handle() : nullptr;
    default:
        SetInvalidParameter();
        return nullptr;
    }
}

COLORREF SetTextColor(HDC hdc, COLORREF color)
{
    return ExchangeField(hdc, CLR_INVALID, &DcState::textColor, color);
}

COLORREF GetTextColor(HDC hdc)
{
    return ReadField(hdc, CLR_INVALID, &DcState::textColor);
}

COLORREF SetBkColor(HDC hdc, COLORREF color)
{
    return ExchangeField(hdc, CLR_INVALID, &DcState::bkColor, color);
}

COLORREF GetBkColor(HDC hdc)
{
    return ReadField(hdc, CLR_INVALID, &DcState::bkColor);
}

namespace {

// Sets a mode field when value lies in [lo, hi]; returns the previous value, 0 on failure.
int SetMode(HDC hdc, int value, int lo, int hi, int DcState::*field)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    // The ranges passed in this file start at 1, so a returned 0 cannot be confused with a
    // previous mode.
    if (value < lo || value > hi) {
        SetInvalidParameter();
        return 0;
    }
    return std::exchange(dc->State().*field, value);
}

int GetMode(HDC hdc, int DcState::*field)
{
    return ReadField(hdc, 0, field);
}

} // namespace

int SetBkMode(HDC hdc, int mode)
{
    return SetMode(hdc, mode, TRANSPARENT, OPAQUE, &DcState::bkMode);
}

int GetBkMode(HDC hdc)
{
    return GetMode(hdc, &DcState::bkMode);
}

int SetROP2(HDC hdc, int rop2)
{
    return SetMode(hdc, rop2, R2_BLACK, R2_WHITE, &DcState::rop2);
}

int GetROP2(HDC hdc)
{
    return GetMode(hdc, &DcState::rop2);
}

int SetStretchBltMode(HDC hdc, int mode)
{
    // The stored mode is read by each transfer into this DC and decides how shrunken source pixels
    // are combined.
    return SetMode(hdc, mode, BLACKONWHITE, HALFTONE, &DcState::stretchMode);
}

int GetStretchBltMode(HDC hdc)
{
    return GetMode(hdc, &DcState::stretchMode);
}

int SetPolyFillMode(HDC hdc, int mode)
{
    return SetMode(hdc, mode, ALTERNATE, WINDING, &DcState::polyFillMode);
}

int GetPolyFillMode(HDC hdc)
{
    return GetMode(hdc, &DcState::polyFillMode);
}

int SetArcDirection(HDC hdc, int dir)
{
    return SetMode(hdc, dir, AD_COUNTERCLOCKWISE, AD_CLOCKWISE, &DcState::arcDirection);
}

int GetArcDirection(HDC hdc)
{
    return GetMode(hdc, &DcState::arcDirection);
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (lppt)
        *lppt = dc->State().brushOrg;
    dc->State().brushOrg = POINT{x, y};
    return TRUE;
}

COLORREF GetNearestColor(HDC hdc, COLORREF color)
{
    if (!LookupDC(hdc))
        return CLR_INVALID;
    // No colour is matched against a palette; only the high byte, which is not part of the RGB
    // value, is dropped.
    return color & 0x00FFFFFFu;
}

int SetMapMode(HDC hdc, int iMode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) {
        SetInvalidParameter();
        return 0;
    }
    // The mode is stored first, and the extents are then set to suit it, so extents chosen under
    // the previous mode should not be relied on after this call.
    const int previous = std::exchange(dc->State().mapMode, iMode);
    dc->ApplyMapModeExtents(iMode);
    return previous;
}

int GetMapMode(HDC hdc)
{
    return GetMode(hdc, &DcState::mapMode);
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetOrigin(hdc, x, y, lppt, false, false);
}

BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetOrigin(hdc, x, y, lppt, false, true);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetOrigin(hdc, x, y, lppt, true, false);
}

BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt)
{
    return SetOrigin(hdc, x, y, lppt, true, true);
}

BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint)
{
    return CopyField(hdc, lppoint, &DcState::windowOrg);
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint)
{
    return CopyField(hdc, lppoint, &DcState::viewportOrg);
}

BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, x, y, lpsz, false);
}

BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz)
{
    return SetExtent(hdc, x, y, lpsz, true);
}

// dx is the horizontal divisor here, and is passed on as ScaleExtent's xd.
BOOL ScaleViewportExtEx(HDC hdc, int xn, int dx, int yn, int yd, LPSIZE lpsz)
{
    return ScaleExtent(hdc, xn, dx, yn, yd, lpsz, true);
}

BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz)
{
    return ScaleExtent(hdc, xn, xd, yn, yd, lpsz, false);
}

BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize)
{
    return CopyField(hdc, lpsize, &DcState::windowExt);
}

BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize)
{
    return CopyField(hdc, lpsize, &DcState::viewportExt);
}

BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c)
{
    return MapPoints(hdc, lppt, c, true);
}

BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c)
{
    return MapPoints(hdc, lppt, c, false);
}

int SetGraphicsMode(HDC hdc, int iMode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return 0;
    DcState& s = dc->State();
    if (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) {
        SetInvalidParameter();
        return 0;
    }
    // Compatible mode is refused while a world transform is in force. A caller has to reset it
    // first, for example through ModifyWorldTransform with MWT_IDENTITY, which itself needs
    // advanced mode.
    if (iMode == GM_COMPATIBLE && !Affine::FromXform(s.world).IsIdentity()) {
        SetInvalidParameter();
        return 0;
    }
    return std::exchange(s.graphicsMode, iMode);
}

int GetGraphicsMode(HDC hdc)
{
    return GetMode(hdc, &DcState::graphicsMode);
}

BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // World transforms exist only in advanced mode. A singular or non-finite matrix is rejected,
    // so the stored one stays invertible.
    if (!lpxf || dc->State().graphicsMode != GM_ADVANCED || !ValidTransform(*lpxf)) {
        SetInvalidParameter();
        return FALSE;
    }
    dc->State().world = *lpxf;
    return TRUE;
}

BOOL GetWorldTransform(HDC hdc, LPXFORM lpxf)
{
    return CopyField(hdc, lpxf, &DcState::world);
}

BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    DcState& s = dc->State();
    if (s.graphicsMode != GM_ADVANCED) {
        SetInvalidParameter();
        return FALSE;
    }
    // Resetting does not read lpxf, so it may be null in this mode; the other modes require it.
    if (mode == MWT_IDENTITY) {
        s.world = XFORM{1, 0, 0, 1, 0, 0};
        return TRUE;
    }
    if (!lpxf || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) {
        SetInvalidParameter();
        return FALSE;
    }
    const Affine current = Affine::FromXform(s.world);
    const Affine change = Affine::FromXform(*lpxf);
    // The order decides the result. If the current transform doubles and the change moves by 10,
    // left multiplication takes x = 1 to (1 + 10) * 2 = 22, and right multiplication to 1 * 2 + 10
    // = 12.
    XFORM result =
        (mode == MWT_LEFTMULTIPLY ? change.Then(current) : current.Then(change)).ToXform();
    // Checking the product also catches a singular lpxf and values that overflowed; the stored
    // transform is untouched on failure.
    if (!ValidTransform(result)) {
        SetInvalidParameter();
        return FALSE;
    }
    s.world = result;
    return TRUE;
}

BOOL CombineTransform(LPXFORM lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2)
{
    // The product is complete before it is stored, so the output may be the same structure as
    // either input. Unlike the world transform calls, this one accepts a singular result.
    if (!lpxfOut || !lpxf1 || !lpxf2) {
        SetInvalidParameter();
        return FALSE;
    }
    *lpxfOut = Affine::FromXform(*lpxf1).Then(Affine::FromXform(*lpxf2)).ToXform();
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index)
{
    auto dc = LookupDC(hdc);
    // The answer comes from the metrics the DC was created with, so a compatible DC reports those
    // of its reference.
    return dc ? DeviceCaps(dc->Metrics(), index) : 0;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return nullptr;
    auto palette = LookupAs<Palette>(hPal);
    if (!palette)
        return nullptr;
    // The exchanged-out pointer lives until the end of this statement, so the old palette's handle
    // can still be read even if the DC was its last owner.
    return static_cast<HPALETTE>(std::exchange(dc->State().palette, palette)->Handle());
}

UINT RealizePalette(HDC hdc)
{
    // No palette entries are remapped, so the count is 0 for a valid DC.
    return LookupDC(hdc) ? 0 : GDI_ERROR;
}

namespace platform::gdi {

HDC CreateSurfaceDC(const std::shared_ptr<Surface>& surface, HRGN systemClip)
{
    if (!surface) {
        SetInvalidParameter();
        return nullptr;
    }
    auto dc = std::make_shared<DeviceContext>(DcType::Surface, ScreenMetrics());
    dc->SetFixedTarget(surface);
    if (systemClip) {
        // The region is resolved before the DC is registered, so a bad handle fails without
        // leaving a registered DC behind.
        auto region = LookupAs<RegionObject>(systemClip);
        if (!region)
            return nullptr;
        dc->SetSystemClip(region->Get());
    }
    return static_cast<HDC>(RegisterObject(std::move(dc)));
}

BOOL SetSurfaceDCSystemClip(HDC hdc, HRGN systemClip)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    // Only DCs bound directly to a surface accept a system clip through this call; others are
    // refused.
    if (dc->Type() != DcType::Surface) {
        SetInvalidParameter();
        return FALSE;
    }
    if (!systemClip) {
        // An empty optional removes the system clip, which differs from setting an empty region
        // that would clip everything.
        dc->SetSystemClip(std::nullopt);
        return TRUE;
    }
    auto region = LookupAs<RegionObject>(systemClip);
    if (!region)
        return FALSE;
    dc->SetSystemClip(region->Get());
    return TRUE;
}

std::shared_ptr<Surface> SurfaceOfDC(HDC hdc)
{
    auto dc = LookupAs<DeviceContext>(hdc);
    // Memory DCs can have a target too, but this call answers only for DCs made by
    // CreateSurfaceDC.
    if (!dc || dc->Type() != DcType::Surface)
        return nullptr;
    return dc->Target();
}

} // namespace platform::gdi
