// Window creation, destruction, geometry, the window tree and window data.
#include "WindowTestSupport.h"

#include "user/CreationHook.h"
#include "win32/error.h"
#include "win32/gdi.h"
#include "win32/sysparams.h"

#include <cstring>
#include <string>

using namespace user_test;

namespace {

// Creates, moves, restyles and destroys windows, and compares the messages this causes with exact
// lists taken from the shared log. This set is the filter for such lists: it keeps messages about
// a window's life and geometry, so painting or input cannot disturb the comparison. Tests usually
// clear the log just before the call they examine, since creation fills it too. Other tests check
// return values: tree walks, window data, text, icons, metrics, focus and capture. Handlers meant
// to see creation messages must be set before the window is made, because those arrive while the
// create call is still running.
const std::set<UINT> kLifeMessages = {
    WM_GETMINMAXINFO, WM_NCCREATE,          WM_NCCALCSIZE,       WM_CREATE,  WM_SIZE,     WM_MOVE,
    WM_SHOWWINDOW,    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_DESTROY, WM_NCDESTROY};

class WindowLifecycleTest : public UserTest {};

TEST_F(WindowLifecycleTest, CreationSendsMessagesInOrderWithTheCreateStruct)
{
    LPVOID seenParam = nullptr;
    std::wstring seenName;
    int param = 7;
    // Applies to the window created next. Its handle is unknown until CreateWindowExW returns, and
    // by then WM_CREATE has passed.
    SetNextHandler([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
            seenParam = cs->lpCreateParams;
            // Copied into a string, as the create struct need not outlive the message.
            seenName = cs->lpszName;
        }
        return std::nullopt;
    });
    HWND hwnd = CreateWindowExW(0, kLogClass, L"Title", WS_POPUP | WS_VISIBLE, 10, 20, 120, 90,
                                nullptr, nullptr, nullptr, &param);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(seenParam, &param);
    EXPECT_EQ(seenName, L"Title");
    // WS_VISIBLE accounts for the tail: showing the window adds WM_SHOWWINDOW and the two position
    // messages after the creation messages proper.
    std::vector<UINT> expected = {
        WM_GETMINMAXINFO, WM_NCCREATE,   WM_NCCALCSIZE,        WM_CREATE,          WM_SIZE,
        WM_MOVE,          WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
    EXPECT_EQ(Log().Of(kLifeMessages, hwnd), expected);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    DestroyWindow(hwnd);
}

TEST_F(WindowLifecycleTest, RefusedCreationReturnsNullAndCleansUp)
{
    // A result of -1 from WM_CREATE refuses the window: it is destroyed again and the caller gets
    // null.
    SetNextHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE)
            return -1;
        return std::nullopt;
    });
    HWND hwnd = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
    EXPECT_EQ(hwnd, nullptr);
    auto entries = Log().Entries();
    ASSERT_FALSE(entries.empty());
    // The caller never received this handle, so it is taken from the first message logged.
    HWND refused = entries.front().hwnd;
    EXPECT_FALSE(IsWindow(refused));
    // The refused window got as far as WM_CREATE, so it is still owed both destroy messages.
    EXPECT_EQ(Log().Of({WM_DESTROY, WM_NCDESTROY}, refused),
              (std::vector<UINT>{WM_DESTROY, WM_NCDESTROY}));
}

// What the creation hook saw: the windows it was called for and how many messages each had
// had by then; it puts its own procedure in front of the class's.
struct HookRecord {
    std::vector<HWND> windows;
    std::vector<size_t> messagesBefore;
    std::vector<UINT> hookedMessages;
    // The procedure the window had before the hook replaced it; HookedProc passes messages on to
    // it.
    WNDPROC previous = nullptr;
};
HookRecord* g_hookRecord = nullptr;

