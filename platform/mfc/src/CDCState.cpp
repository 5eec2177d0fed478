// CDC: colours, modes, mapping, world transform and clipping. Setters change the output and
// the attribute DC and return the attribute DC's previous value; queries read the attribute
// DC, except the clip queries, which read the output DC.
#include "mfc/CDC.h"

#include <climits>
#include <cstdlib>

namespace {

// Calls call(hdc) for the output DC (when it differs) and then the attribute DC, and returns
// the last result, or result when neither DC exists.
template <class R, class Call>
R ApplyToBoth(HDC hDC, HDC hAttribDC, R result, Call call)
{
    // One shared DC must be called once. Relative calls would otherwise act twice (an offset of 10
    // would move by 20), and setters would report the value just set as the previous one.
    if (hDC && hDC != hAttribDC) {
        result = call(hDC);
    }
    // Runs last so that its result replaces the output DC's. Without an attribute DC the output
    // DC's result stands.
    if (hAttribDC) {
        result = call(hAttribDC);
    }
    return result;
}

// a * b / c rounded half away from zero, as the kernel's MulDiv; -1 when c is 0 or the result
// does not fit.
int ScaleRounded(int a, int b, int c)
{
    // Callers cannot tell this -1 from a true result of -1.
    if (c == 0) {
        return -1;
    }
    // Two 32-bit factors always fit in a 64-bit product, so only the final quotient needs a range
    // check.
    const long long product = static_cast<long long>(a) * b;
    long long quotient = product / c;
    // The division above cuts toward zero, so a remainder of half the divisor or more moves one
    // step outward: 7 * 1 / 2 gives 3 with remainder 1 and becomes 4, and -7 * 1 / 2 becomes -4.
    if (2 * std::llabs(product % c) >= std::llabs(static_cast<long long>(c))) {
        // The direction comes from the operands because the quotient may be 0 and carry no sign:
        // -1 * 1 / 2 gives 0 and has to become -1.
        quotient += (product < 0) != (c < 0) ? -1 : 1;
    }
    if (quotient > INT_MAX || quotient < INT_MIN) {
        return -1;
    }
    return static_cast<int>(quotient);
}

} // namespace

// --- Colours and modes ---

COLORREF CDC::SetTextColor(COLORREF crColor)
{
    // CLR_INVALID is what GDI itself returns on failure, so having no DC looks like a failed call.
    return ApplyToBoth(m_hDC, m_hAttribDC, COLORREF(CLR_INVALID),
                       [&](HDC h) { return ::SetTextColor(h, crColor); });
}

COLORREF CDC::GetTextColor() const
{
    return ::GetTextColor(m_hAttribDC);
}

// Sets both DCs so that GetBkColor, which reads the attribute DC, agrees with what is drawn.
COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, COLORREF(CLR_INVALID),
                       [&](HDC h) { return ::SetBkColor(h, crColor); });
}

COLORREF CDC::GetBkColor() const
{
    return ::GetBkColor(m_hAttribDC);
}

// The 0 used when there is no DC is also GDI's failure value, as it is for the other mode setters
// that start from 0.
int CDC::SetBkMode(int nBkMode)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, 0, [&](HDC h) { return ::SetBkMode(h, nBkMode); });
}

int CDC::GetBkMode() const
{
    return ::GetBkMode(m_hAttribDC);
}

// Decides how pen and brush pixels combine with those already on the surface.
int CDC::SetROP2(int nDrawMode)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, 0, [&](HDC h) { return ::SetROP2(h, nDrawMode); });
}

int CDC::GetROP2() const
{
    return ::GetROP2(m_hAttribDC);
}

// After choosing HALFTONE, call SetBrushOrg, or the brush pattern may be misaligned.
int CDC::SetStretchBltMode(int nStretchMode)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, 0,
                       [&](HDC h) { return ::SetStretchBltMode(h, nStretchMode); });
}

int CDC::GetStretchBltMode() const
{
    return ::GetStretchBltMode(m_hAttribDC);
}

// ALTERNATE and WINDING differ where an outline crosses itself; WINDING also fills areas that
// ALTERNATE leaves as holes.
int CDC::SetPolyFillMode(int nPolyFillMode)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, 0,
                       [&](HDC h) { return ::SetPolyFillMode(h, nPolyFillMode); });
}

int CDC::GetPolyFillMode() const
{
    return ::GetPolyFillMode(m_hAttribDC);
}

