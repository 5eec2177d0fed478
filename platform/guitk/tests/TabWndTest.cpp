// Tab windows of the kit: pages with captions and icons, chosen by their tabs, with the strip at
// the bottom (tab window) or the top (work tab).
#include "GuiTkTestSupport.h"

namespace guitk_test {
namespace {

class TabWndTest : public GuiTkTest {
protected:
    void SetUp() override
    {
        GuiTkTest::SetUp();
        ASSERT_NE(NewFrame(), nullptr);
    }

    // The page's rectangle in the tab window's client coordinates.
    static CRect PageRectOf(CGuiTabWnd& tabs, CWnd& page)
    {
        CRect rect;
        page.GetWindowRect(&rect);
        tabs.ScreenToClient(&rect);
        return rect;
    }
};

TEST_F(TabWndTest, FirstPageShowsUntilAnotherTabIsClicked)
{
    CTabBar& bar = m_pFrame->m_wndLeftBar;
    CGuiTabWnd& tabs = bar.Tabs();
    ASSERT_EQ(tabs.GetCount(), 2);
    EXPECT_EQ(tabs.GetTabCaption(0), CString(L"First"));
    EXPECT_EQ(tabs.GetTabCaption(1), CString(L"Second"));
    EXPECT_EQ(tabs.GetTabWnd(1), &bar.m_wndSecond);
    EXPECT_EQ(tabs.GetCurtab(), 0);
    EXPECT_TRUE(bar.m_wndFirst.IsWindowVisible());
    EXPECT_FALSE(bar.m_wndSecond.IsWindowVisible());

    // The tab window fills the bar's inside; the strip lies at its bottom, the page above it.
    CRect rectTabs;
    tabs.GetWindowRect(&rectTabs);
    bar.ScreenToClient(&rectTabs);
    EXPECT_EQ(rectTabs, bar.GetInsideRect());
    CRect rectClient;
    tabs.GetClientRect(&rectClient);
    const CRect rectPage = tabs.GetPageRect();
    EXPECT_EQ(rectPage.top, 0);
    EXPECT_EQ(rectPage.Width(), rectClient.Width());
    EXPECT_EQ(tabs.GetTabRect(0).bottom, rectClient.bottom);
    EXPECT_EQ(tabs.GetTabRect(0).top, rectPage.bottom);
    EXPECT_EQ(tabs.GetTabRect(1).left, tabs.GetTabRect(0).right);
    EXPECT_EQ(PageRectOf(tabs, bar.m_wndFirst), rectPage);

    ClickAt(&tabs, tabs.GetTabRect(1).CenterPoint());
    EXPECT_EQ(tabs.GetCurtab(), 1);
    EXPECT_TRUE(bar.m_wndSecond.IsWindowVisible());
    EXPECT_FALSE(bar.m_wndFirst.IsWindowVisible());
    EXPECT_EQ(PageRectOf(tabs, bar.m_wndSecond), rectPage);
    // Clicking beside the tabs changes nothing; a bad index neither.
    ClickAt(&tabs, CPoint(rectClient.right - 3, rectClient.bottom - 3));
    tabs.SetCurtab(5);
    EXPECT_EQ(tabs.GetCurtab(), 1);
}

TEST_F(TabWndTest, WorkTabKeepsItsStripAtTheTopAndFollowsResizes)
{
    CTabBar& bar = m_pFrame->m_wndBottomBar;
    CGuiTabWnd& tabs = bar.Tabs();
    ASSERT_TRUE(tabs.IsKindOf(RUNTIME_CLASS(CGuiWorkTab)));
    const CRect rectPage = tabs.GetPageRect();
    EXPECT_EQ(tabs.GetTabRect(0).top, 0);
    EXPECT_EQ(rectPage.top, tabs.GetTabRect(0).bottom);
    EXPECT_EQ(PageRectOf(tabs, bar.m_wndFirst), rectPage);

    // Docked at the right the bar is narrower and taller: the page follows.
    m_pFrame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
    CRect rectClient;
    tabs.GetClientRect(&rectClient);
    EXPECT_EQ(PageRectOf(tabs, bar.m_wndFirst),
              CRect(0, tabs.GetTabRect(0).bottom, rectClient.right, rectClient.bottom));
}

TEST_F(TabWndTest, TabsShowTheirIconsWithTheMaskTransparent)
{
    CTabBar& bar = m_pFrame->m_wndLeftBar;
    CGuiTabWnd& tabs = bar.Tabs();
    CColorWnd third(kPageColors[2]);
    ASSERT_TRUE(third.Create(&tabs, 12, WS_CHILD));
    tabs.Addtab(&third, L"Third", 7); // no such image
    ASSERT_EQ(tabs.GetImageList()->GetImageCount(), 2);
    EXPECT_FALSE(third.IsWindowVisible());

    CPoint ptOrigin;
    const QImage image = CaptureFrameImage(m_pFrame, &ptOrigin);
    ASSERT_FALSE(image.isNull());
    // Each icon sits at the left of its tab, vertically centred: its square in its colour, the
    // mask colour around it not drawn.
    const QRgb kIconColors[] = {qRgb(0, 0, 255), qRgb(0, 200, 0)};
    for (int nTab = 0; nTab < 2; ++nTab) {
        const CRect rectTab = tabs.GetTabRect(nTab);
        const CPoint ptIcon(rectTab.left + 6, rectTab.top + (rectTab.Height() - 16) / 2);
        EXPECT_EQ(PixelOf(image, ptOrigin, m_pFrame, &tabs, ptIcon + CSize(8, 8)),
                  kIconColors[nTab])
            << "tab " << nTab;
        EXPECT_NE(PixelOf(image, ptOrigin, m_pFrame, &tabs, ptIcon + CSize(1, 1)),
                  ToQRgb(kIconMask))
            << "tab " << nTab;
    }
    const CRect rectThird = tabs.GetTabRect(2);
    for (int x = rectThird.left; x < rectThird.right; ++x) {
        const QRgb rgb =
            PixelOf(image, ptOrigin, m_pFrame, &tabs, CPoint(x, rectThird.CenterPoint().y));
        ASSERT_NE(rgb, kIconColors[0]);
        ASSERT_NE(rgb, kIconColors[1]);
    }
    EXPECT_FALSE(tabs.SetImageList(4711, 16, 1, kIconMask));
}

} // namespace
} // namespace guitk_test