// Notes the message first and then forwards it, so the class procedure still logs and handles it.
// The record has to stay reachable through g_hookRecord as long as a window uses this procedure.
LRESULT CALLBACK HookedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_hookRecord)
        g_hookRecord->hookedMessages.push_back(message);
    return CallWindowProcW(g_hookRecord->previous, hwnd, message, wParam, lParam);
}

// Counts the messages logged so far before it swaps the procedure. SetWindowLongPtrW returns the
// procedure it replaces, which is kept for forwarding. The record arrives as the context given
// when the hook was set.
void RecordingHook(HWND hwnd, void* context)
{
    auto* record = static_cast<HookRecord*>(context);
    record->windows.push_back(hwnd);
    record->messagesBefore.push_back(Log().Of(kLifeMessages, hwnd).size());
    record->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HookedProc)));
}

TEST_F(WindowLifecycleTest, CreationHookTakesTheNextWindowBeforeItsFirstMessage)
{
    HookRecord record;
    g_hookRecord = &record;
    // Returns the hook that was set before, which is put back at the end of the test.
    auto previous = platform::user::SetWindowCreationHook({&RecordingHook, &record});
    // A creation that fails before it makes a handle leaves the hook for the next one.
    EXPECT_EQ(MakeWindow(L"UserTestNoSuchClass", WS_POPUP, 0, 0, 10, 10), nullptr);
    EXPECT_TRUE(record.windows.empty());

    HWND inner = nullptr;
    // Makes the second window while the creation of the first is still running. A hook that was
    // cleared only after the outer creation had finished would be called for the inner window as
    // well.
    SetNextHandler([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE && !inner)
            inner = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
        return std::nullopt;
    });
    HWND outer = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(inner, nullptr);
    // Taken once, by the outer window, before any message; the window made by its WM_CREATE
    // never saw it.
    EXPECT_EQ(record.windows, std::vector<HWND>{outer});
    EXPECT_EQ(record.messagesBefore, std::vector<size_t>{0});
    // The new procedure was in place before the first message, so the recording starts with the
    // very start of creation.
    ASSERT_GE(record.hookedMessages.size(), 2u);
    EXPECT_EQ(record.hookedMessages[0], static_cast<UINT>(WM_GETMINMAXINFO));
    EXPECT_EQ(record.hookedMessages[1], static_cast<UINT>(WM_NCCREATE));
    // The hook is used up: nothing is pending for later windows.
    auto left = platform::user::SetWindowCreationHook(previous);
    EXPECT_EQ(left.hook, nullptr);
    DestroyWindow(inner);
    DestroyWindow(outer);
    // Cleared after outer is destroyed, because HookedProc needs the record up to the window's
    // last message.
    g_hookRecord = nullptr;
}

