// Three-dimensional edges and frame controls, painted in the system colours.
#include "Drawing.h"

#include "win32/error.h"
#include "win32/gdi_draw.h"
#include "win32/syscolor.h"

#include <algorithm>

using namespace platform::gdi;

namespace {

// GetSysColor returns a COLORREF with red in the low byte; the fill helpers are given the
// converted value.
uint32_t Sys(int index)
{
    return RgbFromColorref(GetSysColor(index));
}

// Holds system colour indexes, not colours; EdgeLine looks them up when it paints.
struct EdgeColors {
    int topLeft;
    int bottomRight;
};

// Paints one-pixel lines along the chosen sides of r and moves those sides inwards.
void EdgeLine(DeviceContext& dc, RECT* r, UINT sides, const EdgeColors& c)
{
    // An edge that has used up a small rectangle stops here, so a later line cannot paint outside
    // it.
    if (r->right <= r->left || r->bottom <= r->top)
        return;
    const uint32_t tl = Sys(c.topLeft), br = Sys(c.bottomRight);
    if (sides & BF_LEFT)
        FillLogicalRect(dc, RECT{r->left, r->top, r->left + 1, r->bottom}, tl);
    if (sides & BF_TOP)
        FillLogicalRect(dc, RECT{r->left, r->top, r->right, r->top + 1}, tl);
    // Right and bottom are painted after left and top, so they own the top-right and bottom-left
    // corner pixels.
    if (sides & BF_RIGHT)
        FillLogicalRect(dc, RECT{r->right - 1, r->top, r->right, r->bottom}, br);
    if (sides & BF_BOTTOM)
        FillLogicalRect(dc, RECT{r->left, r->bottom - 1, r->right, r->bottom}, br);
    // Only painted sides move inwards, and only after all four fills, which need the original
    // bounds. The next line then nests inside this one.
    if (sides & BF_LEFT)
        ++r->left;
    if (sides & BF_TOP)
        ++r->top;
    if (sides & BF_RIGHT)
        --r->right;
    if (sides & BF_BOTTOM)
        --r->bottom;
}

// Returns whether the edge has an outer line, with its colours in *c. BF_MONO takes precedence
// over BF_FLAT, and raised over sunken.
bool OuterColors(UINT edge, UINT flags, EdgeColors* c)
{
    if (flags & BF_MONO) {
        *c = {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
        return (edge & BDR_OUTER) != 0;
    }
    if (flags & BF_FLAT) {
        *c = {COLOR_BTNSHADOW, COLOR_BTNSHADOW};
        return (edge & BDR_OUTER) != 0;
    }
    if (edge & BDR_RAISEDOUTER) {
        *c = {COLOR_3DLIGHT, COLOR_3DDKSHADOW};
        return true;
    }
    if (edge & BDR_SUNKENOUTER) {
        *c = {COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
        return true;
    }
    return false;
}

// Works like OuterColors for the second line, which PaintEdge draws inside the first.
bool InnerColors(UINT edge, UINT flags, EdgeColors* c)
{
    if (flags & (BF_MONO | BF_FLAT)) {
        const int face = (flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE;
        *c = {face, face};
        return (edge & BDR_INNER) != 0;
    }
    if (edge & BDR_RAISEDINNER) {
        *c = {COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
        return true;
    }
    if (edge & BDR_SUNKENINNER) {
        *c = {COLOR_3DDKSHADOW, COLOR_3DLIGHT};
        return true;
    }
    return false;
}

// Each line shrinks *r, so on return it holds the interior that the middle fill covered or would
// have covered.
void PaintEdge(DeviceContext& dc, RECT* r, UINT edge, UINT flags)
{
    EdgeColors c;
    if (OuterColors(edge, flags, &c))
        EdgeLine(dc, r, flags, c);
    if (InnerColors(edge, flags, &c))
        EdgeLine(dc, r, flags, c);
    if ((flags & BF_MIDDLE) && r->right > r->left && r->bottom > r->top)
        FillLogicalRect(dc, *r, Sys((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
}

void PaintPushButton(DeviceContext& dc, RECT* r, UINT state)
{
    // A checked push button looks the same as a pressed one.
    const bool pushed = (state & (DFCS_PUSHED | DFCS_CHECKED)) != 0;
    UINT flags = BF_RECT | BF_MIDDLE | BF_SOFT;
    if (state & DFCS_FLAT)
        flags |= BF_FLAT;
    if (state & DFCS_MONO)
        flags |= BF_MONO;
    // Painting shrinks this copy; the caller's rectangle changes only when DFCS_ADJUSTRECT asks
    // for it.
    RECT face = *r;
    PaintEdge(dc, &face, pushed ? EDGE_SUNKEN : EDGE_RAISED, flags);
    if (state & DFCS_ADJUSTRECT)
        *r = face;
}

// A small solid triangle pointing in a direction, centred in r.
void PaintArrow(DeviceContext& dc, const RECT& r, int direction, uint32_t rgb)
{
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // A 16 by 16 button gives size 4, so the triangle is built from strips 1, 3, 5 and 7 pixels
    // long. The minimum of 2 keeps a point visible on tiny buttons.
    const int size = std::max<int>(2, std::min(r.right - r.left, r.bottom - r.top) / 4);
    for (int i = 0; i < size; ++i) {
        switch (direction) {
        case DFCS_SCROLLUP:
            FillLogicalRect(dc, RECT{cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1},
                            rgb);
            break;
        case DFCS_SCROLLLEFT:
            FillLogicalRect(dc, RECT{cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1},
                            rgb);
            break;
        case DFCS_SCROLLRIGHT:
            FillLogicalRect(dc, RECT{cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1},
                            rgb);
            break;
        default: // down and the combo box button
            FillLogicalRect(dc, RECT{cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1},
                            rgb);
            break;
        }
    }
}

// The size grip: three groups of diagonal lines (highlight, shadow, shadow) in the
// bottom-right corner.
void PaintSizeGrip(DeviceContext& dc, const RECT& r)
{
    const int size = std::min(r.right - r.left, r.bottom - r.top);
    for (int group = 0; group < 3; ++group) {
        for (int k = 0; k < 3; ++k) {
            // The diagonals have lengths 1 to 3, 5 to 7 and 9 to 11; the skipped 4 and 8 leave the
            // gaps between the groups. Each runs from the bottom row up to the right edge.
            const int d = 4 * group + k + 1;
            // Lengths only grow, so the first diagonal that does not fit ends the grip.
            if (d >= size)
                return;
            const uint32_t rgb = Sys(k == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
            for (int i = 0; i < d; ++i) {
                const int x = r.right - d + i, y = r.bottom - 1 - i;
                FillLogicalRect(dc, RECT{x, y, x + 1, y + 1}, rgb);
            }
        }
    }
}

void PaintCheckBox(DeviceContext& dc, RECT* r, UINT state)
{
    // The box is square, at most 13 pixels wide, placed at the left and centred vertically.
    const int side = std::min<int>({13, r->right - r->left, r->bottom - r->top});
    RECT box{r->left, r->top + (r->bottom - r->top - side) / 2, r->left + side, 0};
    box.bottom = box.top + side;
    // The edge shrinks box, so the fill and the tick below use only its interior.
    PaintEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
    FillLogicalRect(dc, box, Sys((state & DFCS_INACTIVE) ? COLOR_BTNFACE : COLOR_WINDOW));
    if (!(state & DFCS_CHECKED))
        return;
    const uint32_t mark = Sys((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT);
    const int x0 = box.left + 1, y0 = box.top + (box.bottom - box.top) / 2 - 1;
    // The tick goes down for three columns and then up for four: the offsets from y0 are 0, 1, 2,
    // 1, 0, -1, -2, each three pixels tall. A 13-pixel box has a 9-pixel interior, which leaves
    // room for exactly seven columns; smaller boxes cut the tick short.
    for (int i = 0; i < 7 && x0 + i < box.right - 1; ++i) {
        const int y = i < 3 ? y0 + i : y0 + 4 - i;
        FillLogicalRect(dc, RECT{x0 + i, y, x0 + i + 1, y + 3}, mark);
    }
}

} // namespace

BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (!qrc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The edge is painted on a copy, so *qrc receives the interior only with BF_ADJUST.
    RECT r = *qrc;
    PaintEdge(*dc, &r, edge, grfFlags);
    if (grfFlags & BF_ADJUST)
        *qrc = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState)
{
    auto dc = LookupDC(hdc);
    if (!dc)
        return FALSE;
    if (!lprc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (uType == DFC_BUTTON) {
        if (uState & DFCS_BUTTONPUSH)
            PaintPushButton(*dc, lprc, uState);
        else
            PaintCheckBox(*dc, lprc, uState);
        return TRUE;
    }
    if (uType == DFC_SCROLL) {
        // The low byte selects the arrow or the grip; the state flags tested here lie above it.
        const UINT part = uState & 0xFF;
        if (part == DFCS_SCROLLSIZEGRIP) {
            PaintSizeGrip(*dc, *lprc);
            return TRUE;
        }
        RECT face = *lprc;
        // Without DFCS_ADJUSTRECT the face keeps its full size, so the arrow is centred on the
        // whole button and *lprc stays unchanged.
        PaintPushButton(*dc, &face, uState & ~DFCS_ADJUSTRECT);
        const bool pushed = (uState & DFCS_PUSHED) != 0;
        // Moving the arrow one unit right and down makes it follow the sunken face.
        if (pushed)
            OffsetRect(&face, 1, 1);
        PaintArrow(*dc, face, static_cast<int>(part),
                   Sys((uState & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        return TRUE;
    }
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
