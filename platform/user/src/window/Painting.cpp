// The update region, WM_PAINT, and the DCs over a window's backing image.
#include "message/MessageDispatch.h"
#include "peer/PeerBridge.h"
#include "window/RegionConvert.h"
#include "window/WindowInternal.h"

#include "gdi/Surface.h"
#include "win32/error.h"
#include "win32/gdi.h"
#include "win32/paint.h"

#include <map>
#include <mutex>
#include <set>

using namespace platform::user;

namespace {

// DCs handed out by GetDC / GetWindowDC / BeginPaint, with their window (NULL: the screen).
struct DcRegistry {
    std::mutex lock;
    // An entry means the DC belongs to its borrower and is deleted on release. A class's own DC is
    // not entered, which is how EndPaint and ReleaseDC tell the two kinds apart.
    std::map<HDC, HWND> windows;
};

DcRegistry& Dcs()
{
    // Allocated once and not destroyed, so DCs can still be released while other statics are torn
    // down at process exit.
    static DcRegistry* registry = new DcRegistry;
    return *registry;
}

void RememberDc(HDC hdc, HWND hwnd)
{
    std::lock_guard guard(Dcs().lock);
    Dcs().windows[hdc] = hwnd;
}

// The result decides who deletes: when the same DC is given back twice, the second call gets
// false, so the DC is not deleted again.
bool ForgetDc(HDC hdc)
{
    std::lock_guard guard(Dcs().lock);
    return Dcs().windows.erase(hdc) > 0;
}

// A RECT excludes its right and bottom edges, so the size is a plain difference: {10, 20, 30, 50}
// becomes a region at (10, 20), 20 wide and 30 high.
QRegion RegionOfRect(const RECT* rect)
{
    return QRegion(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
}

void InstallNotifierLocked(WindowObject& window)
{
    HWND hwnd = window.hwnd;
    // The callback keeps the handle and looks the window up on each change, because the surface is
    // shared and may outlive the window object. A window that is gone or dead is skipped.
    window.surface->SetChangeNotifier([hwnd] {
        auto& table = WindowTable::Instance();
        auto lock = table.Lock();
        auto target = table.Find(hwnd);
        if (target && target->state != WindowState::Dead)
            MarkPeerDirtyLocked(*target, kPeerRepaint);
    });
}

bool UsesOwnDc(const WindowObject& window)
{
    return (window.cls->style & (CS_OWNDC | CS_CLASSDC)) != 0;
}

// The window's DC: its own DC for CS_OWNDC classes, else a new DC. nullptr on failure.
HDC AcquireDc(HWND hwnd, HRGN clip, bool* own)
{
    // This shared pointer holds the surface after the lock is dropped, since an ordinary DC is
    // created outside the lock.
    std::shared_ptr<platform::gdi::Surface> surface;
    {
        auto window = LookupWindow(hwnd);
        if (!window)
            return nullptr;
        auto lock = WindowTable::Instance().Lock();
        surface = window->surface;
        *own = UsesOwnDc(*window);
        // The own DC is made on first use and handed out again later, so its clip is replaced on
        // each call: GetDC passes nullptr, which takes the place of the clip set by an earlier
        // BeginPaint.
        if (*own) {
            if (!window->ownDC)
                window->ownDC = platform::gdi::CreateSurfaceDC(surface, nullptr);
            platform::gdi::SetSurfaceDCSystemClip(window->ownDC, clip);
            return window->ownDC;
        }
    }
    return surface ? platform::gdi::CreateSurfaceDC(surface, clip) : nullptr;
}

// Takes the update region for painting: clears it and returns what it was.
QRegion TakeUpdate(HWND hwnd, bool* erase)
{
    auto window = LookupWindow(hwnd);
    if (!window)
        return {};
    auto lock = WindowTable::Instance().Lock();
    // Region and flags are read and cleared under one hold of the lock. An invalidation that
    // arrives afterwards starts a new region and queues the window again, so it is not lost in the
    // paint now starting.
    QRegion update = window->update;
    *erase = window->eraseNeeded;
    window->update = QRegion();
    window->eraseNeeded = false;
    window->internalPaint = false;
    if (window->queue)
        window->queue->RemovePaintWindow(hwnd);
    return update;
}

void ApplyRedrawLocked(WindowObject& window, const QRegion& region, UINT flags)
{
    if (flags & RDW_INVALIDATE)
        InvalidateLocked(window, region, (flags & RDW_ERASE) != 0);
    if (flags & RDW_VALIDATE)
        ValidateLocked(window, region);
    // Applied after the invalidation, so it also drops an erase request from an earlier call, or
    // from RDW_ERASE in the same flags.
    if (flags & RDW_NOERASE)
        window.eraseNeeded = false;
    // Needs no update region: the flag alone makes UpdateWindow send WM_PAINT, and it stops
    // ValidateLocked from taking the window off the paint queue.
    if ((flags & RDW_INTERNALPAINT) && window.queue) {
        window.internalPaint = true;
        window.queue->AddPaintWindow(window.hwnd);
    }
    if (flags & RDW_NOINTERNALPAINT)
        window.internalPaint = false;
    if (flags & RDW_FRAME)
        MarkPeerDirtyLocked(window, kPeerRepaint);
}

// The children take part with RDW_ALLCHILDREN; without RDW_NOCHILDREN too, the visible children
// of a window without WS_CLIPCHILDREN do, down to a window with that style, as with Windows: such
// a parent paints over its children, so they are invalidated with it.
bool IncludesChildren(const WindowObject& window, UINT flags)
{
    // Tested first, so RDW_ALLCHILDREN wins when both child flags are given.
    if (flags & RDW_ALLCHILDREN)
        return true;
    return !(flags & RDW_NOCHILDREN) && !(window.style & WS_CLIPCHILDREN);
}

// Visits a parent before its children, with the table lock held by the caller. Each visited handle
// goes into touched, even where the region misses the window, so the caller can erase and paint
// after unlocking.
void RedrawTreeLocked(WindowObject& window, const QRegion& region, UINT flags,
                      std::vector<HWND>* touched)
{
    ApplyRedrawLocked(window, region, flags);
    touched->push_back(window.hwnd);
    if (!IncludesChildren(window, flags))
        return;
    POINT origin = ClientOriginLocked(window);
    for (HWND childHandle : window.children) {
        auto child = WindowTable::Instance().Find(childHandle);
        if (!child || child->state == WindowState::Dead)
            continue;
        // Skipping a hidden child skips its whole subtree too.
        if (!(flags & RDW_ALLCHILDREN) && !(child->style & WS_VISIBLE))
            continue;
        POINT childOrigin = ClientOriginLocked(*child);
        // Moves the region from the parent's client coordinates to the child's. With client
        // origins (100, 100) and (130, 120) the shift is (-30, -20), so a point at (40, 40)
        // becomes (10, 20). Parts outside the child are cut off in InvalidateLocked.
        RedrawTreeLocked(*child,
                         region.translated(origin.x - childOrigin.x, origin.y - childOrigin.y),
                         flags, touched);
    }
}

void EraseNow(HWND hwnd)
{
    bool erase = false;
    {
        auto window = LookupWindow(hwnd);
        if (!window)
            return;
        auto lock = WindowTable::Instance().Lock();
        erase = window->eraseNeeded;
        // Cleared before the message goes out, so a nested call from the handler, or a later
        // BeginPaint, does not erase a second time for the same request.
        window->eraseNeeded = false;
    }
    if (!erase)
        return;
    // The table lock is released by now: the message runs a window procedure, which may call back
    // into this API.
    HDC hdc = GetDC(hwnd);
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
    ReleaseDC(hwnd, hdc);
}

} // namespace

QRegion platform::user::ClientRegionLocked(const WindowObject& window)
{
    SIZE size = ClientSizeLocked(window);
    return QRegion(0, 0, size.cx, size.cy);
}

void platform::user::InvalidateLocked(WindowObject& window, const QRegion& region, bool erase)
{
    // The update region stays inside the client area. A part that falls wholly outside returns
    // early, so it neither queues a paint nor requests an erase.
    QRegion part = region.intersected(ClientRegionLocked(window));
    if (part.isEmpty())
        return;
    window.update += part;
    // Erase requests accumulate: a later invalidation without erase must not cancel an earlier one
    // that asked for it.
    window.eraseNeeded = window.eraseNeeded || erase;
    if (window.queue)
        window.queue->AddPaintWindow(window.hwnd);
}

void platform::user::ValidateLocked(WindowObject& window, const QRegion& region)
{
    window.update -= region;
    if (window.update.isEmpty()) {
        window.eraseNeeded = false;
        // A pending internal paint keeps the window queued although nothing is left to update.
        if (window.queue && !window.internalPaint)
            window.queue->RemovePaintWindow(window.hwnd);
    }
}

void platform::user::SyncSurfaceSizeLocked(WindowObject& window, bool redrawAll)
{
    SIZE size = ClientSizeLocked(window);
    // The surface is at least 1 by 1 even when the client area is empty. The update region still
    // uses the real client size, so a 0 by 0 window gets a surface but no paint.
    int width = std::max<LONG>(1, size.cx);
    int height = std::max<LONG>(1, size.cy);
    if (!window.surface) {
        window.surface = platform::gdi::Surface::Create(width, height);
        if (window.surface)
            InstallNotifierLocked(window);
        // A new surface holds nothing of the window yet, so any older region is replaced by the
        // whole client area, with erase.
        window.update = QRegion();
        InvalidateLocked(window, ClientRegionLocked(window), true);
        return;
    }
    int oldWidth = window.surface->Width();
    int oldHeight = window.surface->Height();
    if (oldWidth == width && oldHeight == height && !redrawAll)
        return;
    window.surface->Resize(width, height);
    // After shrinking, drops the pending parts that now lie outside the client area.
    window.update &= ClientRegionLocked(window);
    if (redrawAll) {
        InvalidateLocked(window, ClientRegionLocked(window), true);
        return;
    }
    // Only the newly gained area is repainted. Growing from 100 by 50 to 120 by 50 leaves the
    // strip from x = 100 to 119; shrinking leaves an empty region, which InvalidateLocked ignores.
    QRegion uncovered = ClientRegionLocked(window) - QRegion(0, 0, oldWidth, oldHeight);
    InvalidateLocked(window, uncovered, true);
}

BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase)
{
    if (!hWnd)
        return TRUE; // the desktop: every window repaints itself from its backing image
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    std::vector<HWND> touched;
    RedrawTreeLocked(*window, lpRect ? RegionOfRect(lpRect) : ClientRegionLocked(*window),
                     RDW_INVALIDATE | (bErase ? RDW_ERASE : 0), &touched);
    return TRUE;
}

