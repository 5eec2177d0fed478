// Input routing: hit testing and capture at the time of the input, the retrieval-time steps
// (WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE), key state and character translation.
#include "message/InputRouter.h"

#include "message/MessageDispatch.h"
#include "peer/PeerBridge.h"
#include "window/InputState.h"
#include "window/WindowInternal.h"

#include "win32/error.h"
#include "win32/input.h"
#include "win32/thread.h"
#include "win32/time.h"

#include <cstdlib>
#include <deque>
#include <map>

namespace platform::user {

namespace {

// Turns raw mouse and key input into queued window messages, and finishes those messages when a
// thread retrieves them. Routing updates the shared key and pointer state, picks the target window
// and pushes the message together with a snapshot of the keys. On retrieval AfterRetrieve brings
// the thread's own key state up to that snapshot, runs the hit-test, activation and cursor steps,
// and then calls the hooks. Characters take a separate path: they are stored per thread when the
// key is routed, matched to the key press on retrieval and used by TranslateMessage. The router
// lock is taken before the window table and input state locks, never after them.
constexpr UINT kDoubleClickMs = 500;

// Button 0 equals no press message, so a default value means that the next press cannot complete a
// double click.
struct ClickMemory {
    UINT button = 0; // the WM_xBUTTONDOWN of the last press
    HWND hwnd = nullptr;
    DWORD time = 0;
    POINT point{};
};

// The lock guards all the fields, including the per-thread queues, because the routing thread
// fills them and the owning threads empty them.
struct RouterState {
    std::mutex lock;
    ClickMemory lastClick;
    HWND tracking = nullptr;                                      // TrackMouseEvent TME_LEAVE
    std::map<DWORD, std::deque<std::pair<UINT, WCHAR>>> keyChars; // per thread, in posting order
};

RouterState& Router()
{
    static RouterState* state = new RouterState;
    return *state;
}

// The calling thread's view of the keyboard as of the input it last retrieved: 0x80 for down, 1
// for toggled. It can lag behind the shared state that GetAsyncKeyState reads.
thread_local std::array<BYTE, 256> t_keys{};
// The last key press this thread retrieved and the character that came with it, 0 if none.
thread_local std::pair<UINT, WCHAR> t_lastKeyChar{0, 0};

UINT ButtonMessage(MouseAction action)
{
    switch (action) {
    case MouseAction::LeftDown:
        return WM_LBUTTONDOWN;
    case MouseAction::LeftUp:
        return WM_LBUTTONUP;
    case MouseAction::RightDown:
        return WM_RBUTTONDOWN;
    case MouseAction::RightUp:
        return WM_RBUTTONUP;
    case MouseAction::MiddleDown:
        return WM_MBUTTONDOWN;
    case MouseAction::MiddleUp:
        return WM_MBUTTONUP;
    case MouseAction::Wheel:
        return WM_MOUSEWHEEL;
    default:
        return WM_MOUSEMOVE;
    }
}

// Returns 0 for messages that belong to no button, which UpdateButtonState takes as nothing to do.
int ButtonKey(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

bool IsDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Returns a copy, so callers can test several keys against one consistent state without holding
// the lock.
KeyStates AsyncKeys()
{
    auto& state = InputState::Get();
    std::lock_guard guard(state.lock);
    return state.asyncKeys;
}

// The key states a mouse message is queued with: the keys as they are, and the modifiers the
// input came with (a peer's input may carry Shift or Ctrl pressed while another program had the
// keyboard).
KeyStates MouseKeyStates(UINT modifiers)
{
    KeyStates keys = AsyncKeys();
    if (modifiers & MK_SHIFT)
        keys[VK_SHIFT] |= 0x80;
    if (modifiers & MK_CONTROL)
        keys[VK_CONTROL] |= 0x80;
    return keys;
}

// Builds the MK_* bits of wParam from the same snapshot that is queued with the message, so the
// two agree.
WPARAM MouseKeys(const KeyStates& keys)
{
    WPARAM flags = 0;
    if (keys[VK_LBUTTON] & 0x80)
        flags |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        flags |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        flags |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        flags |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        flags |= MK_CONTROL;
    return flags;
}

// Turns a press into a double click when it repeats the last one closely enough, for windows
// of CS_DBLCLKS classes.
UINT DoubleClickOf(UINT message, HWND hwnd, POINT point, DWORD now)
{
    // The reference is used without locking here; the caller holds the router lock.
    ClickMemory& last = Router().lastClick;
    // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x64 is
    // 0x164, or 356 ms, still within the limit.
    bool repeat = last.button == message && last.hwnd == hwnd &&
                  now - last.time <= kDoubleClickMs &&
                  std::abs(point.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                  std::abs(point.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    bool dblclks = false;
    {
        auto lock = WindowTable::Instance().Lock();
        auto window = WindowTable::Instance().Find(hwnd);
        dblclks = window && (window->cls->style & CS_DBLCLKS);
    }
    if (repeat && dblclks) {
        // Forgetting the press makes a third quick click a single one again.
        last = ClickMemory{};
        // The distance is 2 for each button, so 0x201 becomes 0x203 and 0x204 becomes 0x206.
        return message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    }
    last = ClickMemory{message, hwnd, now, point};
    return message;
}

// The shared pointer keeps the queue alive after the table lock is released, even if the window
// goes away meanwhile. Unknown and dead windows give none.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd)
{
    auto lock = WindowTable::Instance().Lock();
    auto window = WindowTable::Instance().Find(hwnd);
    return window && window->state != WindowState::Dead ? window->queue : nullptr;
}

void PostLeave(HWND tracked)
{
    if (auto queue = QueueOfWindow(tracked))
        queue->PushPosted(MSG{tracked, WM_MOUSELEAVE, 0, 0, GetTickCount(), {}});
}

bool WithinDisabledTopLevel(HWND hwnd)
{
    HWND top = GetAncestor(hwnd, GA_ROOT);
    return top && !IsWindowEnabled(top);
}

// Records the pointer and the window below it, then returns the capture window if there is one.
// Both are reported because leave tracking and the cursor follow the window below, while the
// message goes to the target.
HWND MouseTarget(POINT screen, HWND* under)
{
    auto& state = InputState::Get();
    auto lock = WindowTable::Instance().Lock();
    *under = HitTestLocked(screen);
    std::lock_guard guard(state.lock);
    state.pointer = screen;
    state.cursorWindow = *under;
    return state.capture ? state.capture : *under;
}

void UpdateButtonState(UINT message)
{
    int key = ButtonKey(message);
    if (!key)
        return;
    auto& state = InputState::Get();
    std::lock_guard guard(state.lock);
    if (IsDown(message))
        state.asyncKeys[key] |= 0x80;
    else
        state.asyncKeys[key] &= static_cast<BYTE>(~0x80);
}

// Keeps the thread's key state in step with the input it retrieves: the buttons and modifiers
// as they were when the message was queued.
void TrackThreadKeys(const MSG& msg, const KeyStates& queued)
{
    // Only the down bit comes from the snapshot; the toggle bit belongs to this thread and is
    // kept.
    for (int key : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_SHIFT, VK_CONTROL, VK_MENU, VK_LSHIFT,
                    VK_RSHIFT, VK_LCONTROL, VK_RCONTROL, VK_LMENU, VK_RMENU})
        t_keys[key] = static_cast<BYTE>((t_keys[key] & 1) | (queued[key] & 0x80));
    bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    bool keyUp = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
    if (!keyDown && !keyUp)
        return;
    BYTE& key = t_keys[msg.wParam & 0xFF];
    if (keyDown) {
        // Only the first press flips the toggle, not the repeats. Caps Lock goes from 0x00 to 0x81
        // on the press, stays there while held, becomes 0x01 on release and 0x80 on the next
        // press.
        if (!(key & 0x80))
            key ^= 1;
        key |= 0x80;
    } else {
        key &= static_cast<BYTE>(~0x80);
    }
    if (keyDown) {
        std::lock_guard guard(Router().lock);
        auto& chars = Router().keyChars[GetCurrentThreadId()];
        t_lastKeyChar = {static_cast<UINT>(msg.wParam), 0};
        // Stored characters are dropped until the one for this key appears, which skips those of
        // presses that were never retrieved. With A and B stored, retrieving B discards A and
        // takes B's character. Without a match the character stays 0 and TranslateMessage works
        // one out.
        while (!chars.empty()) {
            auto entry = chars.front();
            chars.pop_front();
            if (entry.first == msg.wParam) {
                t_lastKeyChar = entry;
                break;
            }
        }
    }
}

// The retrieval-time steps of a mouse message on the owning thread; false to eat it.
bool PrepareMouse(MSG* msg)
{
    // Wheel messages keep their screen coordinates and skip hit testing, activation and the
    // cursor.
    if (msg->message == WM_MOUSEWHEEL || msg->message == WM_MOUSEHWHEEL || !msg->hwnd)
        return true;
    // A window holding the capture gets its messages as client messages wherever the pointer is,
    // and no WM_SETCURSOR.
    bool captured = InputState::Get().capture == msg->hwnd;
    LRESULT hit = HTCLIENT;
    if (!captured) {
        hit = SendMessageW(msg->hwnd, WM_NCHITTEST, 0, MAKELPARAM(msg->pt.x, msg->pt.y));
        // The target has already been chosen, so an answer that disclaims the point counts as
        // client area.
        if (hit == HTTRANSPARENT || hit == HTNOWHERE)
            hit = HTCLIENT;
    }
    // A press in an inactive top-level window first asks whether to activate it. The two answers
    // that eat the press drop the message, though one of them still activates the window.
    if (IsDown(msg->message) || msg->message == WM_LBUTTONDBLCLK) {
        HWND root = GetAncestor(msg->hwnd, GA_ROOT);
        if (root && GetActiveWindow() != root) {
            LRESULT activate =
                SendMessageW(msg->hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root),
                             MAKELPARAM(hit, msg->message));
            if (activate == MA_ACTIVATE || activate == MA_ACTIVATEANDEAT)
                ActivateWindow(root, WA_CLICKACTIVE);
            if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT)
                return false;
        }
    }
    // The window is checked again because the messages sent above may have destroyed it.
    if (!captured && IsWindow(msg->hwnd))
        SendMessageW(msg->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(msg->hwnd),
                     MAKELPARAM(hit, msg->message));
    // The constant offset maps the whole range: WM_LBUTTONDOWN 0x201 becomes 0xA1,
    // WM_NCLBUTTONDOWN. wParam then carries the hit code in place of the button flags.
    if (hit != HTCLIENT && !captured) {
        // Outside the client area: the non-client form of the message, in screen coordinates.
        msg->message += WM_NCMOUSEMOVE - WM_MOUSEMOVE;
        msg->wParam = static_cast<WPARAM>(hit);
        msg->lParam = MAKELPARAM(msg->pt.x, msg->pt.y);
    }
    return IsWindow(msg->hwnd) != FALSE;
}

// The character of a key pressed with Ctrl: the control characters of the letters (Ctrl+C
// gives 0x03), line feed for Enter, DEL for Backspace; none for the other keys.
WCHAR ControlChar(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<WCHAR>(vk - 'A' + 1);
    switch (vk) {
    case VK_RETURN:
        return L'\n';
    case VK_BACK:
        return 0x7F;
    case VK_ESCAPE:
        return 0x1B;
    case VK_SPACE:
        return L' ';
    default:
        return 0;
    }
}

// The character a key gives on a US keyboard without Ctrl, or 0 for keys that type nothing.
WCHAR UsLayoutChar(UINT vk, bool shift, bool caps)
{
    // Shift and Caps Lock cancel each other: with both on, A gives a, as 65 + 32 = 97.
    if (vk >= 'A' && vk <= 'Z')
        return static_cast<WCHAR>((shift != caps) ? vk : vk + 32);
    // The string is indexed by the digit, so Shift+2 gives @. Caps Lock has no effect on digits.
    if (vk >= '0' && vk <= '9')
        return shift ? L")!@#$%^&*("[vk - '0'] : static_cast<WCHAR>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return static_cast<WCHAR>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
    case VK_SPACE:
        return L' ';
    case VK_RETURN:
        return L'\r';
    case VK_BACK:
        return L'\b';
    case VK_TAB:
        return L'\t';
    case VK_ESCAPE:
        return 0x1B;
    case VK_OEM_MINUS:
        return shift ? L'_' : L'-';
    case VK_OEM_PLUS:
        return shift ? L'+' : L'=';
    case VK_OEM_COMMA:
        return shift ? L'<' : L',';
    case VK_OEM_PERIOD:
    case VK_DECIMAL:
        return vk == VK_DECIMAL ? L'.' : (shift ? L'>' : L'.');
    case VK_OEM_2:
        return shift ? L'?' : L'/';
    case VK_MULTIPLY:
        return L'*';
    case VK_ADD:
        return L'+';
    case VK_SUBTRACT:
        return L'-';
    case VK_DIVIDE:
        return L'/';
    default:
        return 0;
    }
}

} // namespace