// One DestroyWindow call walks the tree twice. WM_DESTROY goes down, parent before child: parent,
// first, grandchild, second. WM_NCDESTROY comes back up, child before parent: grandchild, first,
// second, parent. A procedure can therefore still reach its children in WM_DESTROY, but not in
// WM_NCDESTROY.
TEST_F(WindowLifecycleTest, DestroySendsDestroyParentFirstAndNcDestroyChildrenFirst)
{
    HWND parent = MakeWindow(kLogClass, WS_POPUP, 0, 0, 100, 100);
    HWND first = MakeWindow(kLogClass, WS_CHILD, 0, 0, 10, 10, parent, 1);
    HWND second = MakeWindow(kLogClass, WS_CHILD, 0, 0, 10, 10, parent, 2);
    HWND grandchild = MakeWindow(kLogClass, WS_CHILD, 0, 0, 5, 5, first, 3);
    Log().Clear();
    ASSERT_TRUE(DestroyWindow(parent));
    // Pairs of window and message, since the order across windows matters here and not just the
    // order within one.
    std::vector<std::pair<HWND, UINT>> order;
    for (auto& entry : Log().Entries()) {
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            order.emplace_back(entry.hwnd, entry.message);
    }
    std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY},   {first, WM_DESTROY},        {grandchild, WM_DESTROY},
        {second, WM_DESTROY},   {grandchild, WM_NCDESTROY}, {first, WM_NCDESTROY},
        {second, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND hwnd : {parent, first, second, grandchild})
        EXPECT_FALSE(IsWindow(hwnd));
    // Handles are never reused: a new window gets a new value and the stale one stays dead.
    HWND next = MakeWindow(kLogClass, WS_POPUP, 0, 0, 10, 10);
    for (HWND hwnd : {parent, first, second, grandchild})
        EXPECT_NE(next, hwnd);
    // Posting to a dead handle must fail at the call and name the reason, instead of queueing a
    // message nobody can receive.
    EXPECT_FALSE(PostMessageW(parent, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    DestroyWindow(next);
}

TEST_F(WindowLifecycleTest, MoveAndShowSendPositionMessagesOnlyForRealChanges)
{
    HWND hwnd = Make(kLogClass, WS_POPUP, 0, 0, 50, 40);
    Log().Clear();
    // Position and size both change, so both WM_SIZE and WM_MOVE follow WM_WINDOWPOSCHANGED. A
    // popup without a frame has a client area as large as itself, hence 70 by 30 in WM_SIZE.
    MoveWindow(hwnd, 5, 6, 70, 30, TRUE);
    EXPECT_EQ(Log().Of(kLifeMessages, hwnd),
              (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE,
                                 WM_MOVE}));
    auto sizes = Log().Entries();
    for (auto& entry : sizes) {
        if (entry.message == WM_SIZE) {
            EXPECT_EQ(entry.lParam, MAKELPARAM(70, 30));
        }
    }
    Log().Clear();
    MoveWindow(hwnd, 5, 6, 70, 30, TRUE); // same place: no WM_SIZE, no WM_MOVE
    EXPECT_EQ(Log().Of({WM_SIZE, WM_MOVE}, hwnd), std::vector<UINT>{});
    Log().Clear();
    // ShowWindow returns whether the window was visible before, not whether the call worked: FALSE
    // for the hidden window, then TRUE once it is shown. Each call changes the state, so each
    // sends one WM_SHOWWINDOW.
    EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNA));
    EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
    EXPECT_EQ(Log().Of({WM_SHOWWINDOW}, hwnd), (std::vector<UINT>{WM_SHOWWINDOW, WM_SHOWWINDOW}));
    EXPECT_FALSE(IsWindowVisible(hwnd));
}

// A frame change sends WM_SIZE only when the client area changed with it, and WM_MOVE only
// when the client area moved: a layout that repeats the same frame causes no new layout.
TEST_F(WindowLifecycleTest, FrameChangeSendsSizeOnlyForANewClientArea)
{
    HWND parent = Make(kLogClass, WS_POPUP, 0, 0, 200, 150);
    HWND child = Make(kLogClass, WS_CHILD, 10, 10, 100, 80, parent, 1);
    // The zeros passed for place and size are ignored because of these flags; what remains is a
    // request to work out the frame again.
    const UINT kFrame = SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    Log().Clear();
    SetWindowPos(child, nullptr, 0, 0, 0, 0, kFrame);
    EXPECT_EQ(Log().Of({WM_SIZE, WM_MOVE}, child), std::vector<UINT>{});

    // Changing the style does not resize the client area by itself; the SetWindowPos with kFrame
    // does. Clearing the log in between limits the check to that second call.
    SetWindowLongPtrW(child, GWL_STYLE, WS_CHILD | WS_VSCROLL);
    Log().Clear();
    SetWindowPos(child, nullptr, 0, 0, 0, 0, kFrame);
    // The scroll bar takes its width from the right side, so the client area gets narrower but its
    // origin stays: WM_SIZE without WM_MOVE.
    ASSERT_EQ(Log().Of({WM_SIZE, WM_MOVE}, child), std::vector<UINT>{WM_SIZE});
    for (const Logged& entry : Log().Entries()) {
        if (entry.hwnd == child && entry.message == WM_SIZE) {
            EXPECT_EQ(entry.lParam, MAKELPARAM(100 - GetSystemMetrics(SM_CXVSCROLL), 80));
        }
    }

    SetWindowLongPtrW(child, GWL_STYLE, WS_CHILD | WS_VSCROLL | WS_BORDER);
    Log().Clear();
    SetWindowPos(child, nullptr, 0, 0, 0, 0, kFrame);
    // The border is one pixel on each side. It shrinks the client area and also shifts its origin
    // by (1, 1), so this time both messages are due.
    EXPECT_EQ(Log().Of({WM_SIZE, WM_MOVE}, child), (std::vector<UINT>{WM_SIZE, WM_MOVE}));
}

