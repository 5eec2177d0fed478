// CreateWindowExW and DestroyWindow: the message sequences of a window's birth and death.
#include "window/WindowLifetime.h"

#include "ipc/RemoteWindows.h"
#include "message/MessageDispatch.h"
#include "message/QtBridge.h"
#include "peer/PeerBridge.h"
#include "window/WindowInternal.h"

#include "user/CreationHook.h"
#include "win32/error.h"
#include "win32/gdi_dc.h"
#include "win32/gdi_region.h"
#include "win32/paint.h"
#include "win32/thread.h"

#include <algorithm>
#include <atomic>
#include <utility>

using namespace platform::user;

namespace {

// Counts cascaded placements for the whole process; it is atomic because several threads may
// create windows at once.
std::atomic<int> g_defaultPlacements{0};

// Holds a hook for this thread's next window creation. CreateWindowExW empties it before calling
// the hook, so it fires once.
thread_local PendingWindowCreation t_pendingCreation;

// Where CW_USEDEFAULT puts and sizes a top-level window: cascaded from the top-left corner at
// three quarters of the screen.
void ApplyDefaultPlacement(int* x, int* y, int* width, int* height, bool child)
{
    // Children get no cascade: a default position or size becomes 0. In both cases the x value
    // decides for y as well, and the width for the height.
    if (child) {
        if (*x == CW_USEDEFAULT)
            *x = *y = 0;
        if (*width == CW_USEDEFAULT)
            *width = *height = 0;
        return;
    }
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    if (*x == CW_USEDEFAULT) {
        // Steps of 26 pixels run from 0 to 182 and then start over: the eighth window lands at 7 *
        // 26 = 182, the ninth at 0 again.
        int step = (g_defaultPlacements++ % 8) * 26;
        *x = step;
        *y = step;
    }
    // On a 1920 x 1080 screen this gives 1440 x 810.
    if (*width == CW_USEDEFAULT) {
        *width = screenWidth * 3 / 4;
        *height = screenHeight * 3 / 4;
    }
}

HWND RootOf(HWND hwnd)
{
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    auto window = table.Find(hwnd);
    // Climbs from a child to its top-level window, since an owner has to be top-level. Yields null
    // if a link of the chain is no longer in the table.
    while (window && window->parent)
        window = table.Find(window->parent);
    return window ? window->hwnd : nullptr;
}

std::shared_ptr<WindowObject> NewWindow(const std::shared_ptr<WindowClass>& cls,
                                        const CREATESTRUCTW& cs, HWND parent, HWND owner)
{
    auto window = std::make_shared<WindowObject>();
    window->cls = cls;
    // WS_VISIBLE is held back so that the window stays hidden during its creation messages;
    // CreateWindowExW later tests the caller's own dwStyle and calls ShowWindow.
    window->style = static_cast<DWORD>(cs.style) & ~WS_VISIBLE;
    window->exStyle = cs.dwExStyle;
    if (!(window->style & WS_CHILD)) {
        window->style |= WS_CLIPSIBLINGS;
        if (!(window->style & WS_POPUP))
            window->style |= WS_CAPTION; // an overlapped window always has a caption
    }
    window->parent = parent;
    window->owner = owner;
    // The one hMenu argument serves as the control id for a child and as the menu for a top-level
    // window.
    window->id = reinterpret_cast<LONG_PTR>(cs.hMenu);
    window->rect = {cs.x, cs.y, cs.x + std::max(0, cs.cx), cs.y + std::max(0, cs.cy)};
    window->normalRect = window->rect;
    if (cs.lpszName)
        window->text = cs.lpszName;
    // The creating thread becomes the owner: SetWindowPos hands its work over to it, and
    // DestroyWindow refuses other threads.
    window->threadId = GetCurrentThreadId();
    window->queue = CurrentQueue();
    // The procedure is copied from the class, so a later GWLP_WNDPROC change affects this window
    // alone.
    window->proc = cls->proc;
    window->instance = cs.hInstance;
    window->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
    return window;
}

void NotifyParentOf(HWND hwnd, UINT event)
{
    HWND parent = nullptr;
    LONG_PTR id = 0;
    {
        auto lock = WindowTable::Instance().Lock();
        auto window = WindowTable::Instance().Find(hwnd);
        // Top-level windows and those with WS_EX_NOPARENTNOTIFY send nothing.
        if (!window || !window->parent || (window->exStyle & WS_EX_NOPARENTNOTIFY))
            return;
        parent = window->parent;
        id = window->id;
    }
    SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(hwnd));
}

