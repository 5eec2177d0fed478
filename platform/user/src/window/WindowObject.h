// The window table's records: a window class and a window, with the authoritative state of each.
//
// Every field of a WindowObject is guarded by the table lock (WindowTable::Lock), except the
// backing surface, which is thread-safe itself. Window procedures are never called with the lock
// held.
#pragma once

#include "gdi/Surface.h"
#include "win32/gdi_types.h"
#include "win32/message.h"
#include "win32/window.h"

#include <QRegion>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::user {

class ThreadQueue;

struct WindowClass {
    std::wstring name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr; // an integer resource id or a pointer into menuNameText
    std::wstring menuNameText;
    std::vector<BYTE> extra;
    int windowCount = 0;
};

// What the peer has to bring up to date; set by the table, cleared by the peer layer.
enum PeerDirty : unsigned {
    kPeerCreate = 1u << 0,
    kPeerGeometry = 1u << 1,
    kPeerVisibility = 1u << 2,
    kPeerStyle = 1u << 3,
    kPeerText = 1u << 4,
    kPeerRegion = 1u << 5,
    kPeerLayered = 1u << 6,
    kPeerZOrder = 1u << 7,
    kPeerRepaint = 1u << 8,
    kPeerParent = 1u << 9,
    kPeerCursor = 1u << 10,
    kPeerFlash = 1u << 11,
    kPeerDestroy = 1u << 12,
    kPeerFocus = 1u << 13,
};

enum class WindowState { Creating, Alive, Destroying, Dead };

struct WindowObject {
    HWND hwnd = nullptr;
    std::shared_ptr<WindowClass> cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr; // the parent of a child; NULL for a top-level window
    HWND owner = nullptr;  // the owner of a top-level window
    LONG_PTR id = 0;       // a child's id; a top-level window's menu
    RECT rect{};           // window rectangle: parent client coordinates, screen for top-level
    std::wstring text;
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    std::vector<BYTE> extra;
    std::vector<std::pair<std::wstring, HANDLE>> props;
    std::vector<HWND> children; // Z order, topmost first
    WindowState state = WindowState::Creating;
    bool messageOnly = false;      // parent HWND_MESSAGE: never shown, never enumerated
    int showState = SW_SHOWNORMAL; // SW_SHOWNORMAL, SW_SHOWMAXIMIZED or SW_SHOWMINIMIZED
    RECT normalRect{};
    // The client area in parent coordinates as the last position change left it (a style
    // change alone moves the client area only at the next frame change).
    RECT placedClient{};
    bool clientPlaced = false;

    QRegion region; // window coordinates; empty with hasRegion false for none
    bool hasRegion = false;
    HRGN regionHandle = nullptr;

    COLORREF layeredKey = 0;
    BYTE layeredAlpha = 255;
    DWORD layeredFlags = 0;

    QRegion update; // client coordinates
    bool eraseNeeded = false;
    bool internalPaint = false;

    std::shared_ptr<gdi::Surface> surface;
    HDC ownDC = nullptr;

    unsigned peerDirty = 0;
    bool peerQueued = false;
    int flashCount = 0;

    HICON bigIcon = nullptr; // WM_SETICON; the window does not own them
    HICON smallIcon = nullptr;
};

} // namespace platform::user