void RouteMouse(POINT screen, MouseAction action, int wheelDelta, UINT modifiers)
{
    UINT message = ButtonMessage(action);
    // The button state changes before the key snapshot is taken, so a press carries its own MK_
    // flag and a release no longer does.
    UpdateButtonState(message);
    HWND under = nullptr;
    HWND target = MouseTarget(screen, &under);
    {
        std::lock_guard guard(Router().lock);
        // Leave tracking fires once, as soon as the pointer is over another window, and has to be
        // requested again.
        if (Router().tracking && Router().tracking != under) {
            PostLeave(Router().tracking);
            Router().tracking = nullptr;
        }
    }
    if (!target)
        return;
    // A disabled top-level window, such as the owner of a modal dialog, takes no mouse input in
    // itself or its children (its menu bar and tool bars among them) unless it holds the capture.
    if (target == under && WithinDisabledTopLevel(target))
        return;
    DWORD now = GetTickCount();
    const KeyStates keys = MouseKeyStates(modifiers);
    MSG msg{target, message, MouseKeys(keys), 0, now, screen};
    if (message == WM_MOUSEWHEEL) {
        // The high word carries the signed wheel delta: -120 is stored as 0xFF88. Wheel messages
        // use screen coordinates, the others below client coordinates.
        msg.wParam = MAKEWPARAM(msg.wParam, static_cast<WORD>(static_cast<SHORT>(wheelDelta)));
        msg.lParam = MAKELPARAM(screen.x, screen.y);
    } else {
        POINT client = screen;
        ScreenToClient(target, &client);
        msg.lParam = MAKELPARAM(client.x, client.y);
        if (IsDown(message)) {
            // DoubleClickOf reads and updates the remembered press, which this lock guards.
            std::lock_guard guard(Router().lock);
            msg.message = DoubleClickOf(message, target, screen, now);
        }
    }
    if (auto queue = QueueOfWindow(target))
        queue->PushInput(msg, keys);
    {
        auto lock = WindowTable::Instance().Lock();
        if (auto window = WindowTable::Instance().Find(under))
            MarkPeerDirtyLocked(*window, kPeerCursor);
    }
}

