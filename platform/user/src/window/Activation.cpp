// Focus, capture, activation and the foreground window.
#include "message/MessageDispatch.h"
#include "peer/PeerBridge.h"
#include "window/InputState.h"
#include "window/WindowInternal.h"

#include "win32/error.h"
#include "win32/input.h"
#include "win32/thread.h"

using namespace platform::user;

namespace {

// False for a null handle, a dead window or a window of another thread. The getters below use it
// to hide such windows from the caller.
bool OwnedByCaller(HWND hwnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = hwnd ? WindowTable::Instance().Find(hwnd) : nullptr;
    return window && window->state != WindowState::Dead && window->threadId == GetCurrentThreadId();
}

// Swaps one field under the state lock and lets go of it before returning, so callers send their
// messages without holding it.
HWND Exchange(HWND InputState::*field, HWND value)
{
    auto& state = InputState::Get();
    std::lock_guard guard(state.lock);
    HWND old = state.*field;
    state.*field = value;
    return old;
}

HWND Read(HWND InputState::*field)
{
    auto& state = InputState::Get();
    std::lock_guard guard(state.lock);
    return state.*field;
}

void MarkFocusPeer(HWND hwnd)
{
    auto lock = WindowTable::Instance().Lock();
    if (auto window = WindowTable::Instance().Find(hwnd))
        MarkPeerDirtyLocked(*window, kPeerFocus);
}

// Another window to activate when the active one goes away: its owner, else the topmost
// visible top-level window of the same thread.
HWND SuccessorOf(HWND leaving)
{
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    auto window = table.Find(leaving);
    // The owner needs only to be visible and not dead; unlike the windows searched below, it may
    // belong to another thread.
    if (window && window->owner) {
        auto owner = table.Find(window->owner);
        if (owner && owner->state != WindowState::Dead && (owner->style & WS_VISIBLE))
            return owner->hwnd;
    }
    for (HWND top : table.TopLevels()) {
        auto other = table.Find(top);
        if (top != leaving && other && other->state == WindowState::Alive &&
            (other->style & WS_VISIBLE) && !other->messageOnly &&
            other->threadId == GetCurrentThreadId() && !(other->exStyle & WS_EX_TOOLWINDOW))
            return top;
    }
    return nullptr;
}

} // namespace

InputState& InputState::Get()
{
    // Never deleted, so the state stays usable while the process shuts down.
    static InputState* state = new InputState;
    return *state;
}

