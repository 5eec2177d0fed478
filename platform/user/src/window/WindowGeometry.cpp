// Window geometry and Z order: SetWindowPos and the functions built on it, coordinate mapping.
#include "message/MessageDispatch.h"
#include "peer/PeerBridge.h"
#include "window/WindowInternal.h"

#include "win32/error.h"
#include "win32/thread.h"

#include <algorithm>
#include <vector>

using namespace platform::user;

namespace {

bool IsTopmostLocked(HWND hwnd)
{
    auto window = WindowTable::Instance().Find(hwnd);
    return window && (window->exStyle & WS_EX_TOPMOST);
}

// Where a window goes in its sibling list for insertAfter.
size_t InsertPositionLocked(const std::vector<HWND>& siblings, const WindowObject& window,
                            HWND insertAfter)
{
    // Index 0 is the top of the Z order. Among top-level windows the topmost ones form a block at
    // the front, and each branch below keeps it unbroken. The window itself must already be out of
    // the list, and its WS_EX_TOPMOST bit must be up to date.
    bool topLevel = !window.parent;
    bool topmost = topLevel && (window.exStyle & WS_EX_TOPMOST);
    size_t firstPlain = 0; // top-level windows: the first one that is not topmost
    if (topLevel) {
        while (firstPlain < siblings.size() && IsTopmostLocked(siblings[firstPlain]))
            ++firstPlain;
    }
    // The top means the top of the window's own group: index 0 for a topmost window, just below
    // the last topmost one for a plain window.
    if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
        return topmost ? 0 : firstPlain;
    if (insertAfter == HWND_BOTTOM)
        return topmost ? firstPlain : siblings.size();
    auto it = std::find(siblings.begin(), siblings.end(), insertAfter);
    // An insertAfter that is not a sibling is treated like HWND_TOP.
    if (it == siblings.end())
        return topmost ? 0 : firstPlain;
    size_t position = static_cast<size_t>(it - siblings.begin()) + 1;
    // Clamps the place to the window's own group. With siblings T1, T2, A, B, where T1 and T2 are
    // topmost, firstPlain is 2: a plain window put after T1 gets max(1, 2) = 2, and a topmost one
    // put after B gets min(4, 2) = 2. For children firstPlain is 0, so the position stands.
    return topmost ? std::min(position, firstPlain) : std::max(position, firstPlain);
}

// Takes the lock only for the comparison, so the caller can go on to send messages without it.
bool OwningThread(const std::shared_ptr<WindowObject>& window)
{
    auto lock = WindowTable::Instance().Lock();
    return window->threadId == GetCurrentThreadId();
}

WPARAM SizeKindLocked(const WindowObject& window)
{
    if (window.showState == SW_SHOWMAXIMIZED)
        return SIZE_MAXIMIZED;
    if (window.showState == SW_SHOWMINIMIZED)
        return SIZE_MINIMIZED;
    return SIZE_RESTORED;
}

// Applies a position to the table; returns the flags that describe what really changed.
UINT ApplyPositionLocked(WindowObject& window, const WINDOWPOS& wp)
{
    // Starts from the requested flags and adds SWP_NOMOVE or SWP_NOSIZE where the request changes
    // nothing. With an old rect of 10,10 to 110,60 and a request for position 20,10 and size 100 x
    // 50, the window moves but gains SWP_NOSIZE, so the surface is left alone.
    UINT flags = wp.flags;
    RECT old = window.rect;
    RECT rect = old;
    // The move shifts all four edges and so keeps the size; the size step then measures from the
    // new left and top. Swapping the two would still work only if both used the same corner.
    if (!(flags & SWP_NOMOVE))
        OffsetRect(&rect, wp.x - old.left, wp.y - old.top);
    if (!(flags & SWP_NOSIZE)) {
        // A negative width or height is stored as 0, so the rectangle cannot turn inside out.
        rect.right = rect.left + std::max(0, wp.cx);
        rect.bottom = rect.top + std::max(0, wp.cy);
    }
    if (rect.left == old.left && rect.top == old.top)
        flags |= SWP_NOMOVE;
    if (rect.right - rect.left == old.right - old.left &&
        rect.bottom - rect.top == old.bottom - old.top)
        flags |= SWP_NOSIZE;
    window.rect = rect;
    unsigned dirty = 0;
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED))
        dirty |= kPeerGeometry;
    if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        // Either class style is enough to redraw everything, whichever dimension changed.
        bool redrawAll = (window.cls->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
        SyncSurfaceSizeLocked(window, redrawAll || (flags & SWP_FRAMECHANGED));
    }
    if (!(flags & SWP_NOZORDER)) {
        // The topmost bit changes before the window is linked again, because InsertPositionLocked
        // reads it to choose the group. Child windows do not take the bit.
        if (wp.hwndInsertAfter == HWND_TOPMOST && !window.parent)
            window.exStyle |= WS_EX_TOPMOST;
        if (wp.hwndInsertAfter == HWND_NOTOPMOST && !window.parent)
            window.exStyle &= ~WS_EX_TOPMOST;
        // Unlinking first keeps the window's own entry from shifting the result: moving W after B
        // in A, W, B searches A, B and inserts at 2. It also means a window named as its own
        // insertAfter is not found and goes to the top of its group.
        UnlinkWindowLocked(window);
        LinkWindowLocked(window, wp.hwndInsertAfter);
        dirty |= kPeerZOrder;
    }
    // Visibility changes only if the style bit really flips. If both flags are given, showing a
    // hidden window wins.
    if ((flags & SWP_SHOWWINDOW) && !(window.style & WS_VISIBLE)) {
        window.style |= WS_VISIBLE;
        InvalidateLocked(window, ClientRegionLocked(window), true);
        dirty |= kPeerVisibility;
    } else if ((flags & SWP_HIDEWINDOW) && (window.style & WS_VISIBLE)) {
        window.style &= ~WS_VISIBLE;
        dirty |= kPeerVisibility;
    }
    if (dirty)
        MarkPeerDirtyLocked(window, dirty);
    return flags;
}

