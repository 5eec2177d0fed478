// Trackbars, progress bars, up-down controls and scroll bars: ranges, clamping, wrapping and
// the scroll notifications.
#include "ControlTestSupport.h"

using namespace controltest;

namespace {

// Drives trackbars, progress bars, up-down controls and scroll bars through window messages and
// scroll calls, then checks what they answer and what the parent heard. The fixtures derive from
// ControlTest, which clears the shared recorder and makes a new parent for each test, so note
// counts start from zero. Keys are sent straight to a control with SendMessageW, and the resulting
// notifications are read back from Parent() in arrival order without pumping messages.
class TrackbarTest : public ControlTest {};

struct PosCase {
    int low, high, set, expected;
};

TEST_F(TrackbarTest, PositionIsClampedToTheRange)
{
    HWND slider =
        MakeControl(TRACKBAR_CLASSW, L"", TBS_HORZ | TBS_NOTICKS, 50, m_parent, 10, 10, 200, 30);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0), 100);
    // The rows run on one slider, so each starts from the range and position the row before left.
    // The last has a single legal value: setting 9 in 5..5 gives 5.
    const PosCase cases[] = {
        {-255, 255, -300, -255}, {-255, 255, 300, 255}, {1, 15384, 9000, 9000},
        {1, 10, 0, 1},           {5, 5, 9, 5},
    };
    for (const PosCase& c : cases) {
        SendMessageW(slider, TBM_SETRANGEMIN, FALSE, c.low);
        SendMessageW(slider, TBM_SETRANGEMAX, TRUE, c.high);
        SendMessageW(slider, TBM_SETPOS, TRUE, c.set);
        EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), c.expected)
            << c.low << ".." << c.high << " set " << c.set;
    }
    // The minimum travels in the low word, where -20 becomes 0xFFEC; it must be sign-extended when
    // unpacked, or it would read back as 65516.
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELONG(static_cast<WORD>(-20), 460));
    EXPECT_EQ(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), -20)
        << "TBM_SETRANGE takes signed halves";
    SendMessageW(slider, TBM_SETPOS, TRUE, 300);
    SendMessageW(slider, TBM_SETRANGEMAX, TRUE, 100);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 100)
        << "a smaller range pulls the position in";
    EXPECT_TRUE(Parent().Notes().empty()) << "setting the position does not notify";
}

TEST_F(TrackbarTest, KeysMoveAndReportToTheParent)
{
    HWND slider = MakeControl(TRACKBAR_CLASSW, L"", TBS_HORZ, 51, m_parent, 10, 10, 200, 30);
    HWND vertical = MakeControl(TRACKBAR_CLASSW, L"", TBS_VERT, 52, m_parent, 250, 10, 30, 200);
    // The line size stays at its default of 1, so Right moves 0 to 1 and Page Down adds 10, giving
    // the 11 checked below.
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 10);
    SendMessageW(slider, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageW(slider, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageW(slider, WM_KEYUP, VK_NEXT, 0);
    SendMessageW(vertical, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(SendMessageW(slider, TBM_GETPOS, 0, 0), 11);
    auto& notes = Parent().Notes();
    // Only Page Down is followed by a key-up, so there is one TB_ENDTRACK: three notes from the
    // slider and one from the vertical bar.
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[0].message, static_cast<UINT>(WM_HSCROLL));
    EXPECT_EQ(notes[0].code, static_cast<UINT>(TB_LINEDOWN));
    EXPECT_EQ(notes[0].from, slider);
    EXPECT_EQ(notes[1].code, static_cast<UINT>(TB_PAGEDOWN));
    EXPECT_EQ(notes[2].code, static_cast<UINT>(TB_ENDTRACK));
    EXPECT_EQ(notes[3].message, static_cast<UINT>(WM_VSCROLL));
    EXPECT_EQ(notes[3].code, static_cast<UINT>(TB_BOTTOM));
    SendMessageW(slider, TBM_SETPOSNOTIFY, 0, 42);
    EXPECT_EQ(Parent().Notes().back().code, static_cast<UINT>(TB_THUMBPOSITION));
    EXPECT_EQ(Parent().Notes().back().position, 42);
}

class ProgressTest : public ControlTest {};

TEST_F(ProgressTest, RangeStepAndWrap)
{
    HWND bar = MakeControl(PROGRESS_CLASSW, L"", 0, 60, m_parent, 10, 10, 200, 20);
    // The reply is the previous range, here the default 0..100, with the minimum in the low word.
    EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 3)), MAKELRESULT(0, 100));
    EXPECT_EQ(SendMessageW(bar, PBM_SETSTEP, 1, 0), 10);
    for (int expected : {1, 2, 3}) {
        SendMessageW(bar, PBM_STEPIT, 0, 0);
        EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), expected);
    }
    EXPECT_EQ(SendMessageW(bar, PBM_STEPIT, 0, 0), 3) << "returns the old position";
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 0) << "past the maximum it starts over";
    // PBM_SETPOS clamps where PBM_STEPIT wraps: 99 becomes 3, while the reply is the old position
    // 0.
    EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 99, 0), 0);
    EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
    PBRANGE range{};
    // With TRUE the reply is the low limit; both limits are also written to the structure.
    EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 0);
    EXPECT_EQ(range.iHigh, 3);
}

