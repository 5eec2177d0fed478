// Command routing from the frame to the view, the document and back to the frame, and the
// update-command UI of menu items, tool-bar buttons, a tool-bar combo box and status-bar panes.
#include "FrameTestSupport.h"

#include "mfc/CMenuBar.h"

#include "user/TestInput.h"

namespace frame_test {
namespace {

class FrameCommandTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_pFrame = NewSampleFrame();
        ASSERT_NE(m_pFrame, nullptr);
        m_pView = ViewOf(m_pFrame);
        m_pDoc = DocOf(m_pFrame);
        ASSERT_TRUE(m_pView && m_pDoc);
    }

    // Clicks the centre of a rectangle of pWnd's client area.
    static void Click(CWnd* pWnd, CRect rect)
    {
        CPoint pt = rect.CenterPoint();
        pWnd->ClientToScreen(&pt);
        platform::user::InjectMouse(pt, platform::user::MouseAction::LeftDown);
        PumpPending();
        platform::user::InjectMouse(pt, platform::user::MouseAction::LeftUp);
    }

    // Opens the "Test" popup from the menu bar; the hook chooses nCommand and keeps what the
    // popup showed.
    std::vector<platform::user::ShownMenuItem> ChooseFromTestMenu(UINT nCommand)
    {
        std::vector<platform::user::ShownMenuItem> shown;
        platform::user::AnswerPopupMenu(
            [&](const platform::user::ShownDialog& menu) {
                shown = menu.menu;
                return nCommand;
            },
            1);
        CRect rect;
        m_pFrame->GetMenuBar()->GetItemRect(2, &rect);
        Click(m_pFrame->GetMenuBar(), rect);
        PumpUntil([&] { return !shown.empty(); });
        PumpPending();
        return shown;
    }

    static UINT FlagsOf(const std::vector<platform::user::ShownMenuItem>& items, UINT nID)
    {
        for (const auto& item : items) {
            if (item.id == nID)
                return item.flags;
        }
        ADD_FAILURE() << "no item " << nID;
        return 0;
    }

    CRect ToolBarButton(UINT nID)
    {
        CRect rect;
        m_pFrame->m_wndToolBar.GetItemRect(m_pFrame->m_wndToolBar.CommandToIndex(nID), &rect);
        return rect;
    }

    UINT ToolBarStyle(UINT nID)
    {
        return m_pFrame->m_wndToolBar.GetButtonStyle(m_pFrame->m_wndToolBar.CommandToIndex(nID));
    }

    CSampleFrame* m_pFrame = nullptr;
    CSampleView* m_pView = nullptr;
    CSampleDoc* m_pDoc = nullptr;
};

struct RoutingCase {
    UINT nID;
    const char* pszTarget; // "view", "frame", "document" or "none"
};