HWND SetFocus(HWND hWnd)
{
    if (hWnd && !LookupWindow(hWnd))
        return nullptr;
    // A disabled window or one of another thread cannot take the focus, and the present focus
    // stays as it was.
    if (hWnd && (!OwnedByCaller(hWnd) || !IsWindowEnabled(hWnd)))
        return nullptr;
    HWND old = Read(&InputState::focus);
    if (old == hWnd)
        return old;
    if (hWnd) {
        // The root is activated first, because its WM_ACTIVATE may set the focus by itself, as the
        // default procedure does. That nested call finds the root already active and does not
        // activate it again.
        HWND root = GetAncestor(hWnd, GA_ROOT);
        if (root && Read(&InputState::active) != root)
            ActivateWindow(root, WA_ACTIVE);
        // Activation may have moved the focus already.
        old = Read(&InputState::focus);
        if (old == hWnd)
            return old;
    }
    // Stored before any message goes out, so a WM_KILLFOCUS handler that asks for the focus
    // already sees the new window.
    Exchange(&InputState::focus, hWnd);
    if (old && IsWindow(old))
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus on. That nested call has then dealt with
    // its own window, and a WM_SETFOCUS from here would be out of date.
    if (hWnd && Read(&InputState::focus) == hWnd) {
        MarkFocusPeer(hWnd);
        SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus()
{
    HWND focus = Read(&InputState::focus);
    return OwnedByCaller(focus) ? focus : nullptr;
}

HWND SetCapture(HWND hWnd)
{
    if (!hWnd || !LookupWindow(hWnd))
        return nullptr;
    HWND old = Exchange(&InputState::capture, hWnd);
    // Capturing again with the same window sends nothing.
    if (old && old != hWnd && IsWindow(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return OwnedByCaller(old) ? old : nullptr;
}

BOOL ReleaseCapture()
{
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no capture
    // and the calls do not go round in circles.
    HWND old = Exchange(&InputState::capture, nullptr);
    if (old && IsWindow(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    HWND capture = Read(&InputState::capture);
    return OwnedByCaller(capture) ? capture : nullptr;
}

// Makes hwnd the active window, or none if it is null, telling the old window first and the new
// one second. The how value reaches the new window in the low word of WM_ACTIVATE.
void platform::user::ActivateWindow(HWND hwnd, int how)
{
    HWND old = Read(&InputState::active);
    if (hwnd && !IsWindow(hwnd))
        return;
    if (old == hwnd)
        return;
    // Stored before the messages, so a nested call for the same window returns at the test above.
    Exchange(&InputState::active, hwnd);
    // Deactivating with null leaves the foreground window as it is.
    if (hwnd)
        Exchange(&InputState::foreground, hwnd);
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    // With no new window to take the focus over, it is dropped if it lies in the old one.
    if (!hwnd) {
        HWND focus = Read(&InputState::focus);
        if (focus && (focus == old || IsChild(old, focus)))
            SetFocus(nullptr);
        return;
    }
    SendMessageW(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd)), reinterpret_cast<LPARAM>(old));
    MarkFocusPeer(hwnd);
}

// Takes capture, focus and activation away from a window that goes away, with the usual messages.
// It needs the window tree intact, since it asks for children and ancestors of hwnd.
// ForgetInputStateOf clears the fields silently instead.
void platform::user::ReleaseInputStateOf(HWND hwnd)
{
    HWND capture = Read(&InputState::capture);
    if (capture && (capture == hwnd || IsChild(hwnd, capture)))
        ReleaseCapture();
    HWND focus = Read(&InputState::focus);
    bool topLevel = GetAncestor(hwnd, GA_ROOT) == hwnd;
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
        // A child hands the focus to its parent if that is visible. A top-level window drops it,
        // and activating the successor below can then set it anew.
        HWND parent = topLevel ? nullptr : GetAncestor(hwnd, GA_PARENT);
        SetFocus(parent && parent != GetDesktopWindow() && IsWindowVisible(parent) ? parent
                                                                                   : nullptr);
    }
    if (topLevel && Read(&InputState::active) == hwnd)
        ActivateWindow(SuccessorOf(hwnd), WA_ACTIVE);
}

void platform::user::ForgetInputStateOf(HWND hwnd)
{
    auto& state = InputState::Get();
    std::lock_guard guard(state.lock);
    // The fields are compared and cleared under one lock, with no messages sent.
    for (HWND* field :
         {&state.focus, &state.capture, &state.active, &state.foreground, &state.cursorWindow}) {
        if (*field == hwnd)
            *field = nullptr;
    }
}

HWND SetActiveWindow(HWND hWnd)
{
    HWND old = Read(&InputState::active);
    if (!hWnd || !OwnedByCaller(hWnd))
        return nullptr;
    // Activation belongs to top-level windows, so a child activates its root.
    ActivateWindow(GetAncestor(hWnd, GA_ROOT), WA_ACTIVE);
    return old;
}

HWND GetActiveWindow()
{
    HWND active = Read(&InputState::active);
    return OwnedByCaller(active) ? active : nullptr;
}

BOOL SetForegroundWindow(HWND hWnd)
{
    if (!LookupWindow(hWnd))
        return FALSE;
    HWND root = GetAncestor(hWnd, GA_ROOT);
    if (OwnedByCaller(root)) {
        ActivateWindow(root, WA_ACTIVE);
    } else {
        // Set at once, so GetForegroundWindow already answers the new root before its own thread
        // gets to the activation. The root is captured by value, so the task does not depend on
        // this call's frame.
        Exchange(&InputState::foreground, root);
        RunOnWindowThread(root, [root] { ActivateWindow(root, WA_ACTIVE); });
    }
    return TRUE;
}

HWND GetForegroundWindow()
{
    // Not filtered by thread, unlike GetActiveWindow and GetFocus.
    return Read(&InputState::foreground);
}
