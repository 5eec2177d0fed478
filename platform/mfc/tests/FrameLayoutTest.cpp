// The sample frame built from the resource script: where RecalcLayout puts the menu bar, the
// two tool bars (one with a combo box), the status bar, the docking bar and the scroll view, and
// what a screenshot of the frame shows there.
#include "FrameTestSupport.h"

#include "mfc/CDockBar.h"
#include "mfc/CMenuBar.h"

#include <QSet>

namespace frame_test {
namespace {

class FrameLayoutTest : public FrameTest {};

// The pixel of the image at a point of the frame's client area.
QRgb PixelAt(const QImage& image, CPoint ptClientOrigin, CPoint pt)
{
    return image.pixel(ptClientOrigin.x + pt.x, ptClientOrigin.y + pt.y) | 0xFF000000u;
}

// How many pixels of the client rectangle differ from the colour.
int PixelsOtherThan(const QImage& image, CPoint ptClientOrigin, const CRect& rect, QRgb rgb)
{
    int n = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (PixelAt(image, ptClientOrigin, CPoint(x, y)) != (rgb | 0xFF000000u))
                ++n;
        }
    }
    return n;
}

TEST_F(FrameLayoutTest, BarsAndViewTileTheClientArea)
{
    CSampleFrame* pFrame = NewSampleFrame(800, 600);
    ASSERT_NE(pFrame, nullptr);
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);

    CMenuBar* pMenuBar = pFrame->GetMenuBar();
    ASSERT_NE(pMenuBar, nullptr);
    CDockBar* pTop = pFrame->GetDockBar(AFX_IDW_DOCKBAR_TOP);
    CDockBar* pLeft = pFrame->GetDockBar(AFX_IDW_DOCKBAR_LEFT);
    CDockBar* pBottom = pFrame->GetDockBar(AFX_IDW_DOCKBAR_BOTTOM);
    ASSERT_TRUE(pTop && pLeft && pBottom);
    CView* pView = pFrame->GetActiveView();
    ASSERT_NE(pView, nullptr);

    const CRect rectMenu = RectInFrame(pFrame, pMenuBar);
    const CRect rectTop = RectInFrame(pFrame, pTop);
    const CRect rectLeft = RectInFrame(pFrame, pLeft);
    const CRect rectBottom = RectInFrame(pFrame, pBottom);
    const CRect rectStatus = RectInFrame(pFrame, &pFrame->m_wndStatusBar);
    const CRect rectView = RectInFrame(pFrame, pView);

    // The menu bar first across the top, the top dock bar under it, the status bar along the
    // bottom, the left dock bar between them, and the view in what is left.
    EXPECT_EQ(rectMenu, CRect(0, 0, rectClient.right, rectMenu.bottom));
    EXPECT_GT(rectMenu.Height(), 0);
    EXPECT_EQ(rectTop.top, rectMenu.bottom);
    EXPECT_EQ(rectTop.Width(), rectClient.Width());
    EXPECT_EQ(rectStatus.bottom, rectClient.bottom);
    EXPECT_EQ(rectStatus.Width(), rectClient.Width());
    EXPECT_GT(rectStatus.Height(), 0);
    EXPECT_EQ(rectBottom.Height(), 0); // nothing docked at the bottom
    EXPECT_EQ(rectLeft.top, rectTop.bottom);
    EXPECT_EQ(rectLeft.bottom, rectStatus.top);
    EXPECT_EQ(rectLeft.left, 0);
    EXPECT_EQ(rectLeft.Width(), 120);
    EXPECT_EQ(rectView, CRect(rectLeft.right, rectTop.bottom, rectClient.right, rectStatus.top));

    // Each tool bar in a row of its own; the docking bar along the whole left side.
    const CRect rectToolBar = RectInFrame(pFrame, &pFrame->m_wndToolBar);
    const CRect rectComboBar = RectInFrame(pFrame, &pFrame->m_wndComboBar);
    EXPECT_EQ(rectToolBar.top, rectTop.top);
    EXPECT_EQ(rectComboBar.top, rectToolBar.bottom);
    EXPECT_EQ(rectComboBar.bottom, rectTop.bottom);
    EXPECT_EQ(RectInFrame(pFrame, &pFrame->m_wndDockingBar), rectLeft);

    // The combo box sits in its tool bar at the place of its button.
    CRect rectComboItem;
    pFrame->m_wndComboBar.GetItemRect(pFrame->m_wndComboBar.CommandToIndex(ID_TEST_COMBO),
                                      &rectComboItem);
    EXPECT_EQ(rectComboItem.Width(), 120);
    const CRect rectCombo = RectInFrame(pFrame, &pFrame->m_wndCombo);
    EXPECT_EQ(rectCombo.left, rectComboBar.left + rectComboItem.left);
    EXPECT_TRUE(rectComboBar.PtInRect(rectCombo.TopLeft()));
}