class FrameRoutingTest : public FrameCommandTest,
                         public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(FrameRoutingTest, CommandReachesTheFirstTargetThatHandlesIt)
{
    const RoutingCase& c = GetParam();
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(c.nID, 0), 0);
    const int nView = m_pView->m_nToggles + m_pView->m_nShared;
    const int nFrame = m_pFrame->m_nFrameCommands + m_pFrame->m_nShared;
    const int nDocument = m_pDoc->m_nCommands;
    const std::string target = c.pszTarget;
    EXPECT_EQ(nView, target == "view" ? 1 : 0);
    EXPECT_EQ(nFrame, target == "frame" ? 1 : 0);
    EXPECT_EQ(nDocument, target == "document" ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(FrameTargets, FrameRoutingTest,
                         ::testing::Values(RoutingCase{ID_TEST_TOGGLE, "view"},
                                           // the view is asked before the frame
                                           RoutingCase{ID_TEST_SHARED, "view"},
                                           RoutingCase{ID_TEST_FRAME, "frame"},
                                           RoutingCase{ID_TEST_DOCUMENT, "document"},
                                           RoutingCase{ID_TEST_UNHANDLED, "none"}));

TEST_F(FrameCommandTest, MenuShowsTheUpdateHandlersStateAndRunsTheViewsCommand)
{
    m_pView->m_bChecked = TRUE;
    const auto shown = ChooseFromTestMenu(ID_TEST_TOGGLE);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(FlagsOf(shown, ID_TEST_TOGGLE) & MF_CHECKED);
    EXPECT_FALSE(FlagsOf(shown, ID_TEST_TOGGLE) & MF_GRAYED);
    // Items whose command has a handler somewhere on the route stay enabled; one without is
    // greyed.
    EXPECT_FALSE(FlagsOf(shown, ID_TEST_FRAME) & MF_GRAYED);
    EXPECT_FALSE(FlagsOf(shown, ID_TEST_DOCUMENT) & MF_GRAYED);
    EXPECT_TRUE(FlagsOf(shown, ID_TEST_UNHANDLED) & MF_GRAYED);
    EXPECT_EQ(m_pView->m_nToggles, 1);
    EXPECT_FALSE(m_pView->m_bChecked);
}

TEST_F(FrameCommandTest, CommandDisabledByItsUpdateHandlerDoesNotRun)
{
    m_pView->m_bEnabled = FALSE;
    const auto shown = ChooseFromTestMenu(ID_TEST_TOGGLE);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(FlagsOf(shown, ID_TEST_TOGGLE) & MF_GRAYED);
    // Neither the menu's choice nor a command sent by other means runs a disabled command.
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_TOGGLE, 0), 0);
    EXPECT_EQ(m_pView->m_nToggles, 0);
}

TEST_F(FrameCommandTest, ToolBarButtonsFollowTheUpdateHandlersAndRunTheViewsCommand)
{
    m_pView->m_bChecked = TRUE;
    IdleUpdate(m_pFrame);
    EXPECT_TRUE(ToolBarStyle(ID_TEST_TOGGLE) & TBBS_CHECKED);
    EXPECT_FALSE(ToolBarStyle(ID_TEST_TOGGLE) & TBBS_DISABLED);
    EXPECT_FALSE(ToolBarStyle(ID_TEST_FRAME) & TBBS_DISABLED);
    EXPECT_FALSE(ToolBarStyle(ID_TEST_DOCUMENT) & TBBS_DISABLED);
    EXPECT_TRUE(ToolBarStyle(ID_TEST_UNHANDLED) & TBBS_DISABLED);

    Click(&m_pFrame->m_wndToolBar, ToolBarButton(ID_TEST_TOGGLE));
    ASSERT_TRUE(PumpUntil([&] { return m_pView->m_nToggles == 1; }));
    IdleUpdate(m_pFrame);
    EXPECT_FALSE(ToolBarStyle(ID_TEST_TOGGLE) & TBBS_CHECKED);

    // Disabled by its handler: the button shows it and a click does nothing.
    m_pView->m_bEnabled = FALSE;
    IdleUpdate(m_pFrame);
    EXPECT_TRUE(ToolBarStyle(ID_TEST_TOGGLE) & TBBS_DISABLED);
    Click(&m_pFrame->m_wndToolBar, ToolBarButton(ID_TEST_TOGGLE));
    PumpPending();
    EXPECT_EQ(m_pView->m_nToggles, 1);
}