// Runs the creation messages; false when the procedure refused the window.
bool RunCreationMessages(HWND hwnd, CREATESTRUCTW* cs, bool topLevel)
{
    if (topLevel) {
        MINMAXINFO info{};
        info.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info.ptMaxTrackSize = info.ptMaxSize;
        info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    }
    // A zero reply to WM_NCCREATE refuses the window, while WM_CREATE does so with -1. The
    // IsWindow tests cover a procedure that destroyed its window without refusing it.
    if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(cs)))
        return false;
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    SendMessageW(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rect));
    if (!IsWindow(hwnd))
        return false;
    return SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(cs)) != -1 && IsWindow(hwnd);
}

// Takes a window out of the table for good: the last step of destruction.
void ReleaseWindow(HWND hwnd)
{
    HRGN region = nullptr;
    HDC ownDC = nullptr;
    std::shared_ptr<ThreadQueue> queue;
    {
        auto& table = WindowTable::Instance();
        auto lock = table.Lock();
        auto window = table.Find(hwnd);
        // A repeated call ends here, so the class count drops once per window and each handle is
        // deleted once.
        if (!window || window->state == WindowState::Dead)
            return;
        // Code that still holds a shared pointer can see from this state that the window is gone,
        // as SetWindowPos does after sending its messages.
        window->state = WindowState::Dead;
        UnlinkWindowLocked(*window);
        table.Erase(hwnd);
        window->cls->windowCount--;
        // The handles and the queue are taken out under the lock and used after it is released.
        region = std::exchange(window->regionHandle, nullptr);
        ownDC = std::exchange(window->ownDC, nullptr);
        queue = window->queue;
        window->props.clear();
        window->children.clear();
        if (window->surface)
            window->surface->SetChangeNotifier({});
    }
    if (queue) {
        queue->KillWindowTimers(hwnd);
        queue->RemovePaintWindow(hwnd);
    }
    if (region)
        DeleteObject(region);
    if (ownDC)
        DeleteDC(ownDC);
    ForgetInputStateOf(hwnd);
    PeerWindowGone(hwnd);
    TopLevelVisibilityChanged(hwnd);
}

std::vector<HWND> ChildrenOf(HWND hwnd)
{
    // Returns a copy because releasing a child removes it from the parent's list, which would
    // break a loop over the list itself.
    auto lock = WindowTable::Instance().Lock();
    auto window = WindowTable::Instance().Find(hwnd);
    return window ? window->children : std::vector<HWND>{};
}

std::vector<HWND> OwnedBy(HWND hwnd)
{
    std::vector<HWND> owned;
    auto lock = WindowTable::Instance().Lock();
    for (HWND top : WindowTable::Instance().TopLevels()) {
        auto window = WindowTable::Instance().Find(top);
        if (window && window->owner == hwnd && window->state != WindowState::Dead)
            owned.push_back(top);
    }
    return owned;
}

void MarkDestroying(HWND hwnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = WindowTable::Instance().Find(hwnd);
    if (!window)
        return;
    // Marks the whole subtree before WM_DESTROY goes out, so a handler that calls DestroyWindow on
    // one of these windows gets TRUE at once instead of starting a second teardown. The recursion
    // takes the lock again while holding it.
    window->state = WindowState::Destroying;
    for (HWND child : window->children)
        MarkDestroying(child);
}

void SendDestroy(HWND hwnd)
{
    // WM_DESTROY goes from the top down and WM_NCDESTROY from the bottom up: for parent P and
    // child C the order is P, C, then C, P. Each window is released right after its WM_NCDESTROY,
    // so a parent outlives its children.
    SendMessageW(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : ChildrenOf(hwnd))
        SendDestroy(child);
}

void SendNcDestroy(HWND hwnd)
{
    for (HWND child : ChildrenOf(hwnd))
        SendNcDestroy(child);
    SendMessageW(hwnd, WM_NCDESTROY, 0, 0);
    ReleaseWindow(hwnd);
}

} // namespace