TEST_F(FrameLayoutTest, ScreenshotShowsBarsAndViewWhereTheyWerePut)
{
    CSampleFrame* pFrame = NewSampleFrame(800, 600);
    ASSERT_NE(pFrame, nullptr);
    CPoint ptOrigin;
    const QImage image = CaptureFrameImage(pFrame, &ptOrigin);
    ASSERT_FALSE(image.isNull());

    // The view paints its document colour, the docking bar its own.
    const CRect rectView = RectInFrame(pFrame, pFrame->GetActiveView());
    EXPECT_EQ(PixelAt(image, ptOrigin, rectView.CenterPoint()), ToQRgb(kViewColor));
    const CRect rectDocking = RectInFrame(pFrame, &pFrame->m_wndDockingBar);
    EXPECT_EQ(PixelAt(image, ptOrigin, rectDocking.CenterPoint()), ToQRgb(kDockingBarColor));

    // Every button of the first tool bar shows its image: the middle of button i has the colour
    // of image i of the bar's bitmap.
    const QRgb imageColors[] = {qRgb(220, 30, 30), qRgb(30, 180, 60), qRgb(40, 60, 220),
                                qRgb(230, 200, 20), qRgb(180, 40, 180)};
    const CRect rectToolBar = RectInFrame(pFrame, &pFrame->m_wndToolBar);
    int iImage = 0;
    for (int i = 0; i < pFrame->m_wndToolBar.GetCount(); ++i) {
        if (pFrame->m_wndToolBar.GetButtonStyle(i) & TBBS_SEPARATOR)
            continue;
        CRect rectButton;
        pFrame->m_wndToolBar.GetItemRect(i, &rectButton);
        rectButton.OffsetRect(rectToolBar.TopLeft());
        EXPECT_EQ(PixelAt(image, ptOrigin, rectButton.CenterPoint()), imageColors[iImage++])
            << "button " << i;
    }

    // The menu titles and the status bar's texts are drawn on the face colour.
    const QRgb face = ToQRgb(::GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(PixelsOtherThan(image, ptOrigin, RectInFrame(pFrame, pFrame->GetMenuBar()), face),
              20);
    EXPECT_GT(PixelsOtherThan(image, ptOrigin, RectInFrame(pFrame, &pFrame->m_wndStatusBar), face),
              20);
    // The combo box shows itself on its tool bar.
    EXPECT_GT(PixelsOtherThan(image, ptOrigin, RectInFrame(pFrame, &pFrame->m_wndCombo), face), 20);

    // A picture, not a blank: many colours.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 8);
}

TEST_F(FrameLayoutTest, HidingAndShowingBarsGivesTheViewTheirRoom)
{
    CSampleFrame* pFrame = NewSampleFrame(800, 600);
    ASSERT_NE(pFrame, nullptr);
    CView* pView = pFrame->GetActiveView();
    const CRect rectBefore = RectInFrame(pFrame, pView);

    // ID_VIEW_STATUS_BAR toggles the status bar; its update handler checks the item.
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(pFrame->m_wndStatusBar.IsWindowVisible());
    const CRect rectNoStatus = RectInFrame(pFrame, pView);
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);
    EXPECT_EQ(rectNoStatus.bottom, rectClient.bottom);

    // The docking bar hidden: the view reaches the left edge.
    pFrame->ShowControlBar(&pFrame->m_wndDockingBar, FALSE, FALSE);
    EXPECT_EQ(RectInFrame(pFrame, pView).left, 0);

    pFrame->ShowControlBar(&pFrame->m_wndDockingBar, TRUE, FALSE);
    pFrame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR);
    EXPECT_EQ(RectInFrame(pFrame, pView), rectBefore);
}