// GDI_ERROR is the start value because 0 is a valid alignment (left, top, position not updated).
UINT CDC::SetTextAlign(UINT nFlags)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, UINT(GDI_ERROR),
                       [&](HDC h) { return ::SetTextAlign(h, nFlags); });
}

UINT CDC::GetTextAlign() const
{
    return ::GetTextAlign(m_hAttribDC);
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    // The brush origin is an output property.
    CPoint point;
    ::SetBrushOrgEx(m_hDC, x, y, &point);
    // The output DC's previous origin, unlike the other setters, which report the attribute DC's.
    return point;
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const
{
    return ::GetNearestColor(m_hAttribDC, crColor);
}

// --- Mapping mode and coordinates ---

int CDC::SetMapMode(int nMapMode)
{
    // Set the mode before the extents: GDI ignores SetWindowExt and SetViewportExt unless the mode
    // is MM_ISOTROPIC or MM_ANISOTROPIC.
    return ApplyToBoth(m_hDC, m_hAttribDC, 0, [&](HDC h) { return ::SetMapMode(h, nMapMode); });
}

int CDC::GetMapMode() const
{
    return ::GetMapMode(m_hAttribDC);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    // The lambda writes here by reference for one DC after the other, so the attribute DC's
    // previous origin is what remains. The other origin and extent setters work the same way.
    CPoint point;
    // The BOOL result is dropped, so a caller cannot learn from the return value that the call
    // failed.
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::SetWindowOrgEx(h, x, y, &point); });
    return point;
}

// Adds to the present origin, so it relies on ApplyToBoth calling a shared DC once.
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    CPoint point;
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::OffsetWindowOrgEx(h, nWidth, nHeight, &point); });
    return point;
}

CPoint CDC::GetWindowOrg() const
{
    CPoint point;
    ::GetWindowOrgEx(m_hAttribDC, &point);
    return point;
}

// Takes device units, where SetWindowOrg takes logical ones. The viewport origin is the device
// point onto which the window origin is mapped.
CPoint CDC::SetViewportOrg(int x, int y)
{
    CPoint point;
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::SetViewportOrgEx(h, x, y, &point); });
    return point;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    CPoint point;
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::OffsetViewportOrgEx(h, nWidth, nHeight, &point); });
    return point;
}

CPoint CDC::GetViewportOrg() const
{
    CPoint point;
    ::GetViewportOrgEx(m_hAttribDC, &point);
    return point;
}

// In MM_ISOTROPIC set the window extent before the viewport extent, because GDI adjusts the
// viewport to keep both axes at the same scale.
CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize size;
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::SetWindowExtEx(h, cx, cy, &size); });
    return size;
}

// Each extent is multiplied by its numerator and then divided by its denominator: 100 with 3 and 2
// becomes 150. The denominators must not be 0.
CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize size;
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::ScaleWindowExtEx(h, xNum, xDenom, yNum, yDenom, &size); });
    return size;
}

CSize CDC::GetWindowExt() const
{
    CSize size;
    ::GetWindowExtEx(m_hAttribDC, &size);
    return size;
}

// A negative extent flips its axis, for example to make y grow upwards.
CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize size;
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::SetViewportExtEx(h, cx, cy, &size); });
    return size;
}

// Changes the present extent relatively, so repeated calls add up: doubling twice gives four times
// the size.
CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    CSize size;
    ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                [&](HDC h) { return ::ScaleViewportExtEx(h, xNum, xDenom, yNum, yDenom, &size); });
    return size;
}

CSize CDC::GetViewportExt() const
{
    CSize size;
    ::GetViewportExtEx(m_hAttribDC, &size);
    return size;
}

// Converts the points in place, using the attribute DC's mapping mode, origins, extents and world
// transform.
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    ::LPtoDP(m_hAttribDC, lpPoints, nCount);
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    // Maps the two corners as separate points and stores them unsorted, so with a flipped axis top
    // can end up greater than bottom.
    POINT corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ::LPtoDP(m_hAttribDC, corners, 2);
    *lpRect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Scales a size by the ratio of the extents alone; origins and the world transform play no part.