void ForgetLastClick()
{
    std::lock_guard guard(Router().lock);
    Router().lastClick = ClickMemory{};
}

void RouteKey(UINT vk, bool down, WCHAR ch, bool alt)
{
    vk &= 0xFF;
    bool wasDown = false;
    HWND target = nullptr;
    KeyStates keys{};
    {
        auto& state = InputState::Get();
        std::lock_guard guard(state.lock);
        // Read before the state is changed, to tell an auto-repeat from a first press.
        wasDown = (state.asyncKeys[vk] & 0x80) != 0;
        auto set = [&](int key) {
            if (down)
                state.asyncKeys[key] |= 0x80;
            else
                state.asyncKeys[key] &= static_cast<BYTE>(~0x80);
        };
        set(static_cast<int>(vk));
        // The left and right modifier keys also set the general key that MouseKeys and
        // TranslateMessage look at.
        if (vk == VK_LSHIFT || vk == VK_RSHIFT)
            set(VK_SHIFT);
        if (vk == VK_LCONTROL || vk == VK_RCONTROL)
            set(VK_CONTROL);
        if (vk == VK_LMENU || vk == VK_RMENU)
            set(VK_MENU);
        // The snapshot includes this key's own change. The shared state is updated even when no
        // window is there to receive the key.
        keys = state.asyncKeys;
        target = state.focus ? state.focus : state.active;
    }
    if (!target)
        return;
    bool system = alt || vk == VK_F10 || vk == VK_MENU;
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Bit 0 is a repeat count of 1, bit 29 tells that Alt is down, bit 30 that the key was down
    // before and bit 31 that it is being released. Without Alt, a repeat gives 0x40000001 and a
    // release 0xC0000001.
    LPARAM lParam = 1 | (alt ? (1 << 29) : 0);
    if (!down)
        lParam |= (1 << 30) | (1u << 31);
    else if (wasDown)
        lParam |= 1 << 30;
    auto queue = QueueOfWindow(target);
    if (!queue)
        return;
    // The character is stored before the message is pushed, so the receiving thread finds it when
    // it retrieves the key.
    if (down) {
        std::lock_guard guard(Router().lock);
        auto& chars = Router().keyChars[queue->ThreadId()];
        chars.emplace_back(vk, ch);
        // Keeps the newest 64 entries, which bounds the queue of a thread that does not retrieve
        // its keys.
        while (chars.size() > 64)
            chars.pop_front();
    }
    POINT pointer{};
    GetCursorPos(&pointer);
    queue->PushInput(MSG{target, message, vk, lParam, GetTickCount(), pointer}, keys);
}