// The idle update has not run since the command's state changed: a press follows the state the
// command has now, whichever way the button last showed it.
TEST_F(FrameCommandTest, PressOnAButtonShownOutOfDateFollowsTheCommandsPresentState)
{
    struct Case {
        BOOL bShownEnabled;
        BOOL bEnabledNow;
    };
    for (const Case& c : {Case{FALSE, TRUE}, Case{TRUE, FALSE}}) {
        SCOPED_TRACE(c.bShownEnabled ? "shown enabled, now disabled"
                                     : "shown disabled, now enabled");
        m_pView->m_bEnabled = c.bShownEnabled;
        IdleUpdate(m_pFrame);
        ASSERT_EQ((ToolBarStyle(ID_TEST_TOGGLE) & TBBS_DISABLED) == 0, c.bShownEnabled != FALSE);
        m_pView->m_bEnabled = c.bEnabledNow;
        const int nBefore = m_pView->m_nToggles;

        Click(&m_pFrame->m_wndToolBar, ToolBarButton(ID_TEST_TOGGLE));
        PumpPending();

        EXPECT_EQ(m_pView->m_nToggles, nBefore + (c.bEnabledNow ? 1 : 0));
        EXPECT_EQ((ToolBarStyle(ID_TEST_TOGGLE) & TBBS_DISABLED) == 0, c.bEnabledNow != FALSE);
        EXPECT_FALSE(ToolBarStyle(ID_TEST_TOGGLE) & TBBS_PRESSED);
    }
}

// The help texts of the buttons: the status text before "\n" of the command string in the
// message pane while the pointer is over a button, the tip after it in the bar's tooltip once
// the pointer rests there; a button without a tip shows none, and leaving the bar brings the
// idle message back.
TEST_F(FrameCommandTest, AHoveredButtonShowsItsTipAndItsStatusText)
{
    struct Case {
        UINT nID;
        const wchar_t* pszStatus;
        const wchar_t* pszTip; // null: no tip
    };
    const Case cases[] = {
        {ID_TEST_TOGGLE, L"Toggles the sample", L"Toggle"},
        {ID_TEST_FRAME, L"Counts a frame command", L"Frame"},
        {ID_TEST_DOCUMENT, L"Runs the document's command", nullptr},
    };
    CToolBar& bar = m_pFrame->m_wndToolBar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nID);
        CPoint pt = ToolBarButton(c.nID).CenterPoint();
        bar.ClientToScreen(&pt);
        platform::user::InjectMouse(pt, platform::user::MouseAction::Move);
        EXPECT_TRUE(PumpUntil(
            [&] { return m_pFrame->m_wndStatusBar.GetPaneText(0) == CString(c.pszStatus); }));
        ASSERT_NE(bar.GetToolTips(), nullptr);
        HWND hTip = bar.GetToolTips()->m_hWnd;
        TTTOOLINFOW current{};
        current.cbSize = sizeof(current);
        const auto shown = [&] {
            return ::SendMessageW(hTip, TTM_GETCURRENTTOOLW, 0,
                                  reinterpret_cast<LPARAM>(&current)) != 0;
        };
        if (!c.pszTip) {
            PumpPending();
            EXPECT_FALSE(shown());
            continue;
        }
        ASSERT_TRUE(PumpUntil(shown));
        CString strTip;
        bar.GetToolTips()->GetText(strTip, &bar, current.uId);
        EXPECT_EQ(strTip, CString(c.pszTip));
    }
    CPoint outside = testsupport::RectInFrame(m_pFrame, m_pView).CenterPoint();
    m_pFrame->ClientToScreen(&outside);
    platform::user::InjectMouse(outside, platform::user::MouseAction::Move);
    EXPECT_TRUE(
        PumpUntil([&] { return m_pFrame->m_wndStatusBar.GetPaneText(0) == CString(L"Ready"); }));
}

TEST_F(FrameCommandTest, ButtonOfAnotherTargetRoutesThere)
{
    Click(&m_pFrame->m_wndToolBar, ToolBarButton(ID_TEST_DOCUMENT));
    ASSERT_TRUE(PumpUntil([&] { return m_pDoc->m_nCommands == 1; }));
    Click(&m_pFrame->m_wndToolBar, ToolBarButton(ID_TEST_SHARED));
    ASSERT_TRUE(PumpUntil([&] { return m_pView->m_nShared == 1; }));
    EXPECT_EQ(m_pFrame->m_nShared, 0);
}

