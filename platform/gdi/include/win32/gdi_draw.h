// Pens, brushes and the drawing primitives.
//
// Pixel rules (device pixels, see win32/gdi_dc.h):
// - Drawing is aliased. ROP2 (SetROP2) combines pen and brush colours with the pixels, per
//   bit of red, green and blue. An outline and its interior never share a pixel, and every
//   segment of a polyline paints its pixels once (a path crossing itself combines twice there).
// - Lines: a width-0 or width-1 pen paints one pixel per step of the major axis, whatever
//   the transform; the pixel nearest the exact line is taken, ties going to the larger
//   coordinate; the last point of LineTo and of every Polyline segment is not painted.
//   Dashed styles apply to such pens only (wider pens draw solid, as CreatePen makes them)
//   and to straight lines only (ellipses and arcs draw solid); in OPAQUE background mode the
//   gaps are painted in the background colour. Wider pens
//   paint every pixel whose centre (nudged as for polygons below) lies within width / 2 of
//   the segment: round ends and joins.
// - Rectangle, Ellipse, FillRect and regions cover left <= x < right, top <= y < bottom (in
//   GM_ADVANCED Rectangle and Ellipse include the right and bottom edges). With a null pen
//   Rectangle and Ellipse fill one pixel less to the right and bottom. Their outlines with
//   a wider pen are width pixels thick, centred on the one-pixel outline, or inside the box
//   for PS_INSIDEFRAME; the brush fills what lies inside the outline.
// - Polygon interiors and polygon regions: pixel (x, y) is inside when the point
//   (x + d, y + e) is inside the polygon under the fill mode (ALTERNATE: odd crossing count;
//   WINDING: non-zero winding number), where e > 0 is infinitesimal and d > 0 infinitesimal
//   even next to e. So a pixel centre on a left or top edge counts and one on a right or
//   bottom edge does not.
// - An ellipse inscribed in the box covers the pixels whose centres lie within the ellipse
//   through the outer edges of the box's border pixels; its outline is the covered pixels
//   with an uncovered 4-neighbour.
// - Under a world transform that turns or shears, rectangles and ellipses are drawn as
//   polygons through their transformed outline, and arcs as polylines.
#pragma once

#include "win32/gdi_types.h"

HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* plpen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush);

// Hatched and pattern brushes are accepted; a hatched brush paints solid in its colour and a
// pattern brush in the colour of its bitmap's top-left pixel.
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
HBRUSH CreateHatchBrush(int iHatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP hbm);

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
// Polyline from the current position through the points; the current position moves to
// the last point.
BOOL PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
BOOL Polygon(HDC hdc, const POINT* apt, int cpt);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The part of the ellipse in the box from the radial line through (xr1, yr1) to the one
// through (xr2, yr2), in the arc direction (counter-clockwise on the screen by default);
// the whole ellipse when both radial lines coincide.
BOOL Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the bitmap or the clip region.
COLORREF GetPixel(HDC hdc, int x, int y);

// Rectangle fills and frames ignore the ROP2 mode. hbr may also be a system colour index
// plus one ((HBRUSH)(COLOR_WINDOW + 1)).
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
int FrameRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL InvertRect(HDC hDC, const RECT* lprc);
// Inverts every other pixel of the one-pixel border of lprc (those with x + y even), so a
// second call with the same rectangle restores the picture.
BOOL DrawFocusRect(HDC hDC, const RECT* lprc);

// Three-dimensional edges, in the system colours.
#define BDR_RAISEDOUTER 0x0001
#define BDR_SUNKENOUTER 0x0002
#define BDR_RAISEDINNER 0x0004
#define BDR_SUNKENINNER 0x0008
#define BDR_OUTER (BDR_RAISEDOUTER | BDR_SUNKENOUTER)
#define BDR_INNER (BDR_RAISEDINNER | BDR_SUNKENINNER)
#define BDR_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define BDR_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_RAISED (BDR_RAISEDOUTER | BDR_RAISEDINNER)
#define EDGE_SUNKEN (BDR_SUNKENOUTER | BDR_SUNKENINNER)
#define EDGE_ETCHED (BDR_SUNKENOUTER | BDR_RAISEDINNER)
#define EDGE_BUMP (BDR_RAISEDOUTER | BDR_SUNKENINNER)

#define BF_LEFT 0x0001
#define BF_TOP 0x0002
#define BF_RIGHT 0x0004
#define BF_BOTTOM 0x0008
#define BF_TOPLEFT (BF_TOP | BF_LEFT)
#define BF_TOPRIGHT (BF_TOP | BF_RIGHT)
#define BF_BOTTOMLEFT (BF_BOTTOM | BF_LEFT)
#define BF_BOTTOMRIGHT (BF_BOTTOM | BF_RIGHT)
#define BF_RECT (BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM)
#define BF_MIDDLE 0x0800
#define BF_SOFT 0x1000
#define BF_ADJUST 0x2000
#define BF_FLAT 0x4000
#define BF_MONO 0x8000

// Outer raised: light / dark shadow; inner raised: highlight / shadow; outer sunken:
// shadow / highlight; inner sunken: dark shadow / light (top-left / bottom-right).
// BF_ADJUST shrinks *qrc by the edges drawn.
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);

#define DFC_CAPTION 1
#define DFC_MENU 2
#define DFC_SCROLL 3
#define DFC_BUTTON 4

#define DFCS_BUTTONCHECK 0x0000
#define DFCS_BUTTONRADIO 0x0004
#define DFCS_BUTTON3STATE 0x0008
#define DFCS_BUTTONPUSH 0x0010
#define DFCS_SCROLLUP 0x0000
#define DFCS_SCROLLDOWN 0x0001
#define DFCS_SCROLLLEFT 0x0002
#define DFCS_SCROLLRIGHT 0x0003
#define DFCS_SCROLLCOMBOBOX 0x0005
#define DFCS_SCROLLSIZEGRIP 0x0008
#define DFCS_INACTIVE 0x0100
#define DFCS_PUSHED 0x0200
#define DFCS_CHECKED 0x0400
#define DFCS_TRANSPARENT 0x0800
#define DFCS_HOT 0x1000
#define DFCS_ADJUSTRECT 0x2000
#define DFCS_FLAT 0x4000
#define DFCS_MONO 0x8000

// Push buttons (DFC_BUTTON, DFCS_BUTTONPUSH, with PUSHED, INACTIVE, FLAT, ADJUSTRECT; other
// DFC_BUTTON kinds draw a check box), scroll arrows and the size grip (DFC_SCROLL). Captions
// and menu marks are not drawn (FALSE).
BOOL DrawFrameControl(HDC hdc, LPRECT lprc, UINT uType, UINT uState);
