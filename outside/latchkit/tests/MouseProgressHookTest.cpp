// The mouse-progress hook through libLatchkit.so as the busy indicator loads it: the contract
// of its two entry points and what the poll posts for each place of the pointer.
#include "latchkit/MouseProgressHook.h"

#include "testsupport/MessagePump.h"
#include "user/Application.h"

#include "win32/input.h"
#include "win32/message.h"
#include "win32/module.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// What an indicator window received of the poll, after the last mark.
struct Received {
    // The show and hide messages in order of arrival; others are not recorded.
    std::vector<UINT> messages;
    UINT mark = 0;
    bool marked = false;
};

// These are globals because the window procedure gets no pointer to the fixture.
Received g_received;
UINT g_show = 0;
UINT g_hide = 0;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Posts that were queued before the mark may belong to the pointer's earlier place, so
    // recording starts with the mark. The test for 0 keeps a mark not yet registered from matching
    // message 0.
    if (msg == g_received.mark && msg != 0)
        g_received.marked = true;
    else if (g_received.marked && (msg == g_show || msg == g_hide))
        g_received.messages.push_back(msg);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Loads the library afresh for each test and builds the windows the poll has to tell apart. The
// tests reach the hook through the two looked-up entry points, not by linking to it.
class MouseProgressHookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(platform::user::EnsureApplication(), nullptr);
        m_library = LoadLibraryW(L"Latchkit.dll");
        ASSERT_NE(m_library, nullptr) << "libLatchkit.so not in the program folder";
        m_set = reinterpret_cast<latchkit::SetMouseProgressHookProc>(
            GetProcAddress(m_library, "setMouseProgressHook"));
        m_clear = reinterpret_cast<latchkit::ClearMouseProgressHookProc>(
            GetProcAddress(m_library, "clearMouseProgressHook"));
        ASSERT_NE(m_set, nullptr);
        ASSERT_NE(m_clear, nullptr);
        g_show = RegisterWindowMessageW(latchkit::kShowMessageName);
        g_hide = RegisterWindowMessageW(latchkit::kHideMessageName);
        // Reset before the windows are made, because creating them already calls RecordingProc.
        g_received = Received{};
        g_received.mark = RegisterWindowMessageW(L"LatchkitTestMark");
        WNDCLASSW cls{};
        cls.lpfnWndProc = &RecordingProc;
        cls.lpszClassName = L"LatchkitTestWindow";
        // The result is not checked, since the class may still be registered from an earlier test;
        // creating the windows needs just the name.
        RegisterClassW(&cls);
        // On screen the watched window covers x 100 to 299 and y 100 to 249. The other window
        // covers 400 to 499 by 100 to 199 and the indicator 400 to 499 by 300 to 319, so these
        // three do not overlap.
        m_watched = Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr);
        m_child = Make(WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, m_watched);
        m_grandchild = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, m_child);
        m_other = Make(WS_POPUP | WS_VISIBLE, 400, 100, 100, 100, nullptr);
        m_indicator = Make(WS_POPUP | WS_VISIBLE, 400, 300, 100, 20, nullptr);
    }

    void TearDown() override
    {
        // The poll has to stop before the library is freed, because the timer's callback is code
        // inside it. Without a running poll the call just returns 0.
        if (m_clear)
            m_clear(m_indicator);
        // The child and the grandchild are not listed, as they are destroyed together with the
        // watched window.
        for (HWND hwnd : {m_indicator, m_other, m_watched})
            DestroyWindow(hwnd);
        testsupport::PumpPendingMessages();
        if (m_library)
            FreeLibrary(m_library);
    }

    HWND Make(DWORD style, int x, int y, int cx, int cy, HWND parent)
    {
        return CreateWindowExW(0, L"LatchkitTestWindow", L"", style, x, y, cx, cy, parent, nullptr,
                               nullptr, nullptr);
    }

    // Moves the pointer and returns the first message the poll posts afterwards (0: none in
    // time).
    UINT PollAfterMovingTo(POINT point)
    {
        // The order matters: the pointer moves first, then the mark is queued behind any older
        // posts. Ticks run on this thread while it pumps, so what is recorded after the mark comes
        // from a look at the new place.
        SetCursorPos(point.x, point.y);
        g_received.marked = false;
        g_received.messages.clear();
        PostMessageW(m_indicator, g_received.mark, 0, 0);
        testsupport::PumpMessagesUntil([] { return !g_received.messages.empty(); },
                                       std::chrono::seconds(5));
        return g_received.messages.empty() ? 0 : g_received.messages.front();
    }

    HMODULE m_library = nullptr;
    latchkit::SetMouseProgressHookProc m_set = nullptr;
    latchkit::ClearMouseProgressHookProc m_clear = nullptr;
    HWND m_watched = nullptr;
    HWND m_child = nullptr;
    HWND m_grandchild = nullptr;
    HWND m_other = nullptr;
    HWND m_indicator = nullptr;
};

