// Docking bars of the kit: shown and hidden, docked at the left and the bottom, sized by their
// edge, and auto-hidden to a strip they slide out of.
#include "GuiTkTestSupport.h"

#include "user/TestInput.h"

namespace guitk_test {
namespace {

// Drives the frame's docking bars through calls and injected mouse input, then compares window
// rectangles in frame coordinates. Each test starts from a new frame with one bar docked at the
// left and one at the bottom, and follows the room that passes between bar, strip and view. The
// two ids match those the frame gives its left and bottom strips.
constexpr UINT kLeftStrip = 0xE832;
constexpr UINT kBottomStrip = 0xE831;

class DockingBarTest : public GuiTkTest {
protected:
    void SetUp() override
    {
        GuiTkTest::SetUp();
        // A fatal failure during set-up keeps the test body from running, so the tests can use
        // m_pFrame without checking it.
        ASSERT_NE(NewFrame(), nullptr);
    }

    CRect ViewRect() { return RectInFrame(m_pFrame, &m_pFrame->m_wndView); }
    CRect Rect(const CWnd* pWnd) { return RectInFrame(m_pFrame, pWnd); }
    CWnd* Strip(UINT nID) { return m_pFrame->GetDlgItem(static_cast<int>(nID)); }

    static void Drag(CWnd* pWnd, CPoint ptFrom, CPoint ptTo)
    {
        using platform::user::InjectMouse;
        using platform::user::MouseAction;
        // Both points become screen positions before the press: the window may move or change size
        // during the drag, which would shift its client coordinates.
        pWnd->ClientToScreen(&ptFrom);
        pWnd->ClientToScreen(&ptTo);
        InjectMouse(ptFrom, MouseAction::LeftDown);
        // Messages are pumped after each step, so the bar has handled the press before the move
        // arrives, and the move before the release.
        PumpPending();
        InjectMouse(ptTo, MouseAction::Move);
        PumpPending();
        InjectMouse(ptTo, MouseAction::LeftUp);
        PumpPending();
    }
};

TEST_F(DockingBarTest, HiddenBarGivesItsRoomBackAndTheCloseButtonHides)
{
    CTabBar& bar = m_pFrame->m_wndLeftBar;
    // Taken while the bar is docked, to prove later that showing it again restores the same
    // layout.
    const CRect rectDocked = ViewRect();
    m_pFrame->ShowControlBar(&bar, FALSE, FALSE);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(ViewRect().left, 0);
    m_pFrame->ShowControlBar(&bar, TRUE, FALSE);
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(ViewRect(), rectDocked);

    ClickAt(&bar, bar.GetCloseButtonRect().CenterPoint());
    EXPECT_FALSE(bar.IsVisible());
    // The close button has to free the room just as ShowControlBar does, not merely hide the
    // window.
    EXPECT_EQ(ViewRect().left, 0);
}

TEST_F(DockingBarTest, BarDockedAtTheBottomLiesAcrossInARowOfItsOwn)
{
    CTabBar& bar = m_pFrame->m_wndLeftBar;
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_TRUE(bar.IsHorzDocked());
    EXPECT_FALSE(bar.IsAutoHide());
    CRect rectClient;
    m_pFrame->GetClientRect(&rectClient);
    const CRect rectBar = Rect(&bar);
    const CRect rectOther = Rect(&m_pFrame->m_wndBottomBar);
    // Docked across, the bar takes its height from m_sizeHorz; its width comes from the frame.
    EXPECT_EQ(rectBar.Height(), bar.m_sizeHorz.cy);
    EXPECT_EQ(rectBar.Width(), rectClient.Width());
    EXPECT_EQ(rectBar.top, rectOther.bottom) << "a new row after the first";
    const CRect rectView = ViewRect();
    EXPECT_EQ(rectView.left, 0);
    EXPECT_EQ(rectView.bottom, rectOther.top);
    // Its tab window and page follow into the new shape.
    const CRect rectPage = Rect(&bar.m_wndFirst);
    // GetInsideRect is relative to the bar, so the bar's left edge is added to compare in frame
    // coordinates.
    EXPECT_EQ(rectPage.left, rectBar.left + bar.GetInsideRect().left);
    EXPECT_EQ(rectPage.Width(), bar.GetInsideRect().Width());

    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(bar.IsVertDocked());
    // The width for vertical docking is held apart from the horizontal size, so the stay at the
    // bottom does not alter it.
    EXPECT_EQ(Rect(&bar).Width(), bar.m_sizeVert.cx);
    EXPECT_EQ(ViewRect().left, Rect(&bar).right);
}

TEST_F(DockingBarTest, DraggingTheInnerEdgeSizesTheBar)
{
    CTabBar& left = m_pFrame->m_wndLeftBar;
    const CRect rectEdge = left.GetSizingEdgeRect();
    ASSERT_FALSE(rectEdge.IsRectEmpty());
    EXPECT_EQ(rectEdge.right, Rect(&left).Width()) << "the edge towards the view";
    const CPoint ptFrom = rectEdge.CenterPoint();
    // Dragging 60 to the right is expected to end at 260, so the bar starts 200 wide.
    Drag(&left, ptFrom, ptFrom + CSize(60, 0));
    EXPECT_EQ(left.m_sizeVert.cx, 260);
    EXPECT_EQ(Rect(&left).Width(), 260);
    EXPECT_EQ(ViewRect().left, 260);

    CTabBar& bottom = m_pFrame->m_wndBottomBar;
    const CRect rectTopEdge = bottom.GetSizingEdgeRect();
    EXPECT_EQ(rectTopEdge.top, 0);
    const int nBottomBefore = Rect(&bottom).bottom;
    // The bottom bar's inner edge is its top one, so dragging up by 50 makes it taller: 150
    // becomes 200, while its lower edge stays where it was.
    Drag(&bottom, rectTopEdge.CenterPoint(), rectTopEdge.CenterPoint() - CSize(0, 50));
    EXPECT_EQ(bottom.m_sizeHorz.cy, 200);
    EXPECT_EQ(Rect(&bottom).bottom, nBottomBefore);
    EXPECT_EQ(ViewRect().bottom, Rect(&bottom).top);
}

TEST_F(DockingBarTest, AutoHiddenBarLeavesATabAndSlidesOutOverTheView)
{
    CTabBar& bar = m_pFrame->m_wndLeftBar;
    // Kept for the end of the test, where the bar must return to exactly this place.
    const CRect rectDockedBar = Rect(&bar);
    bar.SetAutoHide(TRUE);
    ASSERT_TRUE(bar.IsAutoHide());
    EXPECT_TRUE(bar.IsHideLeft());
    EXPECT_TRUE(bar.IsHideVert());
    EXPECT_FALSE(bar.IsHideBottom() || bar.IsHideTop() || bar.IsHideRight());
    EXPECT_FALSE(bar.IsVisible());
    // SLIDE_IN is the resting state of an auto-hidden bar, with only its tab on the strip to be
    // seen.
    EXPECT_EQ(bar.GetSlideState(), CGuiControlBar::SLIDE_IN);

    // The strip takes the left edge; the view starts right after it.
    CWnd* pStrip = Strip(kLeftStrip);
    ASSERT_NE(pStrip, nullptr);
    ASSERT_TRUE(pStrip->IsWindowVisible());
    const CRect rectStrip = Rect(pStrip);
    EXPECT_EQ(rectStrip.left, 0);
    EXPECT_EQ(rectStrip.top, rectDockedBar.top);
    EXPECT_GT(rectStrip.Width(), 0);
    // The strip must be narrower than the bar, or auto-hiding would gain the view no room.
    EXPECT_LT(rectStrip.Width(), rectDockedBar.Width());
    const CRect rectView = ViewRect();
    EXPECT_EQ(rectView.left, rectStrip.right);

    // Slid out: beside the strip, as wide as docked, over the view, which keeps its place.
    bar.ScrollOn();
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(bar.GetSlideState(), CGuiControlBar::SLIDE_OUT);
    const CRect rectOut = Rect(&bar);
    EXPECT_EQ(rectOut.left, rectStrip.right);
    EXPECT_EQ(rectOut.top, rectStrip.top);
    EXPECT_EQ(rectOut.Width(), bar.m_sizeVert.cx);
    EXPECT_EQ(rectOut.Height(), rectStrip.Height());
    // Sliding out covers the view without laying it out again; a docked bar would have pushed its
    // left edge aside.
    EXPECT_EQ(ViewRect(), rectView);
    CPoint ptOrigin;
    const QImage image = CaptureFrameImage(m_pFrame, &ptOrigin);
    const CPoint ptPage = Rect(&bar.m_wndFirst).CenterPoint();
    // Rectangles alone do not show which window is on top, so the pixel at the page's centre is
    // compared with the page's colour. ptOrigin shifts frame coordinates into the image, and the
    // alpha byte is set so that only the colour counts.
    EXPECT_EQ(image.pixel(ptPage.x + ptOrigin.x, ptPage.y + ptOrigin.y) | 0xFF000000u,
              ToQRgb(kPageColors[0]))
        << "the slid-out bar is drawn over the view";

    bar.ScrollOff();
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(bar.GetSlideState(), CGuiControlBar::SLIDE_IN);

    // Back from auto-hide: docked at the left again, the strip gone.
    bar.SetAutoHide(FALSE);
    EXPECT_FALSE(bar.IsAutoHide());
    EXPECT_TRUE(bar.IsVertDocked());
    EXPECT_TRUE(bar.IsVisible());
    // The strip's window still exists after its last bar has left; it is only hidden, so the
    // pointer remains usable here.
    EXPECT_FALSE(pStrip->IsWindowVisible());
    EXPECT_EQ(Rect(&bar), rectDockedBar);
    EXPECT_EQ(ViewRect().left, rectDockedBar.right);
}

TEST_F(DockingBarTest, PinTabAndCloseButtonDriveAutoHideAtTheBottom)
{
    CTabBar& bar = m_pFrame->m_wndBottomBar;
    // The pin button takes the place of the SetAutoHide call used in the test before.
    ClickAt(&bar, bar.GetPinButtonRect().CenterPoint());
    ASSERT_TRUE(bar.IsHideBottom());
    EXPECT_FALSE(bar.IsHideVert());
    CWnd* pStrip = Strip(kBottomStrip);
    ASSERT_TRUE(pStrip && pStrip->IsWindowVisible());
    const CRect rectStrip = Rect(pStrip);
    // The strip sits between the view and the status bar, touching both.
    EXPECT_EQ(rectStrip.bottom, Rect(&m_pFrame->m_wndStatusBar).top);
    EXPECT_EQ(ViewRect().bottom, rectStrip.top);

    // A click on its tab slides it out above the strip, another slides it in.
    ClickAt(pStrip, CPoint(20, rectStrip.Height() / 2));
    ASSERT_EQ(bar.GetSlideState(), CGuiControlBar::SLIDE_OUT);
    const CRect rectOut = Rect(&bar);
    EXPECT_EQ(rectOut.bottom, rectStrip.top);
    EXPECT_EQ(rectOut.Height(), bar.m_sizeHorz.cy);
    EXPECT_EQ(rectOut.Width(), rectStrip.Width());
    // The same point is clicked again, so the tab works as a switch.
    ClickAt(pStrip, CPoint(20, rectStrip.Height() / 2));
    EXPECT_EQ(bar.GetSlideState(), CGuiControlBar::SLIDE_IN);
    EXPECT_FALSE(bar.IsVisible());

    // Slid out, its close button slides it in; it stays auto-hidden.
    bar.ScrollOn();
    ClickAt(&bar, bar.GetCloseButtonRect().CenterPoint());
    EXPECT_FALSE(bar.IsVisible());
    // For an auto-hidden bar the close button ends only the slide, unlike for a docked bar, which
    // it hides altogether.
    EXPECT_TRUE(bar.IsAutoHide());

    // The frame growing moves the slid-out bar with its strip.
    bar.ScrollOn();
    CRect rectWindow;
    m_pFrame->GetWindowRect(&rectWindow);
    // Only the height grows, by 40, so the strip at the bottom must move down by 40 and the
    // slid-out bar has to follow it.
    m_pFrame->SetWindowPos(nullptr, 0, 0, rectWindow.Width(), rectWindow.Height() + 40,
                           SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    EXPECT_EQ(Rect(&bar).bottom, Rect(pStrip).top);
    EXPECT_EQ(Rect(pStrip).top, rectStrip.top + 40);

    // The pin again docks it back at the bottom.
    ClickAt(&bar, bar.GetPinButtonRect().CenterPoint());
    EXPECT_FALSE(bar.IsAutoHide());
    EXPECT_TRUE(bar.IsHorzDocked());
    // With its only bar docked again, the strip has nothing left to show and disappears.
    EXPECT_FALSE(pStrip->IsWindowVisible());
}

TEST_F(DockingBarTest, OnlyOneBarOfAStripIsOutAndFloatingBarsCannotAutoHide)
{
    CTabBar& left = m_pFrame->m_wndLeftBar;
    CTabBar& bottom = m_pFrame->m_wndBottomBar;
    // With both bars docked at the left, they share one strip when auto-hidden.
    m_pFrame->DockControlBar(&bottom, AFX_IDW_DOCKBAR_LEFT);
    left.SetAutoHide(TRUE);
    bottom.SetAutoHide(TRUE);
    ASSERT_TRUE(left.IsHideLeft() && bottom.IsHideLeft());
    left.ScrollOn();
    // Sliding out the second bar has to slide in the first, without a ScrollOff for it.
    bottom.ScrollOn();
    EXPECT_EQ(left.GetSlideState(), CGuiControlBar::SLIDE_IN);
    EXPECT_FALSE(left.IsVisible());
    EXPECT_EQ(bottom.GetSlideState(), CGuiControlBar::SLIDE_OUT);

    // The bar leaves auto-hide before it is floated, so the refusal below comes from floating
    // alone.
    bottom.SetAutoHide(FALSE);
    m_pFrame->FloatControlBar(&bottom, CPoint(300, 300));
    ASSERT_TRUE(bottom.IsFloating());
    bottom.SetAutoHide(TRUE);
    EXPECT_FALSE(bottom.IsAutoHide());
    // ScrollOn on a bar that is not auto-hidden must leave the slide state as it is.
    bottom.ScrollOn();
    EXPECT_EQ(bottom.GetSlideState(), CGuiControlBar::SLIDE_IN);
}

TEST_F(DockingBarTest, BarWhoseWindowGoesWhileAutoHiddenLeavesItsStrip)
{
    CTabBar& bar = m_pFrame->m_wndLeftBar;
    bar.SetAutoHide(TRUE);
    CWnd* pStrip = Strip(kLeftStrip);
    ASSERT_TRUE(pStrip && pStrip->IsWindowVisible());
    // Only the window goes; the bar object is a member of the frame and can still be asked for its
    // state.
    bar.DestroyWindow();
    EXPECT_FALSE(bar.IsAutoHide());
    EXPECT_FALSE(pStrip->IsWindowVisible());
    // A layout after the bar is gone must neither reach for its window nor reserve room for it.
    m_pFrame->RecalcLayout();
    EXPECT_EQ(ViewRect().left, 0);
    // The strip paints and lays out without the bar.
    CPoint ptOrigin;
    EXPECT_FALSE(CaptureFrameImage(m_pFrame, &ptOrigin).isNull());
}

} // namespace
} // namespace guitk_test