// The client area in the parent's coordinates: the origin and size that WM_MOVE and WM_SIZE
// report.
RECT ClientInParentLocked(const WindowObject& window)
{
    const RECT client = ClientRectInWindowLocked(window);
    const SIZE size = ClientSizeLocked(window);
    const LONG left = window.rect.left + client.left;
    const LONG top = window.rect.top + client.top;
    return RECT{left, top, left + size.cx, top + size.cy};
}

// Records where the client area now is and returns the SWP_NOCLIENT* flags of what stayed.
UINT PlaceClientLocked(WindowObject& window)
{
    // Sizes are compared as width and height rather than by edges, so a pure move still counts as
    // an unchanged size. The very first call has nothing to compare with and returns no flags.
    const RECT now = ClientInParentLocked(window);
    const RECT before = window.placedClient;
    const bool known = window.clientPlaced;
    window.placedClient = now;
    window.clientPlaced = true;
    UINT flags = 0;
    if (known && now.right - now.left == before.right - before.left &&
        now.bottom - now.top == before.bottom - before.top)
        flags |= SWP_NOCLIENTSIZE;
    if (known && now.left == before.left && now.top == before.top)
        flags |= SWP_NOCLIENTMOVE;
    return flags;
}

// The heap object behind an HDWP. BeginDeferWindowPos creates it, and either EndDeferWindowPos or
// a failed DeferWindowPos deletes it.
struct DeferredPositions {
    std::vector<WINDOWPOS> positions;
};

} // namespace

void platform::user::LinkWindowLocked(WindowObject& window, HWND insertAfter)
{
    auto* siblings = SiblingListLocked(window);
    if (!siblings)
        return;
    size_t position = InsertPositionLocked(*siblings, window, insertAfter);
    siblings->insert(siblings->begin() + static_cast<ptrdiff_t>(position), window.hwnd);
}

void platform::user::UnlinkWindowLocked(WindowObject& window)
{
    // Does nothing if the window is not in the list, so unlinking twice does no harm.
    if (auto* siblings = SiblingListLocked(window))
        std::erase(*siblings, window.hwnd);
}

