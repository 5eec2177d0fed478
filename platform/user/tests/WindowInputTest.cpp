// Input: routing by hit test and capture, cursor and activation steps, double clicks, wheel,
// keys and characters; injected directly and through the Qt peers.
#include "WindowTestSupport.h"

#include "user/DialogHook.h"
#include "user/Peer.h"
#include "user/TestInput.h"

#include <QTest>
#include <QWidget>

using namespace user_test;
using platform::user::InjectKey;
using platform::user::InjectMouse;
using platform::user::MouseAction;

namespace {

// Injects mouse and key input into a popup with two children and checks which window gets which
// message, with which coordinates and key flags. A test queues its input, pumps until the last
// expected message has arrived, then reads the shared log; since input is handled in order, that
// last message shows the earlier input has been dealt with. Points are given in screen coordinates
// and written as sums of window origin, child origin and offset. The last test goes through the Qt
// widget behind a window instead of the injection functions.
class WindowInputTest : public UserTest {
protected:
    // The popup has no frame, so its client area starts at (200, 100). That puts m_left at
    // 210..260 by 110..160 on the screen and m_right at 300..350 by 110..160. Pumping before the
    // log is cleared keeps messages from creation and showing out of the tests' counts.
    void SetUp() override
    {
        UserTest::SetUp();
        m_top = Make(kDblClass, WS_POPUP | WS_VISIBLE, 200, 100, 200, 150);
        m_left = Make(kDblClass, WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, m_top, 1);
        m_right = Make(kDblClass, WS_CHILD | WS_VISIBLE, 100, 10, 50, 50, m_top, 2);
        PumpFor(10ms);
        Log().Clear();
    }
    // Filters by message number, which leaves out WM_SETCURSOR, so an index into the result counts
    // mouse messages alone.
    std::vector<Logged> Mouse()
    {
        std::vector<Logged> out;
        for (auto& entry : Log().Entries()) {
            if (entry.message >= WM_MOUSEFIRST && entry.message <= WM_MOUSELAST)
                out.push_back(entry);
        }
        return out;
    }
    HWND m_top = nullptr;
    HWND m_left = nullptr;
    HWND m_right = nullptr;
};

TEST_F(WindowInputTest, MouseGoesToTheWindowUnderThePointInClientCoordinates)
{
    // Screen point (215, 117); less m_left's origin (210, 110) it is (5, 7).
    InjectMouse({200 + 10 + 5, 100 + 10 + 7}, MouseAction::Move);
    InjectMouse({200 + 100 + 1, 100 + 10 + 2}, MouseAction::LeftDown, 0, MK_SHIFT);
    ASSERT_TRUE(PumpUntil([&] { return Mouse().size() >= 2; }));
    auto mouse = Mouse();
    EXPECT_EQ(mouse[0].hwnd, m_left);
    EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(mouse[0].lParam, MAKELPARAM(5, 7));
    EXPECT_EQ(mouse[1].hwnd, m_right);
    EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
    // The press itself adds MK_LBUTTON; MK_SHIFT comes from the flags given to InjectMouse.
    EXPECT_EQ(mouse[1].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
    // WM_SETCURSOR comes first, to the window and from it to its parent; the class cursor wins.
    auto entries = Log().Entries();
    auto first = std::find_if(entries.begin(), entries.end(),
                              [](const Logged& e) { return e.message == WM_SETCURSOR; });
    ASSERT_NE(first, entries.end());
    EXPECT_EQ(first->hwnd, m_left);
    // The low word is the hit-test code, the high word the mouse message that caused the cursor
    // request.
    EXPECT_EQ(LOWORD(first->lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(first->lParam), WM_MOUSEMOVE);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_CROSS));
    EXPECT_GT(Log().Count(m_top, WM_SETCURSOR), 0u);
    // Ends the press begun above, so that the test does not finish with the button held down.
    InjectMouse({301, 112}, MouseAction::LeftUp);
    PumpUntil([&] { return Log().Count(m_right, WM_LBUTTONUP) == 1; });
}

// The owner of a modal dialog is disabled: a press over it or any of its children reaches
// nobody, and the same press reaches the child again once the owner is enabled.
TEST_F(WindowInputTest, ADisabledTopLevelTakesNoMouseInputInItsChildren)
{
    EnableWindow(m_top, FALSE);
    // The popup is enabled again before anything is pumped, so the disabled state has to count
    // when the input is injected, not when it is read.
    InjectMouse({200 + 100 + 1, 100 + 10 + 2}, MouseAction::LeftDown);
    InjectMouse({200 + 100 + 1, 100 + 10 + 2}, MouseAction::LeftUp);
    EnableWindow(m_top, TRUE);
    // Serves as a marker: had the earlier press been queued, it would have come out before this
    // one.
    InjectMouse({200 + 10 + 5, 100 + 10 + 7}, MouseAction::LeftDown);
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(m_left, WM_LBUTTONDOWN) == 1; }));
    EXPECT_EQ(Log().Count(m_right, WM_LBUTTONDOWN), 0u);
    EXPECT_EQ(Log().Count(m_right, WM_LBUTTONUP), 0u);
    EXPECT_EQ(Log().Count(m_top, WM_LBUTTONDOWN), 0u);
    InjectMouse({200 + 10 + 5, 100 + 10 + 7}, MouseAction::LeftUp);
    PumpUntil([&] { return Log().Count(m_left, WM_LBUTTONUP) == 1; });
}