TEST_F(WindowLifecycleTest, APopupWithTheDesktopAsParentHasNoOwner)
{
    // Passing the desktop counts as passing no parent at all, so neither an owner nor a parent is
    // reported.
    HWND popup = Make(kLogClass, WS_POPUP | WS_CAPTION, 10, 10, 80, 60, GetDesktopWindow());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(popup), nullptr);
    EXPECT_EQ(MakeWindow(kLogClass, WS_CHILD, 0, 0, 10, 10, GetDesktopWindow()), nullptr)
        << "the desktop takes no child windows of the program";
}

TEST_F(WindowLifecycleTest, GeometryFollowsTheFrameOfTheStyle)
{
    // The expected values are built from the system metrics, so they hold for any frame and
    // caption size. One frame width serves for all four sides. The child's position counts from
    // the frame's client area, not from its outer corner.
    HWND frame = Make(kLogClass, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME, 100, 50, 300, 200);
    HWND child = Make(kLogClass, WS_CHILD | WS_BORDER, 10, 20, 40, 30, frame, 5);
    RECT rect{};
    ASSERT_TRUE(GetClientRect(frame, &rect));
    int frameWidth = GetSystemMetrics(SM_CXFRAME);
    int caption = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(rect.right, 300 - 2 * frameWidth);
    EXPECT_EQ(rect.bottom, 200 - 2 * frameWidth - caption);
    ASSERT_TRUE(GetWindowRect(child, &rect));
    EXPECT_EQ(rect.left, 100 + frameWidth + 10);
    EXPECT_EQ(rect.top, 50 + frameWidth + caption + 20);
    ASSERT_TRUE(GetClientRect(child, &rect));
    // The width of 40 less one border pixel on each side.
    EXPECT_EQ(rect.right, 38);
    POINT pt{0, 0};
    ClientToScreen(child, &pt);
    // The extra 1 is the child's left border, which lies between its window corner and its client
    // origin.
    EXPECT_EQ(pt.x, 100 + frameWidth + 10 + 1);
    // Back in the frame's client coordinates, frame and caption cancel out: 10 + 1 = 11 and 20 + 1
    // = 21.
    ScreenToClient(frame, &pt);
    EXPECT_EQ(pt.x, 11);
    EXPECT_EQ(pt.y, 21);
    RECT adjusted{0, 0, 100, 100};
    // The reverse calculation, from a wanted client area to the window around it: 0..100 grows to
    // -1..101.
    AdjustWindowRectEx(&adjusted, WS_CHILD | WS_BORDER, FALSE, 0);
    EXPECT_EQ(adjusted.left, -1);
    EXPECT_EQ(adjusted.right, 101);
}

