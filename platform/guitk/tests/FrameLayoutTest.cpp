// The kit frame built from resource ids: menu bar, tool bars, status bar, docking bars and the
// view in their places, and a failed menu.
#include "GuiTkTestSupport.h"

#include "mfc/CMenuBar.h"

namespace guitk_test {
namespace {

using FrameLayoutTest = GuiTkTest;

TEST_F(FrameLayoutTest, BarsFromResourcesFrameTheView)
{
    CTestFrame* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);

    // The menu bar shows menu 128 and shares the top dock bar with the two tool bars, in rows.
    ASSERT_EQ(pFrame->GetMenuBar(), &pFrame->m_wndMenuBar);
    EXPECT_EQ(pFrame->m_wndMenuBar.GetItemCount(), 3);
    CDockBar* pTop = pFrame->GetMainDockBar();
    ASSERT_NE(pTop, nullptr);
    EXPECT_TRUE(pTop->HasBar(&pFrame->m_wndMenuBar));
    EXPECT_TRUE(pTop->HasBar(&pFrame->m_wndToolBar));
    EXPECT_TRUE(pTop->HasBar(&pFrame->m_wndComboBar));
    const CRect rectMenu = RectInFrame(pFrame, &pFrame->m_wndMenuBar);
    const CRect rectTool = RectInFrame(pFrame, &pFrame->m_wndToolBar);
    const CRect rectCombo = RectInFrame(pFrame, &pFrame->m_wndComboBar);
    EXPECT_EQ(rectMenu.top, 0);
    EXPECT_EQ(rectTool.top, rectMenu.bottom);
    EXPECT_EQ(rectCombo.top, rectTool.bottom);
    const CRect rectTop = RectInFrame(pFrame, pTop);

    // The status bar at the bottom with its four panes.
    const CRect rectStatus = RectInFrame(pFrame, &pFrame->m_wndStatusBar);
    EXPECT_EQ(rectStatus.bottom, rectClient.bottom);
    EXPECT_EQ(rectStatus.Width(), rectClient.Width());
    EXPECT_EQ(pFrame->m_wndStatusBar.GetCount(), 4);
    EXPECT_EQ(pFrame->m_wndStatusBar.GetItemID(1), static_cast<UINT>(ID_INDICATOR_CAPS));

    // The bottom bar spans the width above the status bar, the left bar the height between the
    // top and bottom dock bars; the view takes the rest.
    const CRect rectBottom = RectInFrame(pFrame, &pFrame->m_wndBottomBar);
    const CRect rectLeft = RectInFrame(pFrame, &pFrame->m_wndLeftBar);
    EXPECT_EQ(rectBottom.bottom, rectStatus.top);
    EXPECT_EQ(rectBottom.Height(), pFrame->m_wndBottomBar.m_sizeHorz.cy);
    EXPECT_EQ(rectBottom.Width(), rectClient.Width());
    EXPECT_EQ(rectLeft.left, 0);
    EXPECT_EQ(rectLeft.top, rectTop.bottom);
    EXPECT_EQ(rectLeft.bottom, rectBottom.top);
    EXPECT_EQ(rectLeft.Width(), pFrame->m_wndLeftBar.m_sizeVert.cx);
    const CRect rectView = RectInFrame(pFrame, &pFrame->m_wndView);
    EXPECT_EQ(rectView, CRect(rectLeft.right, rectTop.bottom, rectClient.right, rectBottom.top));
    EXPECT_TRUE(pFrame->m_wndLeftBar.IsVertDocked());
    EXPECT_TRUE(pFrame->m_wndBottomBar.IsHorzDocked());
    EXPECT_EQ(pFrame->m_wndLeftBar.m_nCreates, 1);
}

TEST_F(FrameLayoutTest, CaptureShowsTheViewThePagesAndTheBarsTexts)
{
    CTestFrame* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    CPoint ptOrigin;
    const QImage image = CaptureFrameImage(pFrame, &ptOrigin);
    ASSERT_FALSE(image.isNull());
    const auto pixelAt = [&](CWnd* pWnd, CPoint pt) {
        return PixelOf(image, ptOrigin, pFrame, pWnd, pt);
    };
    const auto centreOf = [](CWnd* pWnd) {
        CRect rect;
        pWnd->GetClientRect(&rect);
        return rect.CenterPoint();
    };
    EXPECT_EQ(pixelAt(&pFrame->m_wndView, centreOf(&pFrame->m_wndView)), ToQRgb(kViewColor));
    EXPECT_EQ(pixelAt(&pFrame->m_wndLeftBar.m_wndFirst, centreOf(&pFrame->m_wndLeftBar.m_wndFirst)),
              ToQRgb(kPageColors[0]));
    EXPECT_EQ(
        pixelAt(&pFrame->m_wndBottomBar.m_wndFirst, centreOf(&pFrame->m_wndBottomBar.m_wndFirst)),
        ToQRgb(kPageColors[0]));
    // Texts are drawn: the first menu title, the docking bar's caption, a status-bar pane and
    // a tab caption each hold pixels in a text colour (darker than their background).
    const auto hasText = [&](CWnd* pWnd, const CRect& rect) {
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                if (qGray(pixelAt(pWnd, CPoint(x, y))) < 110)
                    return true;
            }
        }
        return false;
    };
    CRect rectItem;
    pFrame->m_wndMenuBar.GetItemRect(0, &rectItem);
    EXPECT_TRUE(hasText(&pFrame->m_wndMenuBar, rectItem));
    CRect rectCaption = pFrame->m_wndLeftBar.GetCaptionRect();
    rectCaption.right = pFrame->m_wndLeftBar.GetPinButtonRect().left;
    EXPECT_TRUE(hasText(&pFrame->m_wndLeftBar, rectCaption));
    pFrame->m_wndStatusBar.GetItemRect(1, &rectItem);
    EXPECT_TRUE(hasText(&pFrame->m_wndStatusBar, rectItem));
    CGuiTabWnd& tabs = pFrame->m_wndLeftBar.Tabs();
    CRect rectTab = tabs.GetTabRect(0);
    rectTab.left += 6 + 16;
    EXPECT_TRUE(hasText(&tabs, rectTab));
}

TEST_F(FrameLayoutTest, MenuOfAnotherModuleAndAMissingMenu)
{
    CTestFrame* pFrame = NewFrame();
    ASSERT_NE(pFrame, nullptr);
    HMENU hBefore = ::GetMenu(pFrame->m_hWnd);
    EXPECT_FALSE(pFrame->InitMenu(m_hResources, 4711));
    EXPECT_EQ(::GetMenu(pFrame->m_hWnd), hBefore);
    // Built again from the module given, the bar shows the new menu.
    EXPECT_TRUE(pFrame->InitMenu(m_hResources, IDR_MAIN));
    EXPECT_NE(::GetMenu(pFrame->m_hWnd), nullptr);
    EXPECT_EQ(pFrame->m_wndMenuBar.GetItemCount(), 3);
}

} // namespace
} // namespace guitk_test