TEST_F(WindowInputTest, CaptureTakesTheMouseWhereverItIs)
{
    SetCapture(m_left);
    // The point lies over m_right, yet capture sends it to m_left, as (320 - 210, 120 - 110) =
    // (110, 10).
    InjectMouse({200 + 120, 100 + 20}, MouseAction::Move);
    InjectMouse({50, 50}, MouseAction::RightDown); // outside every window
    ASSERT_TRUE(PumpUntil([&] { return Mouse().size() >= 2; }));
    auto mouse = Mouse();
    EXPECT_EQ(mouse[0].hwnd, m_left);
    EXPECT_EQ(mouse[0].lParam, MAKELPARAM(200 + 120 - 210, 100 + 20 - 110));
    EXPECT_EQ(mouse[1].hwnd, m_left);
    EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_RBUTTONDOWN));
    // Client coordinates go negative left of the window: 50 - 210 = -160. GET_X_LPARAM keeps the
    // sign, where LOWORD would give 65376.
    EXPECT_EQ(GET_X_LPARAM(mouse[1].lParam), 50 - 210);
    EXPECT_EQ(Log().Count(m_left, WM_SETCURSOR), 0u); // no WM_SETCURSOR while captured
    ReleaseCapture();
    InjectMouse({50, 50}, MouseAction::RightUp);
}

TEST_F(WindowInputTest, SecondQuickPressIsADoubleClickAndTheWheelCarriesScreenPoints)
{
    // Inside m_left, at (10, 10) of its client area.
    POINT p{200 + 20, 100 + 20};
    for (auto action :
         {MouseAction::LeftDown, MouseAction::LeftUp, MouseAction::LeftDown, MouseAction::LeftUp})
        InjectMouse(p, action);
    // Injected last, so its arrival means both clicks have been handled.
    InjectMouse(p, MouseAction::Wheel, -2 * WHEEL_DELTA);
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(m_left, WM_MOUSEWHEEL) == 1; }));
    // The double click replaces the second WM_LBUTTONDOWN instead of following it; both releases
    // stay plain.
    EXPECT_EQ(Log().Of({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}, m_left),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
    for (auto& entry : Log().Entries()) {
        if (entry.message == WM_MOUSEWHEEL && entry.hwnd == m_left) {
            // Two notches of 120 towards the user, in the signed high word of wParam.
            EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(entry.wParam), -240);
            EXPECT_EQ(entry.lParam, MAKELPARAM(p.x, p.y));
        }
    }
}

TEST_F(WindowInputTest, APopupMenuBetweenTwoPressesMakesThemNoDoubleClick)
{
    // A press opens a menu whose item the user clicks; the next press on the same spot opens
    // it again rather than double-clicking.
    POINT p{200 + 20, 100 + 20};
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 40001, L"Item");
    InjectMouse(p, MouseAction::LeftDown);
    InjectMouse(p, MouseAction::LeftUp);
    // The answer has to be in place first, because TrackPopupMenu does not return until the menu
    // is closed.
    platform::user::AnswerPopupMenu(platform::user::ChooseCommand(40001), 1);
    // TPM_RETURNCMD makes the chosen command id the return value.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, p.x, p.y, 0, m_top, nullptr), 40001);
    InjectMouse(p, MouseAction::LeftDown);
    InjectMouse(p, MouseAction::LeftUp);
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(m_left, WM_LBUTTONUP) == 2; }));
    EXPECT_EQ(Log().Of({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}, m_left),
              (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    DestroyMenu(menu);
}

TEST_F(WindowInputTest, KeysGoToTheFocusAndTranslateIntoCharacters)
{
    // Focus changes log messages of their own, so the log is cleared after this call.
    SetFocus(m_right);
    Log().Clear();
    InjectKey(VK_SHIFT, true);
    // The third argument is the character the key types. Return is injected without one and is
    // still expected to give L'\r'.
    InjectKey('A', true, L'A');
    InjectKey('A', false);
    InjectKey(VK_SHIFT, false);
    InjectKey(VK_RETURN, true);
    // The second character comes from Return, the last key injected, so by then the other keys
    // have been read.
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(m_right, WM_CHAR) == 2; }));
    std::vector<WPARAM> chars;
    for (auto& entry : Log().Entries()) {
        if (entry.message == WM_CHAR && entry.hwnd == m_right)
            chars.push_back(entry.wParam);
    }
    EXPECT_EQ(chars, (std::vector<WPARAM>{L'A', L'\r'}));
    // Shift, A and Return went down; A and Shift came up. Return is still held, which the key
    // state below shows.
    EXPECT_EQ(Log().Count(m_right, WM_KEYDOWN), 3u);
    EXPECT_EQ(Log().Count(m_right, WM_KEYUP), 2u);
    EXPECT_EQ(GetKeyState(VK_RETURN) & 0x8000, 0x8000);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    InjectKey(VK_RETURN, false);
    PumpUntil([&] { return Log().Count(m_right, WM_KEYUP) == 3; });
}