// The non-client metrics: the sizes of the frame, bars and captions, and the look's GUI font as
// every font (the message font is what dialogs and popups draw their texts with); anything
// else is refused.
TEST_F(WindowLifecycleTest, NonClientMetricsCarryTheFrameSizesAndTheGuiFont)
{
    NONCLIENTMETRICSW metrics{};
    // Must be filled in before the call, which refuses a record of another size.
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
    EXPECT_EQ(metrics.iBorderWidth, GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(metrics.iScrollWidth, GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(metrics.iMenuHeight, GetSystemMetrics(SM_CYMENU));
    LOGFONTW gui{};
    ASSERT_TRUE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui));
    for (const LOGFONTW* font :
         {&metrics.lfMessageFont, &metrics.lfCaptionFont, &metrics.lfStatusFont}) {
        EXPECT_EQ(font->lfHeight, gui.lfHeight);
        EXPECT_EQ(std::wstring(font->lfFaceName), std::wstring(gui.lfFaceName));
    }

    // One refused call: what names it in failure output, and withRecord false passes null instead
    // of a record.
    struct Refusal {
        const char* what;
        UINT action;
        UINT cbSize;
        bool withRecord;
    };
    // Each row spoils one argument and leaves the others valid, so a refusal can be put down to
    // that argument.
    const Refusal refusals[] = {
        {"another action", SPI_GETNONCLIENTMETRICS + 1, sizeof(metrics), true},
        {"no record", SPI_GETNONCLIENTMETRICS, sizeof(metrics), false},
        {"a smaller record", SPI_GETNONCLIENTMETRICS, sizeof(metrics) - 4, true},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        NONCLIENTMETRICSW record{};
        // The size goes into the record and into the call, so the two agree even in the row with
        // the smaller size.
        record.cbSize = r.cbSize;
        SetLastError(0);
        EXPECT_FALSE(
            SystemParametersInfoW(r.action, r.cbSize, r.withRecord ? &record : nullptr, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        // The record starts out zeroed, so a scroll width other than 0 would mean the refused call
        // had written to it.
        EXPECT_EQ(record.iScrollWidth, 0) << "nothing written";
    }
}

TEST_F(WindowLifecycleTest, TreeWalksFollowZOrderAndIds)
{
    HWND parent = Make(kLogClass, WS_POPUP, 0, 0, 100, 100);
    HWND a = Make(kLogClass, WS_CHILD, 0, 0, 10, 10, parent, 11);
    HWND b = Make(kLogClass, WS_CHILD, 0, 0, 10, 10, parent, 12);
    HWND c = Make(kLogClass, WS_CHILD, 0, 0, 10, 10, parent, 13);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a); // creation order is Z order, first on top
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), c);
    // The order is now c, a, b.
    SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), c);
    // The second argument is the window to be placed behind, so c goes after b and the order is a,
    // b, c again.
    SetWindowPos(c, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
    EXPECT_EQ(GetDlgItem(parent, 12), b);
    EXPECT_EQ(GetDlgCtrlID(b), 12);
    EXPECT_EQ(GetDlgItem(parent, 99), nullptr);
    EXPECT_EQ(GetParent(b), parent);
    EXPECT_TRUE(IsChild(parent, b));
    EXPECT_EQ(GetAncestor(b, GA_ROOT), parent);
    // Created with the child b as parent, which a popup cannot have as owner; the search goes up
    // from b to its top-level window.
    HWND popup = Make(kLogClass, WS_POPUP, 0, 0, 10, 10, b);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), parent); // the owner is the top-level window
    EXPECT_EQ(GetParent(popup), parent);
    // Ownership is not parenthood: GetParent reports the owner of a popup, but IsChild follows
    // real child links.
    EXPECT_FALSE(IsChild(parent, popup));
    // SetParent returns the former parent. With null, b leaves the tree of parent.
    EXPECT_EQ(SetParent(b, nullptr), parent);
    EXPECT_FALSE(IsChild(parent, b));
}

