// The default window procedure: the behaviour every window gets for the messages its own
// procedure passes on.
#include "peer/PeerBridge.h"
#include "window/InputState.h"
#include "window/WindowInternal.h"

#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/paint.h"

#include <algorithm>
#include <cstring>

using namespace platform::user;

namespace {

// Finds the parent of a WS_CHILD window only; an owned popup answers false, so messages do not
// travel to its owner. The table lock ends with the call, leaving the caller free to send
// messages.
bool ParentOf(HWND hwnd, HWND* parent)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = WindowTable::Instance().Find(hwnd);
    if (!window || !(window->style & WS_CHILD) || !window->parent)
        return false;
    *parent = window->parent;
    return true;
}

LRESULT OnSetText(HWND hwnd, LPCWSTR text)
{
    auto window = LookupWindow(hwnd);
    if (!window)
        return FALSE;
    auto lock = WindowTable::Instance().Lock();
    // A null text empties the title. The peer is marked under the same lock, so text and mark
    // change together.
    window->text = text ? text : L"";
    MarkPeerDirtyLocked(*window, kPeerText);
    return TRUE;
}

// WM_SETICON and WM_GETICON: the window keeps its big and small icon; setting one returns the
// one it replaces.
LRESULT OnIcon(HWND hwnd, UINT message, WPARAM which, LPARAM icon)
{
    auto window = LookupWindow(hwnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    // Any value but ICON_BIG means the small icon. The slot refers into the window, so it is used
    // only while the lock is held.
    HICON& slot = which == ICON_BIG ? window->bigIcon : window->smallIcon;
    HICON previous = slot;
    if (message == WM_SETICON)
        slot = reinterpret_cast<HICON>(icon);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT OnGetText(HWND hwnd, WPARAM count, LPWSTR buffer)
{
    auto window = LookupWindow(hwnd);
    if (!window || !buffer || count == 0)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    // The count includes the terminator: a count of 5 copies at most 4 characters and returns 4.
    // The test for 0 above keeps count - 1 from wrapping.
    size_t copied = std::min(window->text.size(), static_cast<size_t>(count) - 1);
    std::wmemcpy(buffer, window->text.data(), copied);
    buffer[copied] = 0;
    return static_cast<LRESULT>(copied);
}

LRESULT OnGetTextLength(HWND hwnd)
{
    auto window = LookupWindow(hwnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    return static_cast<LRESULT>(window->text.size());
}

// The source of WM_SIZE and WM_MOVE. A window whose procedure handles WM_WINDOWPOSCHANGED without
// passing it on gets neither from here.
void OnWindowPosChanged(HWND hwnd, const WINDOWPOS* wp)
{
    if (!wp)
        return;
    // A changed frame can shift or resize the client area although the window stays put.
    // SWP_FRAMECHANGED with SWP_NOSIZE and SWP_NOMOVE therefore still sends both messages, unless
    // the client flags rule them out.
    bool frame = (wp->flags & SWP_FRAMECHANGED) != 0;
    // A record of SetWindowPos says whether the client area itself moved or changed its size.
    bool sizeChanged = (!(wp->flags & SWP_NOSIZE) || frame) && !(wp->flags & SWP_NOCLIENTSIZE);
    bool moved = (!(wp->flags & SWP_NOMOVE) || frame) && !(wp->flags & SWP_NOCLIENTMOVE);
    if (sizeChanged || moved) {
        SIZE size{};
        POINT origin{};
        WPARAM kind = SIZE_RESTORED;
        {
            // The geometry is copied inside this block and the messages go out after it, so no
            // window procedure runs with the table locked.
            auto window = LookupWindow(hwnd);
            if (!window)
                return;
            auto lock = WindowTable::Instance().Lock();
            size = ClientSizeLocked(*window);
            RECT client = ClientRectInWindowLocked(*window);
            // WM_MOVE reports the corner of the client area, not of the window: a window at (100,
            // 50) whose client area starts at (4, 24) gives (104, 74).
            origin = {window->rect.left + client.left, window->rect.top + client.top};
            kind = window->showState == SW_SHOWMAXIMIZED   ? SIZE_MAXIMIZED
                   : window->showState == SW_SHOWMINIMIZED ? SIZE_MINIMIZED
                                                           : SIZE_RESTORED;
        }
        if (sizeChanged)
            SendMessageW(hwnd, WM_SIZE, kind, MAKELPARAM(size.cx, size.cy));
        if (moved)
            SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    }
}

HBRUSH BrushOf(HBRUSH brush)
{
    // A class brush may be a system colour index plus one, as on Windows.
    auto value = reinterpret_cast<uintptr_t>(brush);
    // COLOR_WINDOW is 5, so a class brush of 6 stands for it. The one added keeps index 0 apart
    // from a null brush, which passes through unchanged.
    if (value > 0 && value <= COLOR_MENUBAR + 1)
        return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}

LRESULT OnEraseBackground(HWND hwnd, HDC hdc)
{
    HBRUSH brush = nullptr;
    {
        auto window = LookupWindow(hwnd);
        if (!window)
            return 0;
        auto lock = WindowTable::Instance().Lock();
        brush = window->cls->background;
    }
    brush = BrushOf(brush);
    // 0 tells the sender that the background was not erased.
    if (!brush || !hdc)
        return 0;
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(hdc, &client, brush);
    return 1;
}

// Opposite edges and opposite corners share a cursor, as they are dragged along the same line. Any
// other place outside the client area shows the arrow.
HCURSOR NonClientCursor(int hit)
{
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return LoadCursorW(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM:
        return LoadCursorW(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return LoadCursorW(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return LoadCursorW(nullptr, IDC_SIZENESW);
    default:
        return LoadCursorW(nullptr, IDC_ARROW);
    }
}

LRESULT OnSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    HWND parent = nullptr;
    // The parent is asked first and a nonzero answer ends the matter. Parents using this procedure
    // ask their own parent in turn, so the outermost one has the first say.
    if (ParentOf(hwnd, &parent) && SendMessageW(parent, WM_SETCURSOR, wParam, lParam))
        return TRUE;
    // The hit code is signed: HTERROR is -2 but arrives as 65534 in the low word, and the cast
    // restores it.
    int hit = static_cast<short>(LOWORD(lParam));
    if (hit == HTERROR) {
        UINT mouse = HIWORD(lParam);
        // Beeps for a button press only, not for mere movement over the window.
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
            MessageBeep(0);
        return FALSE;
    }
    if (hit != HTCLIENT) {
        SetCursor(NonClientCursor(hit));
        return TRUE;
    }
    HCURSOR cursor = nullptr;
    {
        auto window = LookupWindow(hwnd);
        if (!window)
            return FALSE;
        auto lock = WindowTable::Instance().Lock();
        cursor = window->cls->cursor;
    }
    // A class without a cursor leaves the shape alone, so the window can set its own.
    if (!cursor)
        return FALSE;
    SetCursor(cursor);
    return TRUE;
}

LRESULT OnNcHitTest(HWND hwnd, LPARAM lParam)
{
    // The coordinates are signed, as a screen left of or above the primary one has negative
    // positions.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    auto window = LookupWindow(hwnd);
    if (!window)
        return HTNOWHERE;
    auto lock = WindowTable::Instance().Lock();
    RECT rect = ScreenRectLocked(*window);
    if (!PtInRect(&rect, pt))
        return HTNOWHERE;
    RECT client = ClientRectInWindowLocked(*window);
    // The client rectangle is relative to the window; shifting it by the window's corner makes it
    // comparable with the screen point.
    OffsetRect(&client, rect.left, rect.top);
    if (PtInRect(&client, pt))
        return HTCLIENT;
    DWORD style = window->style;
    // The scroll bars lie outside the client area, beside its height and below its width. The
    // corner where both would meet belongs to neither and falls through to the tests below.
    if ((style & WS_VSCROLL) && pt.x >= client.right && pt.y >= client.top && pt.y < client.bottom)
        return HTVSCROLL;
    if ((style & WS_HSCROLL) && pt.y >= client.bottom && pt.x >= client.left && pt.x < client.right)
        return HTHSCROLL;
    if (style & WS_THICKFRAME) {
        int frame = GetSystemMetrics(SM_CXFRAME);
        // Right and bottom edges are exclusive. With a frame of 4 and a window from 0 to 100, x
        // from 96 to 99 counts as right, so the point (98, 1) gives HTTOPRIGHT.
        bool left = pt.x < rect.left + frame, right = pt.x >= rect.right - frame;
        bool top = pt.y < rect.top + frame, bottom = pt.y >= rect.bottom - frame;
        // The top and bottom strips come first and settle the corners, so the tests for left and
        // right see only the middle of the sides.
        if (top)
            return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (bottom)
            return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left)
            return HTLEFT;
        if (right)
            return HTRIGHT;
    }
    // WS_CAPTION consists of two style bits, one of them WS_BORDER, so the whole mask is compared;
    // a window with a plain border has no caption.
    if ((style & WS_CAPTION) == WS_CAPTION && pt.y < client.top)
        return HTCAPTION;
    return HTBORDER;
}

LRESULT OnCtlColor(UINT message, HDC hdc)
{
    // Edit and list boxes get the window colour, the other controls the face colour. The text
    // background is set to the same colour as the returned brush, so that text does not stand out
    // in a box.
    bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    int background = field ? COLOR_WINDOW : COLOR_3DFACE;
    if (hdc) {
        SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(background));
    }
    return reinterpret_cast<LRESULT>(GetSysColorBrush(background));
}

LRESULT OnSysCommand(HWND hwnd, WPARAM command)
{
    // The low four bits of the command are reserved for the system and masked off: 0xF063 is still
    // SC_CLOSE, 0xF060.
    switch (command & 0xFFF0) {
    case SC_CLOSE:
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps{};
    // Nothing is drawn, but the pair validates the update region; without it WM_PAINT would keep
    // coming.
    if (BeginPaint(hwnd, &ps))
        EndPaint(hwnd, &ps);
    return 0;
}

// Answers 0 when there is no parent, so a message passed up from procedure to procedure ends at
// the top-level window.
LRESULT ToParent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND parent = nullptr;
    return ParentOf(hwnd, &parent) ? SendMessageW(parent, message, wParam, lParam) : 0;
}

LRESULT OnActivate(HWND hwnd, WPARAM wParam)
{
    // The high word is nonzero for a minimized window, which gets no focus. ActivateWindow fills
    // it from IsIconic.
    if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam))
        return 0;
    HWND focus = GetFocus();
    // A focus already inside the window stays where it is, so a child that took it during
    // activation keeps it.
    if (focus != hwnd && !IsChild(hwnd, focus))
        SetFocus(hwnd);
    return 0;
}