TEST_F(FrameCommandTest, AcceleratorRunsTheCommand)
{
    m_pView->SetFocus();
    // Each key is taken before the next one comes, as a user types.
    platform::user::InjectKey(VK_CONTROL, true);
    PumpPending();
    platform::user::InjectKey('T', true, L'\x14');
    EXPECT_TRUE(PumpUntil([&] { return m_pView->m_nToggles == 1; }));
    platform::user::InjectKey('T', false);
    platform::user::InjectKey(VK_CONTROL, false);
    PumpPending();
    EXPECT_EQ(m_pView->m_nToggles, 1);
}

TEST_F(FrameCommandTest, ComboBoxOnToolBarTalksToTheFrame)
{
    // Its notifications go through the tool bar to the frame's handler.
    m_pFrame->m_wndComboBar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_COMBO, CBN_SELCHANGE),
                                        reinterpret_cast<LPARAM>(m_pFrame->m_wndCombo.m_hWnd));
    EXPECT_EQ(m_pFrame->m_nComboChanges, 1);
    // Its update handler enables and disables it with the bar's buttons.
    m_pFrame->m_bComboEnabled = FALSE;
    IdleUpdate(m_pFrame);
    EXPECT_FALSE(m_pFrame->m_wndCombo.IsWindowEnabled());
    m_pFrame->m_bComboEnabled = TRUE;
    IdleUpdate(m_pFrame);
    EXPECT_TRUE(m_pFrame->m_wndCombo.IsWindowEnabled());
}

TEST_F(FrameCommandTest, DropDownArrowNotifiesTheFrameWithTheButton)
{
    CToolBar& bar = m_pFrame->m_wndComboBar;
    const int nIndex = bar.CommandToIndex(ID_TEST_DROPDOWN);
    CRect rectButton;
    bar.GetItemRect(nIndex, &rectButton);
    CRect rectArrow(rectButton.right - 4, rectButton.top, rectButton.right - 3, rectButton.bottom);
    Click(&bar, rectArrow);
    ASSERT_TRUE(PumpUntil([&] { return m_pFrame->m_dropDowns.size() == 1; }));
    EXPECT_EQ(m_pFrame->m_dropDowns[0].iItem, static_cast<int>(ID_TEST_DROPDOWN));
    EXPECT_EQ(m_pFrame->m_dropDowns[0].hdr.code, TBN_DROPDOWN);
    EXPECT_EQ(CRect(m_pFrame->m_dropDowns[0].rcButton), rectButton);

    EXPECT_EQ(m_pFrame->m_nDropDownCommands, 0);

    // The image part is the button itself: its command, no drop-down.
    CRect rectImage(rectButton.left + 2, rectButton.top, rectButton.left + 3, rectButton.bottom);
    Click(&bar, rectImage);
    PumpPending();
    EXPECT_EQ(m_pFrame->m_dropDowns.size(), 1u);
    EXPECT_EQ(m_pFrame->m_nDropDownCommands, 1);
}

TEST_F(FrameCommandTest, StatusBarPanesFollowTheirUpdateHandlers)
{
    CStatusBar& bar = m_pFrame->m_wndStatusBar;
    PumpPending();
    EXPECT_EQ(bar.GetPaneText(0), CString(L"Ready")); // the idle message
    EXPECT_EQ(bar.GetPaneText(1), CString(L"CAP"));

    // A pane of the status bar's own command shows its check as the raised style; the key
    // indicators are disabled while their keys are off.
    bar.SetPaneInfo(2, ID_VIEW_STATUS_BAR, SBPS_NORMAL, 40);
    IdleUpdate(m_pFrame);
    EXPECT_TRUE(bar.GetPaneStyle(2) & SBPS_POPOUT);
    EXPECT_FALSE(bar.GetPaneStyle(2) & SBPS_DISABLED);
    const bool bCapsOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
    EXPECT_EQ((bar.GetPaneStyle(1) & SBPS_DISABLED) != 0, !bCapsOn);

    m_pFrame->SetMessageText(L"Working");
    EXPECT_EQ(bar.GetPaneText(0), CString(L"Working"));
    m_pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(bar.GetPaneText(0), CString(L"Ready"));
}

} // namespace
} // namespace frame_test