TEST_F(WindowInputTest, KeyStateIsTheOneOfWhenTheInputWasQueued)
{
    // What a handler sees of Ctrl, Shift and the left button while it handles each message.
    struct Seen {
        UINT message;
        WPARAM wParam;
        bool control;
        bool shift;
        bool left;
    };
    std::vector<Seen> seen;
    // Reads the key state inside the handler, while the message is being handled. A result without
    // a value lets normal handling go on, so the log still gets the message. A pressed key sets
    // the top bit of the SHORT, which makes it negative.
    auto record = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_KEYDOWN)
            seen.push_back(Seen{message, wParam, GetKeyState(VK_CONTROL) < 0,
                                GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_LBUTTON) < 0});
        return std::nullopt;
    };
    SetHandler(m_left, record);
    SetHandler(m_right, record);
    SetFocus(m_right);
    // Everything is queued before the thread reads any of it: Ctrl is up again by then.
    const POINT inLeft{200 + 20, 100 + 20};
    InjectKey(VK_CONTROL, true);
    InjectMouse(inLeft, MouseAction::LeftDown);
    InjectMouse(inLeft, MouseAction::LeftUp);
    InjectKey('A', true, L'a');
    InjectKey('A', false);
    InjectKey(VK_CONTROL, false);
    // A click with Shift held down while another program had the keyboard (on another window,
    // so that it is no double click).
    const POINT inRight{200 + 120, 100 + 20};
    InjectMouse(inRight, MouseAction::LeftDown, 0, MK_SHIFT);
    InjectMouse(inRight, MouseAction::LeftUp);
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(m_right, WM_LBUTTONUP) == 1; }));

    // Drops the WM_KEYDOWN of Ctrl itself, leaving two clicks of two messages each and the A key:
    // five entries.
    std::vector<Seen> keysAndClicks;
    for (const Seen& s : seen) {
        if (s.message != WM_KEYDOWN || s.wParam == 'A')
            keysAndClicks.push_back(s);
    }
    ASSERT_EQ(keysAndClicks.size(), 5u);
    // Flags describe the moment after each event: the first release has MK_CONTROL but no longer
    // MK_LBUTTON. In the last row Shift is up again, because MK_SHIFT came with the press and not
    // with the release.
    const struct {
        UINT message;
        WPARAM wParam;
        bool control, shift, left;
    } expected[] = {
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, true, false, true},
        {WM_LBUTTONUP, MK_CONTROL, true, false, false},
        {WM_KEYDOWN, 'A', true, false, false},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, false, true, true},
        {WM_LBUTTONUP, 0, false, false, false},
    };
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keysAndClicks[i].message, expected[i].message);
        EXPECT_EQ(keysAndClicks[i].wParam, expected[i].wParam);
        EXPECT_EQ(keysAndClicks[i].control, expected[i].control);
        EXPECT_EQ(keysAndClicks[i].shift, expected[i].shift);
        EXPECT_EQ(keysAndClicks[i].left, expected[i].left);
    }
}

TEST_F(WindowInputTest, QtInputOnThePeerBecomesMessages)
{
    QWidget* peer = platform::user::PeerWidget(m_right);
    ASSERT_NE(peer, nullptr);
    // The point is relative to the peer widget, which matches the client area of m_right, so (4,
    // 6) comes back unchanged in lParam.
    QTest::mouseClick(peer, Qt::LeftButton, Qt::NoModifier, QPoint(4, 6));
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(m_right, WM_LBUTTONUP) == 1; }));
    auto mouse = Mouse();
    // Searched for instead of taken by index, since a move may come before the press.
    auto down = std::find_if(mouse.begin(), mouse.end(),
                             [](const Logged& e) { return e.message == WM_LBUTTONDOWN; });
    ASSERT_NE(down, mouse.end());
    EXPECT_EQ(down->hwnd, m_right);
    EXPECT_EQ(down->lParam, MAKELPARAM(4, 6));

    SetFocus(m_right);
    // WM_KEYDOWN carries the virtual key, which is 'B' with or without Shift; WM_CHAR carries the
    // typed character, here a small 'b'.
    QTest::keyClick(peer, Qt::Key_B);
    ASSERT_TRUE(PumpUntil([&] { return Log().Count(m_right, WM_CHAR) == 1; }));
    for (auto& entry : Log().Entries()) {
        if (entry.message == WM_KEYDOWN && entry.hwnd == m_right) {
            EXPECT_EQ(entry.wParam, static_cast<WPARAM>('B'));
        }
        if (entry.message == WM_CHAR && entry.hwnd == m_right) {
            EXPECT_EQ(entry.wParam, static_cast<WPARAM>(L'b'));
        }
    }
}

} // namespace