TEST_F(MouseProgressHookTest, SettingNeedsTwoWindows)
{
    // A handle that was valid once, to show that the hook asks whether the window exists and not
    // just whether the handle is null.
    HWND dead = Make(WS_POPUP, 0, 0, 10, 10, nullptr);
    DestroyWindow(dead);
    EXPECT_EQ(m_set(nullptr, m_watched), 0);
    EXPECT_EQ(m_set(m_indicator, nullptr), 0);
    EXPECT_EQ(m_set(dead, m_watched), 0);
    EXPECT_EQ(m_set(m_indicator, dead), 0);
    // The refused calls above must not have stored the indicator, or this would return 1.
    EXPECT_EQ(m_clear(m_indicator), 0) << "no poll was started";
}

TEST_F(MouseProgressHookTest, ThePollPostsShowOverTheWatchedWindowsAndTheIndicatorElseHide)
{
    ASSERT_EQ(m_set(m_indicator, m_watched), 1);
    struct Case {
        const char* where;
        POINT point;
        bool show;
    };
    // The table ends on the watched window after two places that hide, so it also shows the change
    // from hide back to show.
    const Case cases[] = {
        {"the watched window", {250, 200}, true},
        {"its child", {115, 115}, true},
        {"a child of its child", {117, 117}, true},
        {"the indicator", {450, 310}, true},
        {"another window of the process", {450, 150}, false},
        {"no window at all", {700, 20}, false},
        {"the watched window again", {120, 240}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(PollAfterMovingTo(c.point), c.show ? g_show : g_hide);
    }
}

TEST_F(MouseProgressHookTest, ClearingWithAnotherWindowLeavesThePollRunning)
{
    ASSERT_EQ(m_set(m_indicator, m_watched), 1);
    EXPECT_EQ(m_clear(nullptr), 0);
    // This window exists but is not the poll's indicator, so the refusal comes from the comparison
    // with the stored state.
    EXPECT_EQ(m_clear(m_other), 0);
    EXPECT_EQ(PollAfterMovingTo({250, 200}), g_show) << "the poll goes on";

    EXPECT_EQ(m_clear(m_indicator), 1);
    // KillTimer fails for a timer that does not exist, which makes it a test of whether the hook
    // removed its own.
    EXPECT_FALSE(KillTimer(m_indicator, latchkit::kPollTimerId)) << "the poll's timer is gone";
    EXPECT_EQ(m_clear(m_indicator), 0) << "cleared once";
}

TEST_F(MouseProgressHookTest, ASecondIndicatorTakesThePollOver)
{
    // Both calls watch the same window and differ in the indicator, so the second has to move the
    // timer from one window to the other.
    ASSERT_EQ(m_set(m_other, m_watched), 1);
    ASSERT_EQ(m_set(m_indicator, m_watched), 1);
    EXPECT_FALSE(KillTimer(m_other, latchkit::kPollTimerId)) << "the first poll stopped";
    // The poll now belongs to the second indicator, so clearing with the first is refused and the
    // poll below still answers.
    EXPECT_EQ(m_clear(m_other), 0);
    EXPECT_EQ(PollAfterMovingTo({250, 200}), g_show);
}

} // namespace
