// Device contexts: creation, selected objects, drawing state, coordinate spaces and device
// capabilities.
//
// Coordinates: drawing calls take logical coordinates. In GM_ADVANCED the world transform
// maps them to page space; the mapping mode (window origin and extent, viewport origin and
// extent) maps page space to device pixels. Device pixel (x, y) is the unit square whose top
// left corner is (x, y); a pixel is painted when its centre belongs to the shape, by the
// rules stated in win32/gdi_draw.h.
//
// A DC is bound to one thread at a time; object handles (pens, brushes, fonts, bitmaps) may
// be used from any thread.
#pragma once

#include "win32/gdi_types.h"

// Memory DC compatible with hdc (or with the screen for nullptr), with the 1 x 1 default
// bitmap selected.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// Pushes the drawing state; returns the new level (1 for the first save), 0 on failure.
int SaveDC(HDC hdc);
// Restores level nSavedDC, or the level that many back when negative (-1 = the last save).
BOOL RestoreDC(HDC hdc, int nSavedDC);

HGDIOBJ GetStockObject(int i);
// Selects a pen, brush, font or bitmap and returns the previous one (nullptr on failure).
// A region is copied into the clip region and the region kind is returned instead. A bitmap
// can be selected into one memory DC at a time.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
// Stock objects are never deleted (TRUE). A bitmap selected into a DC cannot be deleted
// (FALSE). A pen, brush or font still selected loses its handle at once and lives on until
// the DC lets go of it.
BOOL DeleteObject(HGDIOBJ ho);
DWORD GetObjectType(HGDIOBJ h);
// Copies the object's record (LOGPEN, LOGBRUSH, LOGFONTW, BITMAP or DIBSECTION, WORD for a
// palette's entry count); with a null buffer returns the size needed. 0 on failure.
int GetObjectW(HANDLE h, int c, LPVOID pv);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int mode);
int GetPolyFillMode(HDC hdc);
int SetArcDirection(HDC hdc, int dir);
int GetArcDirection(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
// The colour the device shows for color: the colour itself on a true-colour device.
COLORREF GetNearestColor(HDC hdc, COLORREF color);

int SetMapMode(HDC hdc, int iMode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
// Extents change only in MM_ISOTROPIC and MM_ANISOTROPIC (other modes ignore the call and
// return TRUE); MM_ISOTROPIC then shrinks the viewport extent so both axes scale equally.
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL GetWindowExtEx(HDC hdc, LPSIZE lpsize);
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL GetViewportExtEx(HDC hdc, LPSIZE lpsize);
BOOL ScaleViewportExtEx(HDC hdc, int xn, int dx, int yn, int yd, LPSIZE lpsz);
BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);
BOOL LPtoDP(HDC hdc, LPPOINT lppt, int c);
BOOL DPtoLP(HDC hdc, LPPOINT lppt, int c);

// GM_ADVANCED enables the world transform. Returning to GM_COMPATIBLE fails while the world
// transform is not the identity.
int SetGraphicsMode(HDC hdc, int iMode);
int GetGraphicsMode(HDC hdc);
// Fails unless the DC is in GM_ADVANCED.
BOOL SetWorldTransform(HDC hdc, const XFORM* lpxf);
BOOL GetWorldTransform(HDC hdc, LPXFORM lpxf);
BOOL ModifyWorldTransform(HDC hdc, const XFORM* lpxf, DWORD mode);
BOOL CombineTransform(LPXFORM lpxfOut, const XFORM* lpxf1, const XFORM* lpxf2);

// Device capabilities.
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define BLTALIGNMENT 119

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// Screen DCs (window, memory and display DCs) report the screen: its size in pixels, 96
// pixels per logical inch, 32 bits per pixel, no palette. Printer DCs report their page.
int GetDeviceCaps(HDC hdc, int index);

// Palettes. The device is true-colour: selecting and realising a palette changes no pixels.
HPALETTE CreatePalette(const LOGPALETTE* plpal);
HPALETTE SelectPalette(HDC hdc, HPALETTE hPal, BOOL bForceBkgd);
UINT RealizePalette(HDC hdc);
UINT GetPaletteEntries(HPALETTE hpal, UINT iStart, UINT cEntries, LPPALETTEENTRY pPalEntries);

#define GetObject GetObjectW