void platform::user::SendSizeAndMove(HWND hwnd)
{
    SIZE size{};
    POINT origin{};
    WPARAM kind = SIZE_RESTORED;
    {
        // Everything the two messages carry is copied under the lock, and the lock is gone before
        // they are sent.
        auto lock = WindowTable::Instance().Lock();
        auto window = WindowTable::Instance().Find(hwnd);
        if (!window || window->state == WindowState::Dead)
            return;
        // Recording the client area here gives the next SetWindowPos a base to compare with, so an
        // unchanged client area is then reported as such.
        PlaceClientLocked(*window);
        size = ClientSizeLocked(*window);
        RECT client = ClientRectInWindowLocked(*window);
        origin = {window->rect.left + client.left, window->rect.top + client.top};
        kind = SizeKindLocked(*window);
    }
    SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(size.cx, size.cy));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    // Another thread's window is positioned by its owner. The lambda captures locals by reference,
    // which holds because this call waits for it; on the owning thread the nested call passes this
    // test and does the work.
    if (!OwningThread(window)) {
        BOOL result = FALSE;
        if (!RunOnWindowThreadAndWait(
                hWnd, [&] { result = SetWindowPos(hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags); }))
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return result;
    }
    WINDOWPOS wp{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
    // The handler may edit wp, so from here on the code uses wp and not the original arguments.
    if (!(uFlags & SWP_NOSENDCHANGING))
        SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = {wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
        params.lppos = &wp;
        SendMessageW(hWnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    }
    bool becameVisible = false;
    bool topLevel = false;
    bool noActivate = false;
    {
        auto lock = WindowTable::Instance().Lock();
        // Handlers have run since the lookup and may have destroyed the window. The shared pointer
        // keeps the object readable, and its state tells that it has left the table.
        if (window->state == WindowState::Dead) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        bool wasVisible = (window->style & WS_VISIBLE) != 0;
        wp.flags = ApplyPositionLocked(*window, wp) | PlaceClientLocked(*window);
        // Judged by the style bit before and after, because SWP_SHOWWINDOW stays in the flags even
        // when the window was already visible.
        becameVisible = !wasVisible && (window->style & WS_VISIBLE);
        topLevel = !window->parent;
        noActivate = (window->exStyle & WS_EX_NOACTIVATE) != 0;
        // With SWP_NOMOVE or SWP_NOSIZE the caller's numbers mean nothing, so WM_WINDOWPOSCHANGED
        // gets the rectangle that is now in the table.
        wp.x = window->rect.left;
        wp.y = window->rect.top;
        wp.cx = window->rect.right - window->rect.left;
        wp.cy = window->rect.bottom - window->rect.top;
    }
    SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (topLevel && (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
        TopLevelVisibilityChanged(hWnd);
    // Only a top-level window that has just appeared is activated; WS_EX_NOACTIVATE or
    // SWP_NOACTIVATE prevents it.
    if (becameVisible && topLevel && !noActivate && !(wp.flags & SWP_NOACTIVATE))
        ActivateWindow(hWnd, WA_ACTIVE);
    return TRUE;
}

BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint)
{
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW);
    return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, flags);
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    if (IsDesktopHandle(hWnd)) {
        *lpRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        return TRUE;
    }
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    *lpRect = ScreenRectLocked(*window);
    return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    if (!lpRect)
        return FALSE;
    if (IsDesktopHandle(hWnd))
        return GetWindowRect(hWnd, lpRect);
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    SIZE size = ClientSizeLocked(*window);
    *lpRect = {0, 0, size.cx, size.cy};
    return TRUE;
}

BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    // The desktop's client origin is the screen origin, so the point needs no change.
    if (IsDesktopHandle(hWnd))
        return TRUE;
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    POINT origin = ClientOriginLocked(*window);
    lpPoint->x += origin.x;
    lpPoint->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    if (IsDesktopHandle(hWnd))
        return TRUE;
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    POINT origin = ClientOriginLocked(*window);
    lpPoint->x -= origin.x;
    lpPoint->y -= origin.y;
    return TRUE;
}