BOOL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    if (!hRgn)
        return InvalidateRect(hWnd, nullptr, bErase);
    QRegion region = RegionFromHrgn(hRgn);
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    std::vector<HWND> touched;
    RedrawTreeLocked(*window, region, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0), &touched);
    return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* lpRect)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    ValidateLocked(*window, lpRect ? RegionOfRect(lpRect) : ClientRegionLocked(*window));
    return TRUE;
}

BOOL ValidateRgn(HWND hWnd, HRGN hRgn)
{
    if (!hRgn)
        return ValidateRect(hWnd, nullptr);
    QRegion region = RegionFromHrgn(hRgn);
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    ValidateLocked(*window, region);
    return TRUE;
}

BOOL UpdateWindow(HWND hWnd)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    bool needed = false;
    {
        auto lock = WindowTable::Instance().Lock();
        // Only the test runs under the lock; WM_PAINT is sent after it is released, because the
        // handler takes the lock again through BeginPaint.
        needed = !window->update.isEmpty() || window->internalPaint;
    }
    if (needed)
        SendMessageW(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    QRect box;
    {
        auto lock = WindowTable::Instance().Lock();
        box = window->update.boundingRect();
    }
    // QRect's right() and bottom() are the last pixels inside, while a RECT's edges are exclusive,
    // hence the + 1: a box 10 wide at x = 0 has right() = 9 and gives right = 10.
    if (lpRect) {
        *lpRect = box.isEmpty() ? RECT{0, 0, 0, 0}
                                : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    }
    if (bErase && !box.isEmpty())
        EraseNow(hWnd);
    return box.isEmpty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase)
{
    auto window = LookupWindow(hWnd);
    if (!window || !hRgn)
        return RGN_ERROR;
    QRegion update;
    {
        auto lock = WindowTable::Instance().Lock();
        update = window->update;
    }
    HRGN copy = HrgnFromRegion(update);
    // Copies into the caller's existing region; the result of the combine is also the region kind
    // to return, NULLREGION when nothing needs updating.
    int kind = CombineRgn(hRgn, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    if (bErase && !update.isEmpty())
        EraseNow(hWnd);
    return kind;
}

BOOL RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate, UINT flags)
{
    if (!hWnd)
        return TRUE;
    QRegion region;
    // With neither a region nor a rectangle the whole client area is meant, but its size can only
    // be read under the lock further down. A region takes precedence over a rectangle.
    bool whole = !lprcUpdate && !hrgnUpdate;
    if (hrgnUpdate)
        region = RegionFromHrgn(hrgnUpdate);
    else if (lprcUpdate)
        region = RegionOfRect(lprcUpdate);
    std::vector<HWND> touched;
    {
        auto window = LookupWindow(hWnd);
        if (!window)
            return FALSE;
        auto lock = WindowTable::Instance().Lock();
        if (whole)
            region = ClientRegionLocked(*window);
        RedrawTreeLocked(*window, region, flags, &touched);
    }
    // Runs unlocked, on handles instead of objects: a handler may destroy windows later in the
    // list, and both calls look the handle up again and do nothing if it is gone.
    for (HWND hwnd : touched) {
        // Erasing comes before painting. EraseNow clears the request, so the BeginPaint that
        // follows in the WM_PAINT handler does not send WM_ERASEBKGND again.
        if (flags & (RDW_ERASENOW | RDW_UPDATENOW))
            EraseNow(hwnd);
        if (flags & RDW_UPDATENOW)
            UpdateWindow(hwnd);
    }
    return TRUE;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    if (!lpPaint || !LookupWindow(hWnd))
        return nullptr;
    *lpPaint = PAINTSTRUCT{};
    bool erase = false;
    // Taken before the erase message is sent, so whatever the handlers invalidate from here on
    // counts towards the next paint.
    QRegion update = TakeUpdate(hWnd, &erase);
    // An empty update still yields a region handle, not nullptr, so the DC gets an empty clip
    // instead of none.
    HRGN clip = HrgnFromRegion(update);
    bool own = false;
    HDC hdc = AcquireDc(hWnd, clip, &own);
    DeleteObject(clip);
    if (!hdc)
        return nullptr;
    if (!own)
        RememberDc(hdc, hWnd);
    lpPaint->hdc = hdc;
    QRect box = update.boundingRect();
    if (!box.isEmpty())
        lpPaint->rcPaint = {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    // fErase tells the painter that the background is still to be drawn: it is TRUE when the
    // handler returned 0, and stays FALSE when no erase was pending.
    if (erase)
        lpPaint->fErase =
            SendMessageW(hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL EndPaint(HWND /*hWnd*/, const PAINTSTRUCT* lpPaint)
{
    if (!lpPaint || !lpPaint->hdc)
        return FALSE;
    // False for a class's own DC, which must survive the paint; the call still succeeds.
    if (ForgetDc(lpPaint->hdc))
        DeleteDC(lpPaint->hdc);
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    if (!hWnd || IsDesktopHandle(hWnd)) {
        HDC screen = CreateCompatibleDC(nullptr);
        // Registered with a null window, so ReleaseDC deletes it and WindowFromDC answers null
        // without searching the windows.
        if (screen)
            RememberDc(screen, nullptr);
        return screen;
    }
    bool own = false;
    HDC hdc = AcquireDc(hWnd, nullptr, &own);
    if (hdc && !own)
        RememberDc(hdc, hWnd);
    return hdc;
}

HDC GetWindowDC(HWND hWnd)
{
    return GetDC(hWnd);
}

HDC GetDCEx(HWND hWnd, HRGN hrgnClip, DWORD flags)
{
    if (!hWnd || !(flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) || !hrgnClip)
        return GetDC(hWnd);
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    RECT client{};
    GetClientRect(hWnd, &client);
    HRGN whole = CreateRectRgnIndirect(&client);
    // Starting from the client area, intersecting keeps only the given region and excluding keeps
    // the rest. If both flags are set, intersecting wins.
    CombineRgn(clip, whole, hrgnClip, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
    DeleteObject(whole);
    bool own = false;
    HDC hdc = AcquireDc(hWnd, clip, &own);
    DeleteObject(clip);
    if (hdc && !own)
        RememberDc(hdc, hWnd);
    return hdc;
}

int ReleaseDC(HWND /*hWnd*/, HDC hDC)
{
    if (!hDC)
        return 0;
    // The entry is removed before the DC is deleted. In the other order, another thread could be
    // given the same handle value in between and lose its new entry.
    if (ForgetDc(hDC)) {
        DeleteDC(hDC);
        return 1;
    }
    // A window's own DC stays with its window.
    return WindowFromDC(hDC) ? 1 : 0;
}

HWND WindowFromDC(HDC hDC)
{
    {
        // This lock ends with its block, before the table lock is taken, so the two are not nested
        // here.
        std::lock_guard guard(Dcs().lock);
        auto it = Dcs().windows.find(hDC);
        if (it != Dcs().windows.end())
            return it->second;
    }
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    for (auto& window : table.Snapshot()) {
        if (window->ownDC == hDC && window->state != WindowState::Dead)
            return window->hwnd;
    }
    return nullptr;
}

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* prcScroll, const RECT* prcClip,
                   HRGN hrgnUpdate, LPRECT prcUpdate, UINT flags)
{
    RECT client{};
    if (!GetClientRect(hWnd, &client))
        return RGN_ERROR;
    RECT area = prcScroll ? *prcScroll : client;
    RECT clip = prcClip ? *prcClip : client;
    IntersectRect(&clip, &clip, &client);
    HDC hdc = GetDC(hWnd);
    RECT source = area;
    // Only pixels inside the clip are copied; the clip region selected below limits where they
    // land.
    IntersectRect(&source, &source, &clip);
    HRGN clipRgn = CreateRectRgnIndirect(&clip);
    SelectClipRgn(hdc, clipRgn);
    DeleteObject(clipRgn);
    BitBlt(hdc, source.left + dx, source.top + dy, source.right - source.left,
           source.bottom - source.top, hdc, source.left, source.top, SRCCOPY);
    ReleaseDC(hWnd, hdc);
    QRegion exposed = RegionOfRect(&clip) - RegionOfRect(&source).translated(dx, dy);
    exposed &= RegionOfRect(&clip);
    if (flags & SW_SCROLLCHILDREN) {
        std::vector<HWND> children;
        {
            // The child list is copied under the lock and walked without it, since moving a window
            // can run handlers that change the list.
            auto lock = WindowTable::Instance().Lock();
            if (auto window = WindowTable::Instance().Find(hWnd))
                children = window->children;
        }
        for (HWND child : children) {
            RECT rect{};
            GetWindowRect(child, &rect);
            POINT topLeft{rect.left, rect.top};
            // GetWindowRect gives screen coordinates, while SetWindowPos expects a child's
            // position relative to the parent's client area.
            ScreenToClient(hWnd, &topLeft);
            SetWindowPos(child, nullptr, topLeft.x + dx, topLeft.y + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    {
        auto window = LookupWindow(hWnd);
        if (window) {
            auto lock = WindowTable::Instance().Lock();
            window->update.translate(dx, dy);
            // The exposed area is already in coordinates after the scroll, so it is added once the
            // old region has been moved, or it would be shifted too.
            if (flags & SW_INVALIDATE)
                InvalidateLocked(*window, exposed, (flags & SW_ERASE) != 0);
        }
    }
    if (hrgnUpdate) {
        HRGN copy = HrgnFromRegion(exposed);
        CombineRgn(hrgnUpdate, copy, nullptr, RGN_COPY);
        DeleteObject(copy);
    }
    if (prcUpdate) {
        QRect box = exposed.boundingRect();
        *prcUpdate = box.isEmpty() ? RECT{0, 0, 0, 0}
                                   : RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    }
    return exposed.isEmpty() ? NULLREGION
                             : (exposed.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

BOOL ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT* lpRect, const RECT* lpClipRect)
{
    // Child windows move along only when the whole client area scrolls, that is, without a
    // rectangle.
    UINT flags = SW_INVALIDATE | SW_ERASE | (lpRect ? 0 : SW_SCROLLCHILDREN);
    return ScrollWindowEx(hWnd, XAmount, YAmount, lpRect, lpClipRect, nullptr, nullptr, flags) !=
           RGN_ERROR;
}
