// Docking, floating and hiding the frame's control bars, by calls and by dragging.
#include "FrameTestSupport.h"

#include "mfc/CDockBar.h"

#include "user/TestInput.h"

namespace frame_test {
namespace {

class FrameDockingTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_pFrame = NewSampleFrame();
        ASSERT_NE(m_pFrame, nullptr);
    }

    CRect ViewRect() { return RectInFrame(m_pFrame, m_pFrame->GetActiveView()); }

    static UINT DockBarIdOf(const CControlBar& bar)
    {
        return bar.m_pDockBar ? static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()) : 0;
    }

    // Drags the bar by its gripper (its top-left inner corner) to a screen point.
    static void DragBar(CControlBar& bar, CPoint ptTo)
    {
        CPoint ptFrom(4, 4);
        if (bar.GetBarStyle() & CBRS_ORIENT_HORZ)
            ptFrom = CPoint(bar.GetBorders().left + 4, 6);
        bar.ClientToScreen(&ptFrom);
        using platform::user::InjectMouse;
        using platform::user::MouseAction;
        // Each event is taken before the next comes, so the capture the press sets steers the
        // others.
        InjectMouse(ptFrom, MouseAction::LeftDown);
        PumpPending();
        InjectMouse(CPoint((ptFrom.x + ptTo.x) / 2, (ptFrom.y + ptTo.y) / 2), MouseAction::Move);
        PumpPending();
        InjectMouse(ptTo, MouseAction::Move);
        PumpPending();
        InjectMouse(ptTo, MouseAction::LeftUp);
        PumpPending();
    }

    CSampleFrame* m_pFrame = nullptr;
};

TEST_F(FrameDockingTest, BarDockedAtAnotherBarsPlaceJoinsItsRow)
{
    CToolBar& first = m_pFrame->m_wndToolBar;
    CToolBar& second = m_pFrame->m_wndComboBar;
    CDockBar* pTop = m_pFrame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(pTop->GetRowCount(), 2);
    const int nTwoRows = RectInFrame(m_pFrame, pTop).Height();

    // At the first bar's place moved by one pixel: the same row, right after it.
    CRect rect;
    first.GetWindowRect(&rect);
    rect.OffsetRect(1, 1);
    m_pFrame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &rect);
    EXPECT_EQ(pTop->GetRowCount(), 1);
    const CRect rectFirst = RectInFrame(m_pFrame, &first);
    const CRect rectSecond = RectInFrame(m_pFrame, &second);
    EXPECT_EQ(rectSecond.top, rectFirst.top);
    EXPECT_EQ(rectSecond.left, rectFirst.right);
    EXPECT_LT(RectInFrame(m_pFrame, pTop).Height(), nTwoRows);
    EXPECT_EQ(ViewRect().top, RectInFrame(m_pFrame, pTop).bottom);
}