HWND CreateWindowExW(DWORD dwExStyle, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle,
                     int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                     HINSTANCE hInstance, LPVOID lpParam)
{
    AttachQtThreadQueue();
    auto& table = WindowTable::Instance();
    auto cls = table.FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    bool messageOnly = hWndParent == HWND_MESSAGE;
    if (messageOnly)
        hWndParent = nullptr;
    // A top-level window whose parent is the desktop has no owner, as on Windows.
    if (IsDesktopHandle(hWndParent) && !(dwStyle & WS_CHILD))
        hWndParent = nullptr;
    // The parent or owner must be a live local window before anything is built.
    if (hWndParent && !LookupWindow(hWndParent))
        return nullptr;
    bool child = (dwStyle & WS_CHILD) != 0;
    if (child && !hWndParent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    ApplyDefaultPlacement(&X, &Y, &nWidth, &nHeight, child);
    CREATESTRUCTW cs{lpParam,
                     hInstance,
                     hMenu,
                     hWndParent,
                     nHeight,
                     nWidth,
                     Y,
                     X,
                     static_cast<LONG>(dwStyle),
                     lpWindowName,
                     lpClassName,
                     dwExStyle};
    HWND parent = child ? hWndParent : nullptr;
    // A child gets a parent and no owner, other windows the reverse. If the handle given is itself
    // a child, its top-level window becomes the owner.
    HWND owner = child ? nullptr : (hWndParent ? RootOf(hWndParent) : nullptr);
    auto window = NewWindow(cls, cs, parent, owner);
    window->messageOnly = messageOnly;
    HWND hwnd = nullptr;
    {
        auto lock = table.Lock();
        hwnd = table.Insert(window);
        if (!hwnd) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        // Balanced by the decrement in ReleaseWindow.
        cls->windowCount++;
        // A new child goes below its existing siblings, a new top-level window to the top of its
        // group.
        LinkWindowLocked(*window, child ? HWND_BOTTOM : HWND_TOP);
        SyncSurfaceSizeLocked(*window, true);
        MarkPeerDirtyLocked(*window, kPeerCreate);
    }
    // The hook sees a valid handle before the creation messages start. The slot is emptied first,
    // so windows created inside the hook do not trigger it again.
    if (PendingWindowCreation pending = std::exchange(t_pendingCreation, {}); pending.hook)
        pending.hook(hwnd, pending.context);
    if (!IsWindow(hwnd) || !RunCreationMessages(hwnd, &cs, !child)) {
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    {
        auto lock = table.Lock();
        // A handler may already have begun destroying the window, and that state must not be
        // turned back to alive.
        if (window->state == WindowState::Creating) {
            window->state = WindowState::Alive;
            // The peer waited for the creation messages; it is built now.
            MarkPeerDirtyLocked(*window, kPeerCreate);
        }
    }
    SendSizeAndMove(hwnd);
    NotifyParentOf(hwnd, WM_CREATE);
    if ((dwStyle & WS_VISIBLE) && !messageOnly && IsWindow(hwnd)) {
        int show = (dwStyle & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                   : (dwStyle & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                             : SW_SHOW;
        ShowWindow(hwnd, show);
    }
    // The handlers run by the last steps may have destroyed the window, so the handle is returned
    // only if it still exists.
    return IsWindow(hwnd) ? hwnd : nullptr;
}

PendingWindowCreation platform::user::SetWindowCreationHook(PendingWindowCreation pending)
{
    // Returns the previous entry so that a caller can put it back.
    return std::exchange(t_pendingCreation, pending);
}

BOOL DestroyWindow(HWND hWnd)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    {
        auto lock = WindowTable::Instance().Lock();
        if (window->threadId != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (window->state == WindowState::Destroying)
            return TRUE;
    }
    // Owned windows go first and completely, each with its own full message sequence.
    for (HWND owned : OwnedBy(hWnd))
        DestroyWindow(owned);
    NotifyParentOf(hWnd, WM_DESTROY);
    // The style bit is tested as well because a child of a hidden parent is not visible on screen
    // yet still has WS_VISIBLE set.
    if (IsWindowVisible(hWnd) || (GetWindowLongW(hWnd, GWL_STYLE) & WS_VISIBLE))
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Focus, capture and activation are given up while the window can still receive the messages
    // for it.
    ReleaseInputStateOf(hWnd);
    MarkDestroying(hWnd);
    SendDestroy(hWnd);
    SendNcDestroy(hWnd);
    return TRUE;
}

BOOL IsWindow(HWND hWnd)
{
    if (IsRemoteHandle(hWnd))
        return IsRemoteWindowAlive(hWnd);
    auto lock = WindowTable::Instance().Lock();
    auto window = hWnd ? WindowTable::Instance().Find(hWnd) : nullptr;
    // Windows being created or destroyed still count, so handlers of the creation and destruction
    // messages can use their handle.
    return window && window->state != WindowState::Dead ? TRUE : FALSE;
}

void platform::user::ForgetWindow(HWND hwnd)
{
    // Drops the owned windows and the children before the window itself, without sending
    // WM_DESTROY or WM_NCDESTROY to them.
    for (HWND owned : OwnedBy(hwnd))
        ForgetWindow(owned);
    for (HWND child : ChildrenOf(hwnd))
        ForgetWindow(child);
    ReleaseWindow(hwnd);
}