// Returns false when the message was eaten and must not reach the program. The hooks run last, so
// they see a mouse message in its final, possibly non-client, form.
bool AfterRetrieve(MSG* msg)
{
    auto queue = CurrentQueue();
    if (queue->LastWasInput()) {
        TrackThreadKeys(*msg, queue->LastInputKeys());
        if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST && !PrepareMouse(msg))
            return false;
    }
    CallGetMessageHooks(msg);
    return true;
}

void InjectMouse(POINT screenPoint, MouseAction action, int wheelDelta, UINT modifiers)
{
    RouteMouse(screenPoint, action, wheelDelta, modifiers);
}

void InjectKey(UINT vk, bool down, WCHAR ch, bool alt)
{
    RouteKey(vk, down, ch, alt);
}

} // namespace platform::user

using namespace platform::user;

// The character delivered with the key comes first; without one, Ctrl alone gives a control
// character and anything else goes through the US layout. Ctrl with Alt also takes the layout
// path. The result is posted, so it arrives as a separate message.
BOOL TranslateMessage(const MSG* lpMsg)
{
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN))
        return FALSE;
    UINT vk = static_cast<UINT>(lpMsg->wParam);
    WCHAR ch = t_lastKeyChar.first == vk ? t_lastKeyChar.second : 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    if (!ch && control && !alt) {
        ch = ControlChar(vk);
    } else if (!ch) {
        bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
        ch = UsLayoutChar(vk, shift, caps);
    }
    if (!ch)
        return FALSE;
    UINT message = lpMsg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    return PostMessageW(lpMsg->hwnd, message, ch, lpMsg->lParam);
}