TEST_F(FrameDockingTest, ToolBarDockedAtTheSideLaysItsButtonsInAColumn)
{
    CToolBar& bar = m_pFrame->m_wndToolBar;
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(DockBarIdOf(bar), static_cast<UINT>(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_TRUE(bar.IsVertDocked());
    CRect rect0, rect1;
    bar.GetItemRect(0, &rect0);
    bar.GetItemRect(1, &rect1);
    EXPECT_EQ(rect1.left, rect0.left);
    EXPECT_EQ(rect1.top, rect0.bottom);
    // A column of its own beside the docking bar; the view starts after both.
    CDockBar* pLeft = m_pFrame->GetDockBar(AFX_IDW_DOCKBAR_LEFT);
    EXPECT_EQ(pLeft->GetRowCount(), 2);
    const CRect rectBar = RectInFrame(m_pFrame, &bar);
    EXPECT_EQ(rectBar.left, RectInFrame(m_pFrame, &m_pFrame->m_wndDockingBar).right);
    EXPECT_EQ(ViewRect().left, RectInFrame(m_pFrame, pLeft).right);
    EXPECT_EQ(RectInFrame(m_pFrame, pLeft).right, rectBar.right);
}

TEST_F(FrameDockingTest, FloatingBarLivesInItsOwnFrameAndStillCommands)
{
    CToolBar& bar = m_pFrame->m_wndToolBar;
    const CRect rectViewDocked = ViewRect();
    m_pFrame->FloatControlBar(&bar, CPoint(300, 300));
    ASSERT_TRUE(bar.IsFloating());
    HWND hWndFloat = ::GetParent(bar.m_pDockBar->m_hWnd);
    ASSERT_NE(hWndFloat, m_pFrame->m_hWnd);
    EXPECT_TRUE(::IsWindowVisible(hWndFloat));
    CRect rectFloat;
    ::GetWindowRect(hWndFloat, &rectFloat);
    EXPECT_EQ(rectFloat.TopLeft(), CPoint(300, 300));
    // The frame's top holds only the second bar now.
    EXPECT_LT(ViewRect().top, rectViewDocked.top);

    // Its buttons update and command through the frame as before.
    IdleUpdate(m_pFrame);
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(ID_TEST_UNHANDLED)) & TBBS_DISABLED);
    CRect rectButton;
    bar.GetItemRect(bar.CommandToIndex(ID_TEST_TOGGLE), &rectButton);
    CPoint pt = rectButton.CenterPoint();
    bar.ClientToScreen(&pt);
    platform::user::InjectMouse(pt, platform::user::MouseAction::LeftDown);
    platform::user::InjectMouse(pt, platform::user::MouseAction::LeftUp);
    EXPECT_TRUE(PumpUntil([&] { return ViewOf(m_pFrame)->m_nToggles == 1; }));

    // Docked again, its floating frame goes.
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_FALSE(::IsWindow(hWndFloat));
    EXPECT_EQ(RectInFrame(m_pFrame, &bar).top,
              RectInFrame(m_pFrame, &m_pFrame->m_wndComboBar).bottom);
}

TEST_F(FrameDockingTest, ClosingTheFloatingFrameHidesTheBarUntilItsCommand)
{
    CToolBar& bar = m_pFrame->m_wndToolBar;
    m_pFrame->FloatControlBar(&bar, CPoint(300, 300));
    ASSERT_TRUE(bar.IsFloating());
    HWND hWndFloat = ::GetParent(bar.m_pDockBar->m_hWnd);
    ::SendMessageW(hWndFloat, WM_CLOSE, 0, 0);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_FALSE(::IsWindowVisible(hWndFloat));

    // ID_VIEW_TOOLBAR shows it again, still floating; its update handler follows.
    m_pFrame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_TRUE(::IsWindowVisible(hWndFloat));
    EXPECT_TRUE(bar.IsFloating());
}

TEST_F(FrameDockingTest, DraggingTheGripperDocksAtAnEdgeOrFloats)
{
    CToolBar& bar = m_pFrame->m_wndComboBar;
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    const CRect rectStatus = RectInFrame(m_pFrame, &m_pFrame->m_wndStatusBar);

    // Dropped just above the status bar: the bottom dock bar takes it.
    CPoint ptBottom(rectClient.CenterPoint().x, rectStatus.top - 4);
    m_pFrame->ClientToScreen(&ptBottom);
    DragBar(bar, ptBottom);
    EXPECT_EQ(DockBarIdOf(bar), static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(RectInFrame(m_pFrame, &bar).bottom, rectStatus.top);
    EXPECT_EQ(ViewRect().bottom, RectInFrame(m_pFrame, &bar).top);

    // Dropped in the middle of the view: it floats there.
    CPoint ptMiddle = ViewRect().CenterPoint();
    m_pFrame->ClientToScreen(&ptMiddle);
    DragBar(bar, ptMiddle);
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_EQ(m_pFrame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM)->GetDockedCount(), 0);
}

TEST_F(FrameDockingTest, DoubleClickOnTheGripperFloatsTheBar)
{
    CToolBar& bar = m_pFrame->m_wndComboBar;
    CPoint pt(bar.GetBorders().left + 4, 6);
    bar.ClientToScreen(&pt);
    using platform::user::InjectMouse;
    using platform::user::MouseAction;
    InjectMouse(pt, MouseAction::LeftDown);
    InjectMouse(pt, MouseAction::LeftUp);
    InjectMouse(pt, MouseAction::LeftDown);
    InjectMouse(pt, MouseAction::LeftUp);
    EXPECT_TRUE(PumpUntil([&] { return bar.IsFloating(); }));
}

} // namespace
} // namespace frame_test