TEST_F(WindowLifecycleTest, DeferredPositionsApplyTogetherAtTheEnd)
{
    HWND parent = Make(kLogClass, WS_POPUP, 0, 0, 200, 200);
    HWND a = Make(kLogClass, WS_CHILD, 0, 0, 10, 10, parent, 1);
    HWND b = Make(kLogClass, WS_CHILD, 0, 0, 10, 10, parent, 2);
    // The 2 is the expected number of windows. DeferWindowPos may return another handle than it
    // was given, so batch is assigned anew each time.
    HDWP batch = BeginDeferWindowPos(2);
    batch = DeferWindowPos(batch, a, nullptr, 50, 60, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    batch = DeferWindowPos(batch, b, nullptr, 0, 0, 30, 40, SWP_NOZORDER | SWP_NOMOVE);
    ASSERT_NE(batch, nullptr);
    RECT rect{};
    GetClientRect(b, &rect);
    EXPECT_EQ(rect.right, 10); // nothing moves before the end of the batch
    ASSERT_TRUE(EndDeferWindowPos(batch));
    GetWindowRect(a, &rect);
    // SWP_NOSIZE keeps the width of 10, so the window now spans 50..60 and the zeros passed for
    // its size have no effect.
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.right, 60);
    GetClientRect(b, &rect);
    EXPECT_EQ(rect.right, 30);
    EXPECT_EQ(rect.bottom, 40);
}

// Finds the procedure it replaced in a property of the window, so it needs no global and could
// serve several windows. One message has its result doubled; the others pass through unchanged.
LRESULT CALLBACK DoublingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(hwnd, L"previous"));
    if (message == WM_USER + 1)
        return 2 * CallWindowProcW(previous, hwnd, message, wParam, lParam);
    return CallWindowProcW(previous, hwnd, message, wParam, lParam);
}

TEST_F(WindowLifecycleTest, SubclassingChainsToThePreviousProcedureAndDataFieldsHold)
{
    HWND hwnd = Make(kLogClass, WS_POPUP, 0, 0, 10, 10);
    SetHandler(hwnd, [](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 1)
            return static_cast<LRESULT>(wParam + 1);
        return std::nullopt;
    });
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DoublingProc)));
    ASSERT_NE(old, nullptr);
    // Has to be set before the next message reaches the window, since DoublingProc looks the
    // property up for each one.
    SetPropW(hwnd, L"previous", reinterpret_cast<HANDLE>(old));
    // Runs through both layers: the handler behind the class procedure returns 20 + 1 = 21, and
    // DoublingProc makes it 42.
    EXPECT_EQ(SendMessageW(hwnd, WM_USER + 1, 20, 0), 42);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DoublingProc));

    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0x1234);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWLP_USERDATA), 0x1234);
    // An 8-byte value at offset 8 fills bytes 8 to 15, the last that fit.
    SetWindowLongPtrW(hwnd, 8, 0x5678); // the class has 16 extra bytes
    EXPECT_EQ(GetWindowLongPtrW(hwnd, 8), 0x5678);
    // A stored value may be 0 too, so the last error is what tells failure apart; it is cleared
    // first for that reason. Offset 12 would need bytes 12 to 19.
    SetLastError(0);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, 12), 0); // past the extra bytes
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    SetWindowLongPtrW(hwnd, GWL_STYLE, WS_POPUP | WS_BORDER);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & WS_BORDER,
              static_cast<DWORD>(WS_BORDER));
    // Property names ignore case: set as "previous", it is found as "PREVIOUS", and removing it
    // returns the stored value.
    EXPECT_EQ(RemovePropW(hwnd, L"PREVIOUS"), reinterpret_cast<HANDLE>(old));
    // Follows the removal at once, because DoublingProc can no longer find the procedure to pass
    // messages to.
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
}