SHORT GetKeyState(int nVirtKey)
{
    BYTE key = t_keys[static_cast<size_t>(nVirtKey) & 0xFF];
    // A key that is down sets the top bits, making the result negative, so both a sign test and a
    // test of 0x8000 work; the lowest bit is the toggle.
    return static_cast<SHORT>(((key & 0x80) ? 0xFF80 : 0) | (key & 1));
}

SHORT GetAsyncKeyState(int vKey)
{
    auto keys = AsyncKeys();
    return static_cast<SHORT>((keys[static_cast<size_t>(vKey) & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE lpKeyState)
{
    if (!lpKeyState)
        return FALSE;
    std::copy(t_keys.begin(), t_keys.end(), lpKeyState);
    return TRUE;
}

// Gives the position of the last routed mouse input, which SetCursorPos changes as well.
BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (!lpPoint)
        return FALSE;
    auto& state = InputState::Get();
    std::lock_guard guard(state.lock);
    *lpPoint = state.pointer;
    return TRUE;
}

BOOL SetCursorPos(int X, int Y)
{
    // The pointer moves as if the user had moved it: the window below gets WM_MOUSEMOVE.
    RouteMouse(POINT{X, Y}, MouseAction::Move, 0, 0);
    return TRUE;
}

BOOL ClipCursor(const RECT* /*lpRect*/)
{
    return TRUE;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack)
{
    if (!lpEventTrack || lpEventTrack->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(Router().lock);
    if (lpEventTrack->dwFlags & TME_QUERY) {
        lpEventTrack->hwndTrack = Router().tracking;
        lpEventTrack->dwFlags = Router().tracking ? TME_LEAVE : 0;
        return TRUE;
    }
    if (!(lpEventTrack->dwFlags & TME_LEAVE))
        return TRUE;
    if (lpEventTrack->dwFlags & TME_CANCEL) {
        // Cancelling for another window leaves the current tracking alone.
        if (Router().tracking == lpEventTrack->hwndTrack)
            Router().tracking = nullptr;
        return TRUE;
    }
    if (!IsWindow(lpEventTrack->hwndTrack))
        return FALSE;
    Router().tracking = lpEventTrack->hwndTrack;
    POINT pointer{};
    GetCursorPos(&pointer);
    // If the pointer is already elsewhere, no later move would count as leaving this window from
    // inside, so the leave message is posted at once and tracking ends.
    if (WindowFromPoint(pointer) != lpEventTrack->hwndTrack) {
        PostLeave(Router().tracking);
        Router().tracking = nullptr;
    }
    return TRUE;
}

UINT GetDoubleClickTime()
{
    // Must stay equal to kDoubleClickMs, which DoubleClickOf applies.
    return 500;
}
