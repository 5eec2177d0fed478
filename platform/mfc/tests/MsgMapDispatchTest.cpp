// Message-map dispatch: handlers get the message's parameters unpacked as their signature
// names them, derived entries come before base ones, command ranges and _EX entries route as
// the class library does, and Default passes the message on.
#include "WndTestSupport.h"

#include <string>
#include <vector>

namespace mfc_test {
namespace {

// Sends messages to a window and compares the text its handlers log with the expected lines, which
// fixes how a message map picks a handler and unpacks wParam and lParam. CLogWnd derives from
// CBaseLogWnd and both append to one log, so a line shows which level ran. The fixture clears the
// log after creating the window, because creation itself sends messages that the handlers record.
// Sent messages are handled before SendMessage returns; only the timer test has to pump. Cases
// with fixed parameters are table rows, and the rest have their own tests.
constexpr UINT kPrivateMessage = WM_APP + 5;
constexpr UINT kRangeFirst = 2001;
constexpr UINT kRangeLast = 2010;
constexpr UINT kBaseCommand = 3001;
constexpr UINT kExCommand = 3002;

// The number is assigned at run time, so it cannot be a constant in the map; ON_REGISTERED_MESSAGE
// takes this variable instead.
const UINT g_registeredMessage = ::RegisterWindowMessageW(L"MfcWndTest.Registered");

// Joins the name and values with single spaces: "OnMove" with -10 and 20 gives "OnMove -10 20".
// Braces forbid narrowing, so callers cast pointer-sized unsigned values such as a timer id to
// long long themselves.
std::string Line(const char* name, std::initializer_list<long long> values)
{
    std::string line = name;
    for (long long value : values) {
        line += ' ';
        line += std::to_string(value);
    }
    return line;
}

// The base class handles WM_LBUTTONDOWN and WM_RBUTTONDOWN and two commands.
class CBaseLogWnd : public CWnd {
public:
    std::vector<std::string> m_log;
    // The answer CLogWnd::OnExCommand returns, which decides whether the command counts as
    // handled.
    BOOL m_bExHandles = FALSE;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_log.push_back(Line("Base::OnLButtonDown", {nFlags, point.x, point.y}));
    }
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point)
    {
        m_log.push_back(Line("Base::OnRButtonDown", {nFlags, point.x, point.y}));
    }
    afx_msg void OnBaseCommand() { m_log.push_back("Base::OnBaseCommand"); }
    // Mapped to the same command as the derived OnExCommand, so its line would appear in the log
    // if routing ever fell through to the base entry.
    afx_msg void OnExFallback() { m_log.push_back("Base::OnExFallback"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseLogWnd, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_COMMAND(kBaseCommand, &CBaseLogWnd::OnBaseCommand)
ON_COMMAND(kExCommand, &CBaseLogWnd::OnExFallback)
END_MESSAGE_MAP()

class CLogWnd : public CBaseLogWnd {
public:
    // Keeps what Default returned, because SetWindowText does not hand the message result back to
    // the test.
    LRESULT m_lastSetTextResult = 0;

protected:
    // Logs without the "Base::" prefix, which is how the expected lines tell the two levels apart.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point)
    {
        m_log.push_back(Line("OnLButtonDown", {nFlags, point.x, point.y}));
    }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point)
    {
        m_log.push_back(Line("OnMouseMove", {nFlags, point.x, point.y}));
    }
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
    {
        m_log.push_back(Line("OnMouseWheel", {nFlags, zDelta, pt.x, pt.y}));
        return TRUE;
    }
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        m_log.push_back(Line("OnSize", {nType, cx, cy}));
    }
    afx_msg void OnMove(int x, int y) { m_log.push_back(Line("OnMove", {x, y})); }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        m_log.push_back(Line("OnKeyDown", {nChar, nRepCnt, nFlags}));
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        m_log.push_back(Line("OnTimer", {static_cast<long long>(nIDEvent)}));
    }
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos)
    {
        // Logs 1 only if the handle was mapped back to this very object and not to some other
        // wrapper for the same window.
        m_log.push_back(Line("OnContextMenu", {pWnd == this, pos.x, pos.y}));
    }
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus)
    {
        m_log.push_back(Line("OnShowWindow", {bShow, nStatus}));
    }
    afx_msg LRESULT OnPrivate(WPARAM wParam, LPARAM lParam)
    {
        m_log.push_back(Line("OnPrivate", {static_cast<long long>(wParam), lParam}));
        // Returns a value computed from both parameters, so the test can see the result reach the
        // sender: 11 + 22 gives 33.
        return static_cast<LRESULT>(wParam) + lParam;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM /*lParam*/)
    {
        m_log.push_back(Line("OnRegistered", {static_cast<long long>(wParam)}));
        return 1;
    }
    afx_msg LRESULT OnSetText(WPARAM /*wParam*/, LPARAM /*lParam*/)
    {
        m_log.push_back("OnSetText");
        // Default takes no arguments: it passes on the message now being handled with its original
        // parameters, so it only makes sense inside a handler.
        m_lastSetTextResult = Default();
        return m_lastSetTextResult;
    }
    afx_msg void OnRange(UINT nID) { m_log.push_back(Line("OnRange", {nID})); }
    afx_msg BOOL OnExCommand(UINT nID)
    {
        m_log.push_back(Line("OnExCommand", {nID}));
        return m_bExHandles;
    }
    DECLARE_MESSAGE_MAP()
};