class UpDownTest : public ControlTest {
protected:
    void Make(DWORD style)
    {
        // The edit must be created before the up-down control, because UDS_AUTOBUDDY picks the
        // preceding window in z-order as buddy.
        m_edit = MakeControl(WC_EDITW, L"", ES_NUMBER, 1024, m_parent, 10, 10, 80, 22);
        m_spin = MakeControl(UPDOWN_CLASSW, L"", style | UDS_AUTOBUDDY | UDS_SETBUDDYINT, 1025,
                             m_parent, 90, 10, 16, 22);
    }
    void Step(WPARAM key) { SendMessageW(m_spin, WM_KEYDOWN, key, 0); }

    HWND m_edit = nullptr;
    HWND m_spin = nullptr;
};

TEST_F(UpDownTest, DefaultRangeRunsDownwardsAndBuddyIsThePreviousControl)
{
    Make(UDS_ARROWKEYS);
    EXPECT_EQ(SendMessageW(m_spin, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(m_edit));
    // The low word holds the upper value and the high word the lower one, so this is lower 100,
    // upper 0.
    EXPECT_EQ(SendMessageW(m_spin, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
    SendMessageW(m_spin, UDM_SETPOS, 0, MAKELPARAM(50, 0));
    EXPECT_EQ(TextOf(m_edit), L"50");
    Step(VK_UP);
    EXPECT_EQ(LOWORD(SendMessageW(m_spin, UDM_GETPOS, 0, 0)), 49)
        << "up moves towards the upper value 0";
}

TEST_F(UpDownTest, WrapsFromTheTopToTheBottom)
{
    Make(UDS_ARROWKEYS | UDS_WRAP | UDS_ALIGNRIGHT);
    // Upper 10, lower 1. The three steps go 9 to 10, wrap 10 to 1, then wrap back from 1 to 10.
    SendMessageW(m_spin, UDM_SETRANGE, 0, MAKELONG(10, 1));
    SendMessageW(m_spin, UDM_SETPOS, 0, MAKELPARAM(9, 0));
    Step(VK_UP);
    EXPECT_EQ(TextOf(m_edit), L"10");
    Step(VK_UP);
    EXPECT_EQ(TextOf(m_edit), L"1");
    Step(VK_DOWN);
    EXPECT_EQ(TextOf(m_edit), L"10");
    auto deltas = Parent().Of(WM_NOTIFY, UDN_DELTAPOS);
    ASSERT_EQ(deltas.size(), 3u);
    // UDN_DELTAPOS is sent before the change, so iPos is still 9, whereas the WM_VSCROLL notes
    // carry the position after the step.
    EXPECT_EQ(deltas[0].iPos, 9);
    EXPECT_EQ(deltas[0].iDelta, 1);
    auto scrolls = Parent().Of(WM_VSCROLL, SB_THUMBPOSITION);
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(scrolls[1].position, 1);
    EXPECT_EQ(scrolls[1].from, m_spin);
}

TEST_F(UpDownTest, ClampsWithoutWrapReadsTheBuddyAndHonoursARefusal)
{
    Make(UDS_ARROWKEYS);
    SendMessageW(m_spin, UDM_SETRANGE32, 0, 2000);
    // Changing the buddy's text sends no position to the control; the step has to parse it. 1,999
    // goes to 2,000, and the second step stays at the upper limit.
    SetWindowTextW(m_edit, L"1,999");
    Step(VK_UP);
    Step(VK_UP);
    EXPECT_EQ(TextOf(m_edit), L"2,000") << "the typed number is the start, thousands grouped";
    SetWindowTextW(m_edit, L"abc");
    BOOL error = FALSE;
    // Text that is no number sets the error flag and leaves the last valid position, 2000, as the
    // reply.
    EXPECT_EQ(SendMessageW(m_spin, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), 2000);
    EXPECT_TRUE(error);
    EXPECT_NE(HIWORD(SendMessageW(m_spin, UDM_GETPOS, 0, 0)), 0);

    // A nonzero answer to UDN_DELTAPOS cancels the step, so the position stays at 100 instead of
    // dropping to 99.
    Parent().refuse = [](UINT code, LPARAM) -> LRESULT { return code == UDN_DELTAPOS ? 1 : 0; };
    SendMessageW(m_spin, UDM_SETPOS32, 0, 100);
    Step(VK_DOWN);
    EXPECT_EQ(SendMessageW(m_spin, UDM_GETPOS32, 0, 0), 100);
    EXPECT_EQ(Parent().Of(WM_VSCROLL, SB_THUMBPOSITION).back().position, 100)
        << "reported even when refused";
}

class ScrollTest : public ControlTest {};

// One SetScrollInfo call and the complete state expected after it, including fields its mask
// leaves out.
struct InfoCase {
    SCROLLINFO set;
    int min, max;
    UINT page;
    int pos;
};

TEST_F(ScrollTest, ScrollInfoFollowsTheWindowsRules)
{
    HWND bar = MakeControl(WC_SCROLLBARW, L"", SBS_HORZ, 70, m_parent, 10, 10, 200, 17);
    SCROLLINFO empty{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    GetScrollInfo(bar, SB_CTL, &empty);
    EXPECT_EQ(empty.nMax, 0) << "a scroll bar control starts with an empty range";
    // Order matters, as each row changes the state left by the last. The highest position is max -
    // page + 1: 99 - 10 + 1 = 90 caps 95. Page 500 is cut to the 100 values in the range, leaving
    // only position 0. A minimum above the maximum collapses the range to 0..0.
    const InfoCase cases[] = {
        {{sizeof(SCROLLINFO), SIF_ALL, 0, 99, 10, 50, 0}, 0, 99, 10, 50},
        {{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 95, 0}, 0, 99, 10, 90},
        {{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 500, 0, 0}, 0, 99, 100, 0},
        {{sizeof(SCROLLINFO), SIF_RANGE | SIF_POS, 20, 10, 0, 5, 0}, 0, 0, 1, 0},
    };
    for (const InfoCase& c : cases) {
        int pos = SetScrollInfo(bar, SB_CTL, &c.set, TRUE);
        SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(bar, SB_CTL, &got));
        EXPECT_EQ(got.nMin, c.min);
        EXPECT_EQ(got.nMax, c.max);
        EXPECT_EQ(got.nPage, c.page);
        EXPECT_EQ(got.nPos, c.pos);
        // SetScrollInfo returns the position after clamping, not the one requested.
        EXPECT_EQ(pos, c.pos);
    }
}

TEST_F(ScrollTest, WindowBarHidesWhenNothingIsLeftToScroll)
{
    HWND view = CreateWindowExW(0, WC_STATICW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                                0, 0, 200, 150, m_parent, nullptr, nullptr, nullptr);
    RECT before{};
    GetClientRect(view, &before);
    // A page of 200 covers all 100 values, so the vertical bar is removed and its style bit
    // cleared.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 200, 0, 0};
    SetScrollInfo(view, SB_VERT, &info, TRUE);
    EXPECT_FALSE(GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL);
    RECT after{};
    GetClientRect(view, &after);
    EXPECT_GT(after.right, before.right) << "the client area takes the bar's place";
    // The range is sent again unchanged; a page of 20 leaves something to scroll, which brings the
    // bar back.
    info.nPage = 20;
    SetScrollInfo(view, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL);
    // The reply is the previous position. 500 is then clamped to 99 - 20 + 1 = 80.
    EXPECT_EQ(SetScrollPos(view, SB_VERT, 500, TRUE), 0);
    EXPECT_EQ(GetScrollPos(view, SB_VERT), 80);
    // A page of 50 exceeds the 11 values of 0..10, which would hide the bar without this flag.
    info =
        SCROLLINFO{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL, 0, 10, 50, 0, 0};
    SetScrollInfo(view, SB_HORZ, &info, TRUE);
    EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_HSCROLL)
        << "SIF_DISABLENOSCROLL keeps the bar";
}

} // namespace