// With a window extent of 100 and a viewport extent of 200, a cx of 30 becomes 60.
void CDC::LPtoDP(LPSIZE lpSize) const
{
    const CSize windowExt = GetWindowExt();
    const CSize viewportExt = GetViewportExt();
    // Absolute extents keep a flipped axis from turning a positive size negative. An extent of 0
    // in the window makes the result -1.
    lpSize->cx = ScaleRounded(lpSize->cx, std::abs(viewportExt.cx), std::abs(windowExt.cx));
    lpSize->cy = ScaleRounded(lpSize->cy, std::abs(viewportExt.cy), std::abs(windowExt.cy));
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    ::DPtoLP(m_hAttribDC, lpPoints, nCount);
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    POINT corners[2] = {{lpRect->left, lpRect->top}, {lpRect->right, lpRect->bottom}};
    ::DPtoLP(m_hAttribDC, corners, 2);
    *lpRect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The reverse ratio of LPtoDP for sizes. Rounding makes a round trip inexact: with extents of 100
// and 200, 45 device units become 23 logical ones, and those become 46.
void CDC::DPtoLP(LPSIZE lpSize) const
{
    const CSize windowExt = GetWindowExt();
    const CSize viewportExt = GetViewportExt();
    lpSize->cx = ScaleRounded(lpSize->cx, std::abs(windowExt.cx), std::abs(viewportExt.cx));
    lpSize->cy = ScaleRounded(lpSize->cy, std::abs(windowExt.cy), std::abs(viewportExt.cy));
}

// --- World transform ---

int CDC::SetGraphicsMode(int iMode)
{
    // GM_ADVANCED must be set before SetWorldTransform or ModifyWorldTransform, which fail in the
    // compatible mode.
    return ApplyToBoth(m_hDC, m_hAttribDC, 0, [&](HDC h) { return ::SetGraphicsMode(h, iMode); });
}

int CDC::GetGraphicsMode() const
{
    return ::GetGraphicsMode(m_hAttribDC);
}

// Replaces the present transform. Both DCs get it so that coordinates converted on the attribute
// DC match what is drawn.
BOOL CDC::SetWorldTransform(const XFORM* pXform)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                       [&](HDC h) { return ::SetWorldTransform(h, pXform); });
}

// Combines pXform with the present transform on the side iMode names, so the order of calls
// matters. MWT_IDENTITY resets it and ignores pXform.
BOOL CDC::ModifyWorldTransform(const XFORM* pXform, DWORD iMode)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, FALSE,
                       [&](HDC h) { return ::ModifyWorldTransform(h, pXform, iMode); });
}

BOOL CDC::GetWorldTransform(XFORM* pXform) const
{
    return ::GetWorldTransform(m_hAttribDC, pXform);
}

// --- Clipping ---

int CDC::SelectClipRgn(CRgn* pRgn)
{
    // GDI copies the region, so one handle serves both DCs and stays the caller's to delete. Its
    // coordinates are device units, and a null handle removes the clip region.
    HRGN hRgn = static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn));
    return ApplyToBoth(m_hDC, m_hAttribDC, int(RGN_ERROR),
                       [&](HDC h) { return ::SelectClipRgn(h, hRgn); });
}

// nMode combines the region with the present clip, for example RGN_AND to narrow it; RGN_COPY
// replaces it as the other overload does.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    HRGN hRgn = static_cast<HRGN>(CGdiObject::SafeHandleOf(pRgn));
    return ApplyToBoth(m_hDC, m_hAttribDC, int(RGN_ERROR),
                       [&](HDC h) { return ::ExtSelectClipRgn(h, hRgn, nMode); });
}

// Takes logical units, unlike SelectClipRgn. It can only shrink the clip region, and the result
// tells its kind, such as NULLREGION when nothing is left.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, int(RGN_ERROR),
                       [&](HDC h) { return ::IntersectClipRect(h, x1, y1, x2, y2); });
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
    return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Cuts a hole into the clip region, which may then be a COMPLEXREGION.
int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, int(RGN_ERROR),
                       [&](HDC h) { return ::ExcludeClipRect(h, x1, y1, x2, y2); });
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
    return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Moves the clip region from where it is, so calls add up.
int CDC::OffsetClipRgn(int x, int y)
{
    return ApplyToBoth(m_hDC, m_hAttribDC, int(RGN_ERROR),
                       [&](HDC h) { return ::OffsetClipRgn(h, x, y); });
}

// Read from the output DC, whose clip region limits what really gets painted. The box is in
// logical units.
int CDC::GetClipBox(LPRECT lpRect) const
{
    return ::GetClipBox(m_hDC, lpRect);
}

BOOL CDC::PtVisible(int x, int y) const
{
    return ::PtVisible(m_hDC, x, y);
}

// True as soon as some part of the rectangle lies inside the clip region, so it suits skipping
// drawing that would not show.
BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    return ::RectVisible(m_hDC, lpRect);
}