TEST_F(WindowLifecycleTest, TextIsKeptAndTruncatedLikeWindows)
{
    HWND hwnd = Make(kLogClass, WS_POPUP, 0, 0, 10, 10, nullptr, 0, 0, L"Start");
    EXPECT_EQ(GetWindowTextLengthW(hwnd), 5);
    ASSERT_TRUE(SetWindowTextW(hwnd, L"Measurement"));
    wchar_t buffer[5];
    // A buffer of five holds four characters and the terminating null; the result counts the
    // characters without the null.
    EXPECT_EQ(GetWindowTextW(hwnd, buffer, 5), 4);
    EXPECT_STREQ(buffer, L"Meas");
    // The log has not been cleared since creation, so a count of one also shows that the title
    // given at creation sends no WM_SETTEXT.
    EXPECT_EQ(Log().Count(hwnd, WM_SETTEXT), 1u);
    EXPECT_EQ(FindWindowW(kLogClass, L"Measurement"), hwnd);
    EXPECT_EQ(FindWindowW(nullptr, L"measurement"), nullptr); // titles compare exactly
}

TEST_F(WindowLifecycleTest, TheBigAndSmallIconAreKeptApart)
{
    HWND hwnd = Make(kLogClass, WS_POPUP, 0, 0, 10, 10, nullptr, 0, 0, L"Icons");
    HICON big = LoadIconW(nullptr, IDI_APPLICATION);
    HICON small = LoadIconW(nullptr, IDI_INFORMATION);
    // With equal handles, a mix-up of the two slots would go unnoticed.
    ASSERT_NE(big, small);
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    // WM_SETICON returns the icon held before, and 0 says there was none. The small icon's 0 below
    // also shows that setting the big one did not fill its slot.
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small)), 0);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0)), big);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0)), small);
    // A null icon empties the slot.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(hwnd, WM_SETICON, ICON_BIG, 0)), big)
        << "setting returns the icon it replaces";
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
}

TEST_F(WindowLifecycleTest, FocusAndCaptureChangesAreAnnouncedInOrder)
{
    HWND top = Make(kLogClass, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND a = Make(kLogClass, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, 1);
    HWND b = Make(kLogClass, WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top, 2);
    SetFocus(a);
    Log().Clear();
    // SetFocus returns the window that had the focus before.
    EXPECT_EQ(SetFocus(b), a);
    auto entries = Log().Entries();
    std::vector<std::tuple<HWND, UINT, WPARAM>> focus;
    for (auto& entry : entries) {
        if (entry.message == WM_KILLFOCUS || entry.message == WM_SETFOCUS)
            focus.emplace_back(entry.hwnd, entry.message, entry.wParam);
    }
    // The loser is told first. In each message wParam names the other window: the one gaining the
    // focus in WM_KILLFOCUS, the one that lost it in WM_SETFOCUS.
    std::vector<std::tuple<HWND, UINT, WPARAM>> expected = {
        {a, WM_KILLFOCUS, reinterpret_cast<WPARAM>(b)},
        {b, WM_SETFOCUS, reinterpret_cast<WPARAM>(a)}};
    EXPECT_EQ(focus, expected);
    EXPECT_EQ(GetFocus(), b);
    EnableWindow(b, FALSE); // a disabled window loses the focus
    EXPECT_EQ(GetFocus(), nullptr);
    // The disabled window is refused, and the focus stays with no window.
    EXPECT_EQ(SetFocus(b), nullptr);

    SetCapture(a);
    EXPECT_EQ(GetCapture(), a);
    Log().Clear();
    SetCapture(b);
    ReleaseCapture();
    auto captured = Log().Entries();
    std::vector<std::tuple<HWND, LPARAM>> changes;
    for (auto& entry : captured) {
        if (entry.message == WM_CAPTURECHANGED)
            changes.emplace_back(entry.hwnd, entry.lParam);
    }
    // WM_CAPTURECHANGED goes to the window losing the capture, with the new holder in lParam: a
    // learns of b, and b gets 0 because ReleaseCapture names no successor.
    EXPECT_EQ(changes,
              (std::vector<std::tuple<HWND, LPARAM>>{{a, reinterpret_cast<LPARAM>(b)}, {b, 0}}));
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
