// Painting: the update region, WM_PAINT and its PAINTSTRUCT, and the DCs of a window.
//
// Each window has a backing image the size of its client area; its DCs (BeginPaint, GetDC,
// GetWindowDC) paint into it through the drawing layer, with GDI semantics, and the window's peer
// shows it. A window's update region collects invalidations (in client coordinates) until it is
// painted: WM_PAINT is generated when the owning thread's queue holds nothing else, once for any
// number of invalidations. BeginPaint clips its DC to the update region, sends WM_ERASEBKGND
// when the region was invalidated with erasing, and validates the window.
//
// Threads: GetDC and ReleaseDC may be used on any thread, also on one that does not own the
// window (a capture thread drawing live video); the DC is bound to the thread that got it.
#pragma once

#include "win32/window.h"

typedef struct HDC__* HDC;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

// Adds a rectangle (NULL: the whole client area) to the update region; bErase asks for
// WM_ERASEBKGND in the next BeginPaint.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL ValidateRgn(HWND hWnd, HRGN hRgn);
// Sends WM_PAINT at once when the update region is not empty.
BOOL UpdateWindow(HWND hWnd);
// The bounding box of the update region; FALSE when it is empty. With bErase the background is
// erased now (WM_ERASEBKGND).
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Copies the update region into hRgn and returns its kind.
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);

#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800
// RDW_INVALIDATE/RDW_VALIDATE with RDW_ERASE/RDW_NOERASE change the update region of the window
// (and of its descendants with RDW_ALLCHILDREN); RDW_UPDATENOW then paints them at once,
// RDW_ERASENOW erases at once. The rectangle or region is in client coordinates.
BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags);

// The DC of a paint. Returns NULL for a window of another thread.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);

// A DC over the client area (GetDC) or the whole backing image (GetWindowDC: the non-client
// frame is drawn by the peer, so this DC covers the client area as well). Release it with
// ReleaseDC on the same thread.
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
#define DCX_WINDOW 0x00000001L
#define DCX_CACHE 0x00000002L
#define DCX_CLIPCHILDREN 0x00000008L
#define DCX_CLIPSIBLINGS 0x00000010L
#define DCX_PARENTCLIP 0x00000020L
#define DCX_EXCLUDERGN 0x00000040L
#define DCX_INTERSECTRGN 0x00000080L
HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags);
int ReleaseDC(HWND hWnd, HDC hDC);
// The window a window DC paints into; NULL for other DCs.
HWND WindowFromDC(HDC hDC);

// Scrolls the client area by (dx, dy) and invalidates the uncovered part.
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATE 0x0002
#define SW_ERASE 0x0004
int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                   HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags);
BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect);