// The search starts in this map and goes on to CBaseLogWnd's only when nothing here matches.
BEGIN_MESSAGE_MAP(CLogWnd, CBaseLogWnd)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_MOUSEWHEEL()
ON_WM_SIZE()
ON_WM_MOVE()
ON_WM_KEYDOWN()
ON_WM_TIMER()
ON_WM_CONTEXTMENU()
ON_WM_SHOWWINDOW()
ON_MESSAGE(kPrivateMessage, &CLogWnd::OnPrivate)
ON_REGISTERED_MESSAGE(g_registeredMessage, &CLogWnd::OnRegistered)
ON_MESSAGE(WM_SETTEXT, &CLogWnd::OnSetText)
ON_COMMAND_RANGE(kRangeFirst, kRangeLast, &CLogWnd::OnRange)
ON_COMMAND_EX(kExCommand, &CLogWnd::OnExCommand)
END_MESSAGE_MAP()

class MsgMapTest : public WndTest {
protected:
    void SetUp() override
    {
        WndTest::SetUp();
        ASSERT_TRUE(CreateTopLevel(m_wnd));
        m_wnd.m_log.clear();
    }
    void TearDown() override
    {
        // The window goes while m_wnd is still a complete object, and before the base fixture is
        // torn down.
        m_wnd.DestroyWindow();
        WndTest::TearDown();
    }

    CLogWnd m_wnd;
};

// One message with its raw parameters, the exact log line expected and the result the sender must
// get.
struct DispatchCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    const char* expected;
    LRESULT result;
};

class MsgMapUnpackTest : public MsgMapTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(MsgMapUnpackTest, HandlerGetsUnpackedArguments)
{
    const DispatchCase& c = GetParam();
    const LRESULT result = m_wnd.SendMessage(c.message, c.wParam, c.lParam);
    // Exactly one line also proves that no second handler ran. It is an assertion because the next
    // check indexes the log.
    ASSERT_EQ(m_wnd.m_log.size(), 1u);
    EXPECT_EQ(m_wnd.m_log[0], c.expected);
    EXPECT_EQ(result, c.result);
}

// Flags are logged as numbers: MK_LBUTTON | MK_SHIFT is 1 + 4 = 5, and 0x401E is 16414. Read as
// signed, the width 40000 would come out as -25536. "RangeLast" has 1 in the high word, the code
// for an accelerator, and must match just as a menu's 0 does. Handled commands return 1.
const DispatchCase kDispatchCases[] = {
    // Client points are signed 16-bit halves.
    {"MouseMove", WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 7), "OnMouseMove 5 -5 7", 0},
    {"MouseMoveNegativeY", WM_MOUSEMOVE, 0, MAKELPARAM(300, -2), "OnMouseMove 0 300 -2", 0},
    // The derived entry wins over the base one for the same message.
    {"DerivedBeforeBase", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), "OnLButtonDown 1 10 20",
     0},
    // A message only the base maps still reaches the base handler.
    {"BaseEntry", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 4), "Base::OnRButtonDown 2 3 4", 0},
    // Sizes are unsigned 16-bit halves.
    {"Size", WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), "OnSize 2 640 480", 0},
    {"SizeAbove32767", WM_SIZE, SIZE_RESTORED, MAKELPARAM(40000, 20), "OnSize 0 40000 20", 0},
    {"Move", WM_MOVE, 0, MAKELPARAM(-10, 20), "OnMove -10 20", 0},
    // Wheel: key flags and signed delta from wParam, screen point from lParam; BOOL result.
    {"MouseWheel", WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), MAKELPARAM(100, 200),
     "OnMouseWheel 8 -120 100 200", 1},
    // Keys: repeat count in the low word of lParam, the flags in the high word.
    {"KeyDown", WM_KEYDOWN, 'A', MAKELPARAM(3, 0x401E), "OnKeyDown 65 3 16414", 0},
    {"ShowWindow", WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "OnShowWindow 1 3", 0},
    {"Private", kPrivateMessage, 11, 22, "OnPrivate 11 22", 33},
    // Command ranges pass the id, both ends included.
    {"RangeFirst", WM_COMMAND, MAKEWPARAM(kRangeFirst, 0), 0, "OnRange 2001", 1},
    {"RangeLast", WM_COMMAND, MAKEWPARAM(kRangeLast, 1), 0, "OnRange 2010", 1},
    // A command of the base map.
    {"BaseCommand", WM_COMMAND, MAKEWPARAM(kBaseCommand, 0), 0, "Base::OnBaseCommand", 1},
};