LRESULT OnMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    HWND parent = nullptr;
    if (ParentOf(hwnd, &parent)) {
        // The parent may decide for its child. The MA_ values start at 1, so 0 means that it gave
        // no answer.
        if (LRESULT result = SendMessageW(parent, WM_MOUSEACTIVATE, wParam, lParam))
            return result;
    }
    return MA_ACTIVATE;
}

} // namespace

LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    switch (Msg) {
    case WM_NCCREATE:
    // TRUE lets the window's creation, the change of its title bar or the end of the session go
    // ahead.
    case WM_NCACTIVATE:
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(hWnd, reinterpret_cast<const WINDOWPOS*>(lParam));
        return 0;
    case WM_SETTEXT:
        return OnSetText(hWnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return OnGetText(hWnd, wParam, reinterpret_cast<LPWSTR>(lParam));
    case WM_GETTEXTLENGTH:
        return OnGetTextLength(hWnd);
    case WM_SETICON:
    case WM_GETICON:
        return OnIcon(hWnd, Msg, wParam, lParam);
    case WM_CLOSE:
        // A window that wants to ask before closing must handle WM_CLOSE itself and not pass it
        // on.
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSCOMMAND:
        return OnSysCommand(hWnd, wParam);
    case WM_SYSKEYDOWN:
        // Bit 29 is set while Alt is held. Alt+F4 goes through WM_SYSCOMMAND and then WM_CLOSE, so
        // the window can step in at either stage before it is destroyed.
        if (wParam == VK_F4 && (lParam & (1 << 29)))
            SendMessageW(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_SETCURSOR:
        return OnSetCursor(hWnd, wParam, lParam);
    case WM_NCHITTEST:
        return OnNcHitTest(hWnd, lParam);
    case WM_PAINT:
        return OnPaint(hWnd);
    case WM_MOUSEACTIVATE:
        return OnMouseActivate(hWnd, wParam, lParam);
    case WM_ACTIVATE:
        return OnActivate(hWnd, wParam);
    // Left unhandled, these climb to the parent, so a container can scroll or show a menu for its
    // children.
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_CONTEXTMENU:
    case WM_HELP:
        return ToParent(hWnd, Msg, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return OnCtlColor(Msg, reinterpret_cast<HDC>(wParam));
    case WM_NOTIFYFORMAT:
        return 2; // NFR_UNICODE
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    // Without a previous procedure the message gets the default handling, so a subclass may pass
    // on a null pointer.
    if (!lpPrevWndFunc)
        return DefWindowProcW(hWnd, Msg, wParam, lParam);
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}