int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints)
{
    // A null handle stands for the screen and leaves its origin at 0,0. With client origins 100,50
    // and 30,20 the offset is 70,30, so the point 5,5 becomes 75,35.
    POINT from{0, 0};
    POINT to{0, 0};
    if (hWndFrom && !ClientToScreen(hWndFrom, &from))
        return 0;
    if (hWndTo && !ClientToScreen(hWndTo, &to))
        return 0;
    LONG dx = from.x - to.x;
    LONG dy = from.y - to.y;
    for (UINT i = 0; lpPoints && i < cPoints; ++i) {
        lpPoints[i].x += dx;
        lpPoints[i].y += dy;
    }
    // Two windows with the same origin give a valid result of 0; the cleared last error sets it
    // apart from a failure. The offset is packed with x in the low word and y in the high word,
    // each cut to 16 bits.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT lpRect, DWORD dwStyle, BOOL bMenu, DWORD dwExStyle)
{
    if (!lpRect)
        return FALSE;
    // Grows a client rectangle outwards to the window rectangle that would hold it. The menu
    // height is added apart from the insets, since only the caller knows whether there is a menu.
    FrameInsets insets = NonClientInsets(dwStyle, dwExStyle, !(dwStyle & WS_CHILD));
    lpRect->left -= insets.total.left;
    lpRect->top -= insets.total.top + (bMenu ? GetSystemMetrics(SM_CYMENU) : 0);
    lpRect->right += insets.total.right;
    lpRect->bottom += insets.total.bottom;
    // Scroll bars are not part of the adjustment, as on Windows.
    if (dwStyle & WS_VSCROLL)
        lpRect->right -= GetSystemMetrics(SM_CXVSCROLL);
    if (dwStyle & WS_HSCROLL)
        lpRect->bottom -= GetSystemMetrics(SM_CYHSCROLL);
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT lpRect, DWORD dwStyle, BOOL bMenu)
{
    return AdjustWindowRectEx(lpRect, dwStyle, bMenu, 0);
}

HDWP BeginDeferWindowPos(int nNumWindows)
{
    if (nNumWindows < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* deferred = new DeferredPositions;
    // The count only reserves space; the batch may grow past it.
    deferred->positions.reserve(static_cast<size_t>(nNumWindows));
    return reinterpret_cast<HDWP>(deferred);
}

HDWP DeferWindowPos(HDWP hWinPosInfo, HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy,
                    UINT uFlags)
{
    auto* deferred = reinterpret_cast<DeferredPositions*>(hWinPosInfo);
    if (!deferred)
        return nullptr;
    // After a null result the old handle points to freed memory and must not be passed to
    // EndDeferWindowPos.
    if (!LookupWindow(hWnd)) {
        delete deferred; // as on Windows, a failed DeferWindowPos ends the batch
        return nullptr;
    }
    deferred->positions.push_back(WINDOWPOS{hWnd, hWndInsertAfter, x, y, cx, cy, uFlags});
    return hWinPosInfo;
}

BOOL EndDeferWindowPos(HDWP hWinPosInfo)
{
    auto* deferred = reinterpret_cast<DeferredPositions*>(hWinPosInfo);
    if (!deferred)
        return FALSE;
    BOOL ok = TRUE;
    // Positions are applied one by one in the order they were added, so a later entry can name an
    // earlier window as its insertAfter. A failure is remembered, but the rest still run.
    for (auto& wp : deferred->positions) {
        if (!SetWindowPos(wp.hwnd, wp.hwndInsertAfter, wp.x, wp.y, wp.cx, wp.cy, wp.flags))
            ok = FALSE;
    }
    delete deferred;
    return ok;
}

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl)
{
    auto window = LookupWindow(hWnd);
    if (!window || !lpwndpl)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    lpwndpl->flags = 0;
    lpwndpl->showCmd =
        (window->style & WS_VISIBLE) ? static_cast<UINT>(window->showState) : SW_HIDE;
    if (window->showState == SW_SHOWMINIMIZED && !(window->style & WS_VISIBLE))
        lpwndpl->showCmd = SW_SHOWMINIMIZED;
    lpwndpl->ptMinPosition = {-1, -1};
    lpwndpl->ptMaxPosition = {-1, -1};
    // While the window is minimized or maximized, rect is not its restored place, so the saved
    // normalRect is reported.
    lpwndpl->rcNormalPosition =
        window->showState == SW_SHOWNORMAL ? window->rect : window->normalRect;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl)
{
    if (!lpwndpl || !LookupWindow(hWnd))
        return FALSE;
    const RECT& r = lpwndpl->rcNormalPosition;
    bool restoredNow = true;
    {
        auto lock = WindowTable::Instance().Lock();
        auto window = WindowTable::Instance().Find(hWnd);
        window->normalRect = r;
        restoredNow = window->showState == SW_SHOWNORMAL;
    }
    // A window that is not in its normal state only has the rectangle saved, so its present size
    // stays until its show state changes.
    if (restoredNow)
        SetWindowPos(hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hWnd, static_cast<int>(lpwndpl->showCmd));
    return TRUE;
}

BOOL BringWindowToTop(HWND hWnd)
{
    // A plain window still stops below the topmost ones, as HWND_TOP means the top of its own
    // group.
    return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
