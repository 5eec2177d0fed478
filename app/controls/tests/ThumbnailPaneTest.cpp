// The thumbnail pane over its grid, laid out to the size each case needs (cells of 100 x 120
// pixels at zoom 1): centring, the bars, scrolling to the end, growing after scrolling, and the
// white free area by pixels.
#include "CThumbnailGrid.h"
#include "CThumbnailPane.h"
#include "ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace controlstest {
namespace {

// Each case creates a pane inside the host dialog, gives its grid a number of rows and columns,
// and checks where the pane puts the grid and its scroll bars. Scroll messages and a new pane size
// then change the offset. Rectangles are taken relative to the pane, and captured pixels show what
// is painted where the grid does not reach.
constexpr COLORREF kWhite = RGB(255, 255, 255);

class ThumbnailPaneTest : public DialogTest<CHostDlg, kHostDialog> {
protected:
    void TearDown() override
    {
        // The pane is a child of the dialog, so it is destroyed before the base class tears down.
        // The handle is null if a case failed before creating it.
        if (m_pane.GetSafeHwnd())
            m_pane.DestroyWindow();
        DialogTest::TearDown();
    }
    void CreatePane(int nRows, int nColumns, CSize pane = CSize(300, 200))
    {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(m_pane.Create(&m_dlg, CRect(CPoint(10, 10), pane), WS_CHILD | WS_VISIBLE));
        m_pane.GetGrid()->SetLayout(nRows, nColumns);
        // Must follow SetLayout, so that the pane is laid out for the grid's new size.
        m_pane.Refresh();
    }
    CRect InPane(CWnd* pWnd) const
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        m_pane.ScreenToClient(&rect);
        return rect;
    }

    CThumbnailPane m_pane;
};

TEST_F(ThumbnailPaneTest, ASmallerGridIsCentredWithoutBarsOnWhite)
{
    CreatePane(1, 1);
    EXPECT_EQ(m_pane.GetDlgCtrlID(), 0xFFFF);
    EXPECT_FALSE(m_pane.GetHorizontalBar().IsWindowVisible());
    EXPECT_FALSE(m_pane.GetVerticalBar().IsWindowVisible());
    // One cell is 100 x 120, so the free space is split into (300 - 100) / 2 = 100 and (200 - 120)
    // / 2 = 40.
    EXPECT_EQ(InPane(m_pane.GetInnerStatic()), CRect(100, 40, 200, 160));
    EXPECT_EQ(InPane(m_pane.GetGrid()), CRect(100, 40, 200, 160));
    const QImage image = CaptureClient(&m_pane);
    for (const QPoint& free : {QPoint(5, 5), QPoint(295, 195), QPoint(99, 100), QPoint(150, 161)})
        EXPECT_EQ(image.pixel(free), Rgb(kWhite)) << free.x() << "," << free.y();
    EXPECT_NE(image.pixel(150, 100), Rgb(kWhite)) << "the grid's own window";
}

TEST_F(ThumbnailPaneTest, AWideGridScrollsToItsEndAndBackOnGrowing)
{
    CreatePane(1, 6);
    EXPECT_TRUE(m_pane.GetHorizontalBar().IsWindowVisible());
    EXPECT_FALSE(m_pane.GetVerticalBar().IsWindowVisible()) << "184 rows left hold 120";
    EXPECT_EQ(InPane(&m_pane.GetHorizontalBar()), CRect(0, 184, 300, 200));
    // The top of 40 comes from the full height of 200; centring in the 184 rows above the bar
    // would give 32.
    EXPECT_EQ(InPane(m_pane.GetInnerStatic()), CRect(0, 40, 300, 160));
    m_pane.SendMessage(WM_HSCROLL, SB_BOTTOM,
                       reinterpret_cast<LPARAM>(m_pane.GetHorizontalBar().m_hWnd));
    // Six cells are 600 wide and the pane shows 300, so the largest offset is 300. At a width of
    // 350 it drops to 250, and the pane must pull the old offset back.
    EXPECT_EQ(m_pane.GetLayout().offset.x, 300);
    EXPECT_EQ(m_pane.GetHorizontalBar().GetScrollPos(), 300);
    EXPECT_EQ(InPane(m_pane.GetGrid()).right, 300) << "the grid's right edge at the pane's";
    m_pane.SetWindowPos(nullptr, 0, 0, 350, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(m_pane.GetLayout().offset.x, 250);
    EXPECT_EQ(InPane(m_pane.GetGrid()).right, 350) << "no blank beyond the grid";
}

TEST_F(ThumbnailPaneTest, AGridLargerBothWaysShowsBothBarsAndAWhiteCorner)
{
    CreatePane(4, 6);
    EXPECT_TRUE(m_pane.GetHorizontalBar().IsWindowVisible());
    EXPECT_TRUE(m_pane.GetVerticalBar().IsWindowVisible());
    // Both bars are 16 thick, and the vertical one stops at 184, where the horizontal one begins.
    EXPECT_EQ(InPane(&m_pane.GetVerticalBar()), CRect(284, 0, 300, 184));
    m_pane.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    m_pane.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(m_pane.GetLayout().offset.y, 10);
    EXPECT_EQ(InPane(m_pane.GetGrid()).top, -10);
    const QImage image = CaptureClient(&m_pane);
    EXPECT_EQ(image.pixel(292, 192), Rgb(kWhite)) << "the corner between the bars";
}

} // namespace
} // namespace controlstest
