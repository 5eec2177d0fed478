// The window tree: parents, owners, siblings in Z order, enumeration, finding windows.
#include "ipc/RemoteWindows.h"
#include "peer/PeerBridge.h"
#include "window/WindowInternal.h"

#include "gdi/Surface.h"

#include "win32/error.h"
#include "win32/thread.h"

#include <algorithm>

using namespace platform::user;

namespace {

// Answers how windows relate: parent, owner, siblings in Z order, which window matches a class or
// title, and which lies under a point. Functions ending in Locked expect the caller to hold the
// window table's lock; the entry points that read the table take it themselves. Handles are
// resolved through this lookup, which gives null for a null, unknown or dead window, so a stale
// handle in a list is skipped. Enumeration copies handles under the lock and calls back after
// releasing it. Hit testing walks the lists front to back, first the top levels, then down through
// the children.
std::shared_ptr<WindowObject> Live(HWND hwnd)
{
    auto window = hwnd ? WindowTable::Instance().Find(hwnd) : nullptr;
    return window && window->state != WindowState::Dead ? window : nullptr;
}

HWND SiblingLocked(const WindowObject& window, UINT cmd)
{
    auto* siblings = SiblingListLocked(window);
    if (!siblings || siblings->empty())
        return nullptr;
    // The iterator may be the end of the list, so the next and previous cases test for that before
    // stepping. With siblings A, B, C and window B, next is C and previous is A; next of C and
    // previous of A are null.
    auto it = std::find(siblings->begin(), siblings->end(), window.hwnd);
    switch (cmd) {
    case GW_HWNDFIRST:
        return siblings->front();
    case GW_HWNDLAST:
        return siblings->back();
    case GW_HWNDNEXT:
        return it != siblings->end() && it + 1 != siblings->end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV:
        return it != siblings->end() && it != siblings->begin() ? *(it - 1) : nullptr;
    default:
        return nullptr;
    }
}

// A colour-keyed layered window is transparent to the pointer where its client area shows the
// key colour, as it is to the eye.
bool KeyedAtLocked(const WindowObject& window, QPoint inWindow)
{
    // Without both the layered style and an active key, or before anything has been drawn, the
    // window is solid to the pointer.
    if (!(window.exStyle & WS_EX_LAYERED) || !(window.layeredFlags & LWA_COLORKEY) ||
        !window.surface)
        return false;
    const RECT client = ClientRectInWindowLocked(window);
    // The surface starts at the client area's corner, so the offset of the frame is taken off
    // first. With a client corner at (8, 31), window point (12, 40) reads surface pixel (4, 9).
    // Points on the frame or past the surface never count as keyed.
    const int x = inWindow.x() - client.left;
    const int y = inWindow.y() - client.top;
    if (x < 0 || y < 0 || x >= window.surface->Width() || y >= window.surface->Height())
        return false;
    const QImage pixel = window.surface->Snapshot(RECT{x, y, x + 1, y + 1});
    if (pixel.isNull())
        return false;
    // COLORREF keeps red in the low byte and QRgb keeps blue there, so the key is rebuilt before
    // comparing: RGB(255, 157, 0) is 0x00009DFF and becomes 0xFF9D00. The mask drops the fourth
    // byte, which is not part of the colour.
    const COLORREF key = window.layeredKey;
    return (pixel.pixel(0, 0) & 0x00FFFFFF) ==
           (qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0x00FFFFFF);
}

bool ContainsPointLocked(const WindowObject& window, POINT screen)
{
    RECT rect = ScreenRectLocked(window);
    if (!PtInRect(&rect, screen))
        return false;
    // The region and the key are both tested in window coordinates, while the rectangle is in
    // screen coordinates. The cheap rectangle test comes first, and the pixel is read only for a
    // point that passed the others.
    const QPoint inWindow(screen.x - rect.left, screen.y - rect.top);
    if (window.hasRegion && !window.region.contains(inWindow))
        return false;
    return !KeyedAtLocked(window, inWindow);
}

bool HitTestable(const WindowObject& window)
{
    if (!(window.style & WS_VISIBLE) || window.state == WindowState::Dead || window.messageOnly)
        return false;
    // Layered windows with WS_EX_TRANSPARENT let the pointer through, as on Windows.
    return (window.exStyle & (WS_EX_LAYERED | WS_EX_TRANSPARENT)) !=
           (WS_EX_LAYERED | WS_EX_TRANSPARENT);
}

// Descends into the first child in Z order that takes the point and gives the window itself when
// none does. Children are clipped by the recursion: a grandchild is reached only if its parent
// contains the point too.
HWND DeepestChildLocked(const WindowObject& window, POINT screen)
{
    for (HWND childHandle : window.children) {
        auto child = Live(childHandle);
        if (!child || !HitTestable(*child) || !ContainsPointLocked(*child, screen))
            continue;
        // A disabled child still covers what is behind it, so the search ends with its parent
        // instead of trying the siblings further down.
        if (child->style & WS_DISABLED)
            return window.hwnd;
        return DeepestChildLocked(*child, screen);
    }
    return window.hwnd;
}

bool MatchesLocked(const WindowObject& window, LPCWSTR className, LPCWSTR title)
{
    if (className) {
        // A class argument whose value fits in 16 bits is an atom, not a pointer, and must not be
        // read as a string. Names compare without regard to case, but titles must match exactly. A
        // null class or title matches anything.
        auto value = reinterpret_cast<uintptr_t>(className);
        if (value <= 0xFFFF ? window.cls->atom != value : !EqualNoCase(window.cls->name, className))
            return false;
    }
    return !title || window.text == title;
}

void CollectDescendantsLocked(const WindowObject& window, std::vector<HWND>* out)
{
    for (HWND child : window.children) {
        // Each child is added before its own descendants, so a parent comes ahead of its children
        // in the enumeration. The handle is added even if its object is dead; the enumerator
        // checks it again later.
        out->push_back(child);
        if (auto object = Live(child))
            CollectDescendantsLocked(*object, out);
    }
}

} // namespace

