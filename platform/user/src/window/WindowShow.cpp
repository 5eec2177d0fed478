// ShowWindow, the show states, and enabling windows.
#include "message/MessageDispatch.h"
#include "peer/PeerBridge.h"
#include "window/WindowInternal.h"

#include "win32/error.h"
#include "win32/input.h"
#include "win32/thread.h"

using namespace platform::user;

namespace {

// What a show command does to the show state. Whether it also activates the window is lost in this
// reduction, so Activates works from the raw command.
enum class ShowKind { Hide, Show, Maximize, Minimize, Restore };

ShowKind KindOf(int cmd)
{
    switch (cmd) {
    case SW_HIDE:
        return ShowKind::Hide;
    case SW_SHOWMAXIMIZED:
        return ShowKind::Maximize;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
        return ShowKind::Minimize;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return ShowKind::Restore;
    // Commands not listed above, unknown numbers included, show the window and leave its show
    // state as it is.
    default:
        return ShowKind::Show;
    }
}

// SW_SHOWMINIMIZED activates while SW_MINIMIZE does not, although KindOf maps both to Minimize.
bool Activates(int cmd)
{
    return cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
           cmd != SW_MINIMIZE && cmd != SW_FORCEMINIMIZE && cmd != SW_HIDE;
}

// The rectangle a maximized window takes: the screen, or its parent's client area.
RECT MaximizedRectLocked(const WindowObject& window)
{
    // WindowObject::rect is relative to the parent's client area, so a maximized child starts at
    // 0,0. If the parent is no longer in the table the rectangle is empty.
    if (window.parent) {
        auto parent = WindowTable::Instance().Find(window.parent);
        SIZE size = parent ? ClientSizeLocked(*parent) : SIZE{0, 0};
        return {0, 0, size.cx, size.cy};
    }
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// Changes the show state in the table; returns the rectangle to move to (or the current one).
RECT ChangeShowStateLocked(WindowObject& window, ShowKind kind)
{
    // Only showState, the style bits and normalRect change here. The window's rect stays as it is
    // until ShowWindow passes the returned rectangle to SetWindowPos.
    int previous = window.showState;
    if (kind == ShowKind::Maximize) {
        // The rectangle is saved only when leaving the normal state. A window at
        // (100,100)-(500,400) that is maximized, then minimized, then restored gets that rectangle
        // back; saving on each change would replace it with the maximized one.
        if (previous == SW_SHOWNORMAL)
            window.normalRect = window.rect;
        window.showState = SW_SHOWMAXIMIZED;
        window.style = (window.style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        return MaximizedRectLocked(window);
    }
    if (kind == ShowKind::Minimize) {
        if (previous == SW_SHOWNORMAL)
            window.normalRect = window.rect;
        window.showState = SW_SHOWMINIMIZED;
        window.style = (window.style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        return window.rect;
    }
    if (kind == ShowKind::Restore && previous != SW_SHOWNORMAL) {
        window.showState = SW_SHOWNORMAL;
        window.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        return window.normalRect;
    }
    return window.rect;
}

} // namespace

// Returns whether the window was visible before, not whether the call succeeded. The state change
// runs in three steps: read the old state, change the table under the lock, then let SetWindowPos
// apply the result with the lock released.
BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    bool wasVisible = false;
    int oldState = SW_SHOWNORMAL;
    {
        auto lock = WindowTable::Instance().Lock();
        if (window->threadId != GetCurrentThreadId()) {
            // The lock must go before the wait: the window's own thread takes it in the nested
            // ShowWindow call, and both threads would hang otherwise. The captured locals stay
            // valid because this thread waits for the result.
            lock.unlock();
            BOOL result = FALSE;
            RunOnWindowThreadAndWait(hWnd, [&] { result = ShowWindow(hWnd, nCmdShow); });
            return result;
        }
        wasVisible = (window->style & WS_VISIBLE) != 0;
        oldState = window->showState;
        if (window->messageOnly)
            return FALSE;
    }
    ShowKind kind = KindOf(nCmdShow);
    if (kind == ShowKind::Hide) {
        if (!wasVisible)
            return FALSE;
        // Sent while the window is still visible, and only if it was, so hiding a hidden window
        // sends nothing.
        SendMessageW(hWnd, WM_SHOWWINDOW, FALSE, 0);
        // Sampled before the hide, since the following calls can move the activation.
        bool active = GetActiveWindow() == hWnd;
        SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The activation passes to the window's successor (its owner first), as on Windows;
        // only when there is none does the window stay deactivated without a successor.
        ReleaseInputStateOf(hWnd);
        if (active && GetActiveWindow() == hWnd)
            ActivateWindow(nullptr, WA_INACTIVE);
        return TRUE;
    }
    if (!wasVisible)
        SendMessageW(hWnd, WM_SHOWWINDOW, TRUE, 0);
    RECT target{};
    int newState = SW_SHOWNORMAL;
    {
        auto lock = WindowTable::Instance().Lock();
        target = ChangeShowStateLocked(*window, kind);
        newState = window->showState;
        if (newState != oldState)
            MarkPeerDirtyLocked(*window, kPeerVisibility | kPeerGeometry);
    }
    UINT flags = SWP_SHOWWINDOW | (Activates(nCmdShow) ? 0 : SWP_NOACTIVATE);
    // A changed state moves the window to the target; minimized to maximized on a 1920x1080 screen
    // gives 0,0 and that size. With the state unchanged, the flags make SetWindowPos ignore the
    // position, size and Z order passed to it.
    if (newState != oldState)
        flags |= SWP_FRAMECHANGED;
    else
        flags |= SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    SetWindowPos(hWnd, HWND_TOP, target.left, target.top, target.right - target.left,
                 target.bottom - target.top, flags);
    // Covers a visible window whose state changed. For a window that was hidden, activation is
    // left to the SetWindowPos call above.
    if (wasVisible && Activates(nCmdShow) && newState != oldState)
        ActivateWindow(hWnd, WA_ACTIVE);
    return wasVisible ? TRUE : FALSE;
}

// True only if the ancestors are visible too. Like the queries below, it uses Find rather than
// LookupWindow, so a bad handle gives FALSE without setting the last error.
BOOL IsWindowVisible(HWND hWnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = hWnd ? WindowTable::Instance().Find(hWnd) : nullptr;
    return window && IsVisibleLocked(*window) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hWnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = hWnd ? WindowTable::Instance().Find(hWnd) : nullptr;
    return window && window->showState == SW_SHOWMINIMIZED ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hWnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = hWnd ? WindowTable::Instance().Find(hWnd) : nullptr;
    return window && window->showState == SW_SHOWMAXIMIZED ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, so enabling a disabled window gives
// TRUE.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return FALSE;
    bool wasDisabled = false;
    {
        auto lock = WindowTable::Instance().Lock();
        wasDisabled = (window->style & WS_DISABLED) != 0;
        // Equal means there is nothing to change: an enabled window with bEnable TRUE has false on
        // both sides. Returning here keeps WM_ENABLE from being sent without a change.
        if (wasDisabled == !bEnable)
            return wasDisabled ? TRUE : FALSE;
        if (bEnable)
            window->style &= ~WS_DISABLED;
        else
            window->style |= WS_DISABLED;
        MarkPeerDirtyLocked(*window, kPeerStyle);
    }
    // Runs after the lock is released and before WM_ENABLE, so the procedure sees the style
    // already changed.
    if (!bEnable) {
        // A disabled window keeps neither focus nor capture.
        if (GetFocus() == hWnd || IsChild(hWnd, GetFocus()))
            SetFocus(nullptr);
        if (GetCapture() == hWnd)
            ReleaseCapture();
    }
    SendMessageW(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

// Looks at the window's own style only; a disabled parent does not count. The Dead test is needed
// because Find also returns dead records.
BOOL IsWindowEnabled(HWND hWnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = hWnd ? WindowTable::Instance().Find(hWnd) : nullptr;
    return window && window->state != WindowState::Dead && !(window->style & WS_DISABLED) ? TRUE
                                                                                          : FALSE;
}
