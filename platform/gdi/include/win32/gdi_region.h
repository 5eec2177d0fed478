// Regions and clipping. Regions are sets of device pixels with the inclusion rules of
// win32/gdi_draw.h; a region function returns the region kind (NULLREGION, SIMPLEREGION,
// COMPLEXREGION) or RGN_ERROR. Polygon and elliptic regions may be at most 65536 rows high
// (taller ones are refused with ERROR_INVALID_PARAMETER).
#pragma once

#include "win32/gdi_types.h"

HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(const RECT* lprect);
HRGN CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
// The pixels Ellipse fills with the same box (including its outline).
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
HRGN CreateEllipticRgnIndirect(const RECT* lprect);
BOOL SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
// hrgnDst must exist already; it may be one of the sources.
int CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
int OffsetRgn(HRGN hrgn, int x, int y);
int GetRgnBox(HRGN hrgn, LPRECT lprc);
BOOL PtInRegion(HRGN hrgn, int x, int y);
BOOL RectInRegion(HRGN hrgn, const RECT* lprect);
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
BOOL FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL PaintRgn(HDC hdc, HRGN hrgn);

// The clip region is in device coordinates; drawing is also limited to the bitmap and, for a
// window DC, to the region its window layer gave it.
int SelectClipRgn(HDC hdc, HRGN hrgn);
int ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
// 1 and a copy in hrgn when the DC has a clip region, 0 when not, -1 on failure.
int GetClipRgn(HDC hdc, HRGN hrgn);
// The bounding box of everything drawing can reach, in logical coordinates.
int GetClipBox(HDC hdc, LPRECT lprect);
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int x, int y);
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, const RECT* lprect);