INSTANTIATE_TEST_SUITE_P(Messages, MsgMapUnpackTest, ::testing::ValuesIn(kDispatchCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MsgMapTest, ContextMenuNamesWindowAndScreenPoint)
{
    // The window handle is known only at run time, so this case cannot be a table row.
    m_wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_wnd.m_hWnd), MAKELPARAM(300, 400));
    ASSERT_EQ(m_wnd.m_log.size(), 1u);
    EXPECT_EQ(m_wnd.m_log[0], "OnContextMenu 1 300 400");
}

TEST_F(MsgMapTest, RegisteredMessageFindsItsEntry)
{
    // Registered messages are numbered from 0xC000 up, and a failed registration returns 0, so
    // this also catches failure.
    ASSERT_GE(g_registeredMessage, 0xC000u);
    EXPECT_EQ(m_wnd.SendMessage(g_registeredMessage, 9, 0), 1);
    ASSERT_EQ(m_wnd.m_log.size(), 1u);
    EXPECT_EQ(m_wnd.m_log[0], "OnRegistered 9");
}

TEST_F(MsgMapTest, CommandOutsideRangeIsNotHandled)
{
    // 2011 and 2000 lie just outside the range on either side; both must return 0 and log nothing.
    EXPECT_EQ(m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kRangeLast + 1, 0), 0), 0);
    EXPECT_EQ(m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kRangeFirst - 1, 0), 0), 0);
    EXPECT_TRUE(m_wnd.m_log.empty());
}

TEST_F(MsgMapTest, CommandExResultIsTheRoutingResult)
{
    // The derived ON_COMMAND_EX entry is found first and its answer is the object's answer:
    // declining lets routing go on to the next command target, not to the base class's entry.
    m_wnd.m_bExHandles = FALSE;
    EXPECT_EQ(m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kExCommand, 0), 0), 0);
    m_wnd.m_bExHandles = TRUE;
    EXPECT_EQ(m_wnd.SendMessage(WM_COMMAND, MAKEWPARAM(kExCommand, 0), 0), 1);
    // Both sends log only the derived handler: even after it declined, "Base::OnExFallback" does
    // not appear.
    EXPECT_EQ(m_wnd.m_log, (std::vector<std::string>{"OnExCommand 3002", "OnExCommand 3002"}));
}

TEST_F(MsgMapTest, TimerDeliversItsId)
{
    ASSERT_EQ(m_wnd.SetTimer(7, 10), 7u);
    // A timer message arrives through the queue, so messages are pumped until something is logged.
    // More than one tick may come in, which is why only the first line is checked.
    EXPECT_TRUE(PumpUntil([&] { return !m_wnd.m_log.empty(); }));
    m_wnd.KillTimer(7);
    ASSERT_FALSE(m_wnd.m_log.empty());
    EXPECT_EQ(m_wnd.m_log[0], "OnTimer 7");
}

TEST_F(MsgMapTest, DefaultPassesTheCurrentMessageOn)
{
    // Setting the text sends WM_SETTEXT, so the handler runs first. The new text can be read back
    // below only because Default passed the message on.
    m_wnd.SetWindowText(L"changed");
    ASSERT_EQ(m_wnd.m_log, std::vector<std::string>{"OnSetText"});
    EXPECT_EQ(m_wnd.m_lastSetTextResult, TRUE);
    CString strText;
    m_wnd.GetWindowText(strText);
    EXPECT_EQ(strText, L"changed");
}

} // namespace
} // namespace mfc_test