TEST_F(FrameLayoutTest, ResizingTheFrameLaysItOutAgain)
{
    CSampleFrame* pFrame = NewSampleFrame(800, 600);
    ASSERT_NE(pFrame, nullptr);
    pFrame->SetWindowPos(nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rectClient;
    pFrame->GetClientRect(&rectClient);
    const CRect rectView = RectInFrame(pFrame, pFrame->GetActiveView());
    const CRect rectStatus = RectInFrame(pFrame, &pFrame->m_wndStatusBar);
    EXPECT_EQ(rectStatus.bottom, rectClient.bottom);
    EXPECT_EQ(rectView.right, rectClient.right);
    EXPECT_EQ(rectView.bottom, rectStatus.top);
}

TEST_F(FrameLayoutTest, DisabledButtonShowsItsImageGreyed)
{
    CSampleFrame* pFrame = NewSampleFrame(800, 600);
    ASSERT_NE(pFrame, nullptr);
    IdleUpdate(pFrame); // the unhandled command's button is disabled
    CToolBar& bar = pFrame->m_wndToolBar;
    const int nIndex = bar.CommandToIndex(ID_TEST_UNHANDLED);
    ASSERT_TRUE(bar.GetButtonStyle(nIndex) & TBBS_DISABLED);
    CRect rectButton;
    bar.GetItemRect(nIndex, &rectButton);
    rectButton.OffsetRect(RectInFrame(pFrame, &bar).TopLeft());
    CPoint ptOrigin;
    const QImage image = CaptureFrameImage(pFrame, &ptOrigin);
    const QColor colour = QColor::fromRgb(PixelAt(image, ptOrigin, rectButton.CenterPoint()));
    EXPECT_EQ(colour.red(), colour.green());
    EXPECT_EQ(colour.green(), colour.blue());
    EXPECT_GT(colour.red(), 128) << "greyed images are light";
}

TEST_F(FrameLayoutTest, MissingResourcesFailTheBarsThatNeedThem)
{
    CSampleFrame* pFrame = NewSampleFrame(800, 600);
    ASSERT_NE(pFrame, nullptr);
    CToolBar bar;
    ASSERT_TRUE(bar.Create(pFrame, WS_CHILD | CBRS_TOP, 0xE860));
    EXPECT_FALSE(bar.LoadToolBar(4000));
    EXPECT_EQ(bar.GetCount(), 0);

    // An indicator without its string: FALSE, and the pane is there, empty.
    CStatusBar status;
    ASSERT_TRUE(status.Create(pFrame, WS_CHILD | CBRS_BOTTOM, 0xE861));
    const UINT indicators[] = {ID_SEPARATOR, 4001, ID_INDICATOR_NUM};
    EXPECT_FALSE(status.SetIndicators(indicators, 3));
    ASSERT_EQ(status.GetCount(), 3);
    EXPECT_TRUE(status.GetPaneText(1).IsEmpty());
    EXPECT_EQ(status.GetPaneText(2), CString(L"NUM"));
    EXPECT_TRUE(status.GetPaneStyle(0) & SBPS_STRETCH);
}

} // namespace
} // namespace frame_test