HWND platform::user::HitTestLocked(POINT screen)
{
    for (HWND top : WindowTable::Instance().TopLevels()) {
        auto window = Live(top);
        if (window && HitTestable(*window) && ContainsPointLocked(*window, screen))
            return DeepestChildLocked(*window, screen);
    }
    return nullptr;
}

HWND GetWindow(HWND hWnd, UINT uCmd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = Live(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    switch (uCmd) {
    case GW_OWNER:
        return window->owner;
    case GW_CHILD:
        return window->children.empty() ? nullptr : window->children.front();
    case GW_ENABLEDPOPUP:
        // Goes through the top levels front to back, so the popup nearest the top wins when
        // several owned ones are visible and enabled.
        for (HWND top : WindowTable::Instance().TopLevels()) {
            auto popup = Live(top);
            if (popup && popup->owner == hWnd && (popup->style & WS_VISIBLE) &&
                !(popup->style & WS_DISABLED))
                return top;
        }
        return nullptr;
    default:
        return SiblingLocked(*window, uCmd);
    }
}

HWND GetParent(HWND hWnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = Live(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The child style is tested first, so a window with both styles reports its parent. An
    // overlapped window gives null even if it has an owner, and that null sets no error.
    if (window->style & WS_CHILD)
        return window->parent;
    return (window->style & WS_POPUP) ? window->owner : nullptr;
}

HWND SetParent(HWND hWndChild, HWND hWndNewParent)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = Live(hWndChild);
    // A window may not become its own parent or go under one of its own descendants, because the
    // upward walks in GetAncestor and IsChild would then never end.
    if (!window || (hWndNewParent && !Live(hWndNewParent)) || hWndNewParent == hWndChild ||
        (hWndNewParent && IsAncestorLocked(hWndChild, hWndNewParent))) {
        SetLastError(window ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    HWND old = window->parent;
    // Unlinking comes before the parent field changes and linking after it, so each call sees the
    // parent on its own side of the move. The window arrives at the top of its new siblings.
    UnlinkWindowLocked(*window);
    if (IsDesktopHandle(hWndNewParent))
        hWndNewParent = nullptr;
    if (!window->parent && hWndNewParent)
        window->owner = nullptr;
    window->parent = hWndNewParent;
    LinkWindowLocked(*window, HWND_TOP);
    MarkPeerDirtyLocked(*window, kPeerParent | kPeerGeometry | kPeerVisibility | kPeerZOrder);
    // A former top-level window reports the desktop as its old parent, which keeps null for
    // failure.
    return old ? old : GetDesktopWindow();
}

HWND GetAncestor(HWND hwnd, UINT gaFlags)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = Live(hwnd);
    if (!window)
        return nullptr;
    switch (gaFlags) {
    case GA_PARENT:
        return window->parent ? window->parent : GetDesktopWindow();
    case GA_ROOT:
        while (window->parent)
            window = Live(window->parent);
        return window->hwnd;
    case GA_ROOTOWNER: {
        // This calls back into the function while the lock is held, so the table's lock has to be
        // re-entrant. From the root, the loop follows owners: a dialog owned by B, which is owned
        // by A, gives A.
        HWND current = GetAncestor(hwnd, GA_ROOT);
        while (auto top = Live(current)) {
            if (!top->owner)
                break;
            current = top->owner;
        }
        return current;
    }
    default:
        return nullptr;
    }
}

BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    if (!hWndParent || !hWnd)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    auto window = Live(hWnd);
    // The climb stops at the first window without the child style, so ownership never counts as
    // being a child.
    while (window && (window->style & WS_CHILD) && window->parent) {
        if (window->parent == hWndParent)
            return TRUE;
        window = Live(window->parent);
    }
    return FALSE;
}

HWND GetTopWindow(HWND hWnd)
{
    auto lock = WindowTable::Instance().Lock();
    if (!hWnd || IsDesktopHandle(hWnd)) {
        for (HWND top : WindowTable::Instance().TopLevels()) {
            auto window = Live(top);
            if (window && !window->messageOnly)
                return top;
        }
        return nullptr;
    }
    auto window = Live(hWnd);
    return window && !window->children.empty() ? window->children.front() : nullptr;
}

HWND GetDesktopWindow()
{
    return HandleFromValue(kDesktopHandle);
}

BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        auto lock = WindowTable::Instance().Lock();
        for (HWND top : WindowTable::Instance().TopLevels()) {
            auto window = Live(top);
            if (window && !window->messageOnly)
                windows.push_back(top);
        }
    }
    // The callbacks run without the lock, on a copy, so they may create, destroy or reorder
    // windows without upsetting the loop. IsWindow drops those that an earlier callback destroyed.
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam))
            break;
    }
    return TRUE;
}

BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam)
{
    if (!hWndParent)
        return EnumWindows(lpEnumFunc, lParam);
    std::vector<HWND> windows;
    {
        auto lock = WindowTable::Instance().Lock();
        auto window = Live(hWndParent);
        if (!window)
            return FALSE;
        CollectDescendantsLocked(*window, &windows);
    }
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd) && !lpEnumFunc(hwnd, lParam))
            break;
    }
    return TRUE;
}

BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam)
{
    std::vector<HWND> windows;
    {
        auto lock = WindowTable::Instance().Lock();
        for (HWND top : WindowTable::Instance().TopLevels()) {
            auto window = Live(top);
            if (window && window->threadId == dwThreadId && !window->messageOnly)
                windows.push_back(top);
        }
    }
    for (HWND hwnd : windows) {
        if (IsWindow(hwnd) && !lpfn(hwnd, lParam))
            return FALSE;
    }
    return windows.empty() ? FALSE : TRUE;
}

HWND FindWindowExW(HWND hWndParent, HWND hWndChildAfter, LPCWSTR lpszClass, LPCWSTR lpszWindow)
{
    auto lock = WindowTable::Instance().Lock();
    const std::vector<HWND>* list = &WindowTable::Instance().TopLevels();
    // Declared outside the branch so that the parent object outlives it: the list pointer refers
    // to its children for the rest of the search.
    std::shared_ptr<WindowObject> parent;
    if (hWndParent && !IsDesktopHandle(hWndParent)) {
        parent = Live(hWndParent);
        if (!parent)
            return nullptr;
        list = &parent->children;
    }
    // With a child to start after, everything up to and including it is passed over. If that
    // handle is not in the list, the search never starts and the result is null.
    bool started = hWndChildAfter == nullptr;
    for (HWND hwnd : *list) {
        if (!started) {
            started = hwnd == hWndChildAfter;
            continue;
        }
        auto window = Live(hwnd);
        if (window && !window->messageOnly && MatchesLocked(*window, lpszClass, lpszWindow))
            return hwnd;
    }
    return nullptr;
}

HWND FindWindowW(LPCWSTR lpClassName, LPCWSTR lpWindowName)
{
    // Windows of this process come first. The lock taken inside the local search is released by
    // the time the remote one runs.
    if (HWND local = FindWindowExW(nullptr, nullptr, lpClassName, lpWindowName))
        return local;
    return FindRemoteWindow(lpClassName, lpWindowName);
}

HWND WindowFromPoint(POINT Point)
{
    auto lock = WindowTable::Instance().Lock();
    return HitTestLocked(Point);
}

HWND ChildWindowFromPointEx(HWND hwnd, POINT pt, UINT flags)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = Live(hwnd);
    if (!window)
        return nullptr;
    // The point arrives in client coordinates and the children are tested in screen ones: with the
    // client origin at (100, 50), point (10, 5) becomes (110, 55). A point outside the client area
    // gives null, while one inside that meets no child gives the window itself.
    POINT origin = ClientOriginLocked(*window);
    POINT screen{pt.x + origin.x, pt.y + origin.y};
    SIZE size = ClientSizeLocked(*window);
    if (pt.x < 0 || pt.y < 0 || pt.x >= size.cx || pt.y >= size.cy)
        return nullptr;
    // Only direct children are considered, and hidden or disabled ones count unless a flag skips
    // them.
    for (HWND childHandle : window->children) {
        auto child = Live(childHandle);
        if (!child || !ContainsPointLocked(*child, screen))
            continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(child->style & WS_VISIBLE))
            continue;
        if ((flags & CWP_SKIPDISABLED) && (child->style & WS_DISABLED))
            continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (child->exStyle & WS_EX_TRANSPARENT))
            continue;
        return childHandle;
    }
    return hwnd;
}

HWND ChildWindowFromPoint(HWND hWndParent, POINT Point)
{
    return ChildWindowFromPointEx(hWndParent, Point, CWP_ALL);
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId)
{
    // Remote handles are sorted out before the lock and the local lookup, which would report them
    // as invalid.
    if (IsRemoteHandle(hWnd))
        return RemoteWindowThreadProcess(hWnd, lpdwProcessId);
    auto lock = WindowTable::Instance().Lock();
    auto window = Live(hWnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (lpdwProcessId)
        *lpdwProcessId = GetCurrentProcessId();
    return window->threadId;
}
