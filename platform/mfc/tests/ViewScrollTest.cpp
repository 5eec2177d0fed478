// CScrollView: scroll bars for the scroll sizes, positions in logical and device units, the
// scroll requests, the wheel, and the DC it prepares for drawing.
#include "FrameTestSupport.h"

#include "mfc/CWindowDCs.h"

#include "win32/arith.h"

namespace frame_test {
namespace {

// Each test starts from a new frame whose view SetUp has looked up and measured. The page and line
// amounts and the furthest position are worked out from kViewTotal and the client area, so the
// expectations follow the real window size. The tests then call the view or send it messages, and
// compare its position, bars and drawing origin with those values. ViewScrollCodeTest reuses the
// fixture to run one scroll code per case.
class ViewScrollTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_pFrame = NewSampleFrame();
        ASSERT_NE(m_pFrame, nullptr);
        m_pView = ViewOf(m_pFrame);
        ASSERT_NE(m_pView, nullptr);
        m_pView->GetClientRect(&m_rectClient);
        // The sample's sizes: the page a tenth of the total, the line a tenth of the page.
        m_sizePage = CSize(kViewTotal.cx / 10, kViewTotal.cy / 10);
        m_sizeLine = CSize(m_sizePage.cx / 10, m_sizePage.cy / 10);
        // The furthest position puts the document's last pixel on the client area's last pixel,
        // hence total minus client size on each axis.
        m_ptLimit =
            CPoint(kViewTotal.cx - m_rectClient.Width(), kViewTotal.cy - m_rectClient.Height());
    }

    CSampleFrame* m_pFrame = nullptr;
    CSampleView* m_pView = nullptr;
    CRect m_rectClient;
    CSize m_sizePage;
    CSize m_sizeLine;
    CPoint m_ptLimit;
};

TEST_F(ViewScrollTest, BarsShowOnlyWhileTheDocumentIsLargerThanTheWindow)
{
    EXPECT_TRUE(m_pView->GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(m_pView->GetStyle() & WS_VSCROLL);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    ASSERT_TRUE(m_pView->GetScrollInfo(SB_VERT, &si, SIF_ALL));
    EXPECT_EQ(si.nMin, 0);
    // nMax is inclusive and nPage is the visible height, so the last reachable position is nMax -
    // nPage + 1. With a total of 1000 and a height of 300 that is 999 - 300 + 1 = 700, the same as
    // total minus height.
    EXPECT_EQ(si.nMax, kViewTotal.cy - 1);
    EXPECT_EQ(static_cast<int>(si.nPage), m_rectClient.Height());
    EXPECT_EQ(m_pView->GetScrollLimit(SB_VERT), m_ptLimit.y);

    // Scrolling away first gives the smaller size a position to reset; from the origin the last
    // check would prove nothing.
    m_pView->ScrollToPosition(CPoint(50, 60));
    m_pView->SetScrollSizes(MM_TEXT, CSize(100, 100));
    EXPECT_FALSE(m_pView->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(m_pView->GetScrollPosition(), CPoint(0, 0));
}

TEST_F(ViewScrollTest, ScrollToPositionStaysInsideTheDocument)
{
    // Each axis is limited on its own: x is cut to the limit while y keeps its 30.
    m_pView->ScrollToPosition(CPoint(5000, 30));
    EXPECT_EQ(m_pView->GetScrollPosition(), CPoint(m_ptLimit.x, 30));
    EXPECT_EQ(m_pView->GetDeviceScrollPosition(), CPoint(m_ptLimit.x, 30));
    m_pView->ScrollToPosition(CPoint(-10, -10));
    EXPECT_EQ(m_pView->GetScrollPosition(), CPoint(0, 0));
}

struct ScrollCase {
    const char* pszName;
    UINT nCode;
    UINT nPos;
    int nExpected; // -1: the limit
};

class ViewScrollCodeTest : public ViewScrollTest,
                           public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(ViewScrollCodeTest, VerticalRequestMovesByItsAmount)
{
    const ScrollCase& c = GetParam();
    m_pView->ScrollToPosition(CPoint(0, 300));
    m_pView->SendMessage(WM_VSCROLL, MAKEWPARAM(c.nCode, c.nPos), 0);
    // The table cannot know the limit, which depends on the client height, so -1 stands for it
    // until here.
    int nExpected = c.nExpected == -1 ? m_ptLimit.y : c.nExpected;
    // Amounts that are named after the sizes.
    if (c.nCode == SB_LINEDOWN)
        nExpected = 300 + m_sizeLine.cy;
    else if (c.nCode == SB_LINEUP)
        nExpected = 300 - m_sizeLine.cy;
    else if (c.nCode == SB_PAGEDOWN)
        nExpected = 300 + m_sizePage.cy;
    else if (c.nCode == SB_PAGEUP)
        nExpected = 300 - m_sizePage.cy;
    EXPECT_EQ(m_pView->GetScrollPosition().y, nExpected) << c.pszName;
    // The bar's thumb has to follow the view's own position, so both are read.
    EXPECT_EQ(m_pView->GetScrollPos(SB_VERT), nExpected);
}

// The line and page cases carry a 0 that the test replaces with 300 plus or minus the amount. The
// last case expects the starting 300, because the end of scrolling moves nothing.
INSTANTIATE_TEST_SUITE_P(
    ViewCodes, ViewScrollCodeTest,
    ::testing::Values(ScrollCase{"line down", SB_LINEDOWN, 0, 0},
                      ScrollCase{"line up", SB_LINEUP, 0, 0},
                      ScrollCase{"page down", SB_PAGEDOWN, 0, 0},
                      ScrollCase{"page up", SB_PAGEUP, 0, 0}, ScrollCase{"top", SB_TOP, 0, 0},
                      ScrollCase{"bottom", SB_BOTTOM, 0, -1},
                      ScrollCase{"thumb", SB_THUMBTRACK, 700, 700},
                      ScrollCase{"thumb past the end", SB_THUMBTRACK, 5000, -1},
                      ScrollCase{"end of scrolling", SB_ENDSCROLL, 0, 300}));

TEST_F(ViewScrollTest, WheelScrollsThreeLinesANotchAtMostAPage)
{
    // The turn is a signed value in the high word, so the negative delta goes through WORD; a
    // negative turn scrolls down.
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(m_pView->GetScrollPosition().y, 3 * m_sizeLine.cy);
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 0);
    EXPECT_EQ(m_pView->GetScrollPosition().y, 0);
    // A long turn moves one page.
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-10 * WHEEL_DELTA)), 0);
    // Ten notches would be 30 lines, which is three pages at ten lines a page, so the cut to one
    // page shows.
    EXPECT_EQ(m_pView->GetScrollPosition().y, m_sizePage.cy);
    // With Ctrl the turn is left to the caller.
    m_pView->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_EQ(m_pView->GetScrollPosition().y, m_sizePage.cy);
}

TEST_F(ViewScrollTest, PreparedDcDrawsInDocumentCoordinates)
{
    m_pView->ScrollToPosition(CPoint(40, 70));
    CClientDC dc(m_pView);
    m_pView->OnPrepareDC(&dc);
    // The origin is the negated position: logical point (40, 70) lands on device point (0, 0).
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-40, -70));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);

    // A document smaller than the window sits in its middle when centred.
    m_pView->SetScrollSizes(MM_TEXT, CSize(100, 80));
    m_pView->m_bCenter = TRUE;
    CRect rect;
    // The client area is measured again because the bars go away with the small document, which
    // leaves m_rectClient out of date.
    m_pView->GetClientRect(&rect);
    CClientDC dcCentred(m_pView);
    m_pView->OnPrepareDC(&dcCentred);
    EXPECT_EQ(dcCentred.GetViewportOrg(),
              CPoint((rect.Width() - 100) / 2, (rect.Height() - 80) / 2));
}

TEST_F(ViewScrollTest, MetricMappingModeKeepsLogicalAndDeviceUnitsApart)
{
    // A document of 10 by 10 inches in hundredths of an inch, y growing upwards.
    m_pView->SetScrollSizes(MM_LOENGLISH, CSize(1000, 1000));
    CClientDC dc(m_pView);
    const int nDpi = dc.GetDeviceCaps(LOGPIXELSY);
    int nMapMode = 0;
    SIZE sizeTotal{}, sizePage{}, sizeLine{};
    m_pView->GetDeviceScrollSizes(nMapMode, sizeTotal, sizePage, sizeLine);
    EXPECT_EQ(nMapMode, MM_LOENGLISH);
    // One unit is a hundredth of an inch, so at 96 dpi the 1000 units make 960 pixels.
    EXPECT_EQ(sizeTotal.cy, ::MulDiv(1000, nDpi, 100));
    EXPECT_EQ(m_pView->GetTotalSize(), CSize(1000, 1000));

    m_pView->ScrollToPosition(CPoint(0, -200)); // two inches down
    // Device positions count downwards from the top, so the logical -200 becomes positive: 192
    // pixels at 96 dpi.
    EXPECT_EQ(m_pView->GetDeviceScrollPosition().y, ::MulDiv(200, nDpi, 100));
    // One unit of tolerance allows for rounding between pixels and hundredths of an inch.
    EXPECT_NEAR(m_pView->GetScrollPosition().y, -200, 1);
}

TEST_F(ViewScrollTest, ScrolledViewStillShowsTheDocument)
{
    m_pView->ScrollToPosition(m_ptLimit);
    CPoint ptOrigin;
    const QImage image = CaptureFrameImage(m_pFrame, &ptOrigin);
    const CRect rectView = RectInFrame(m_pFrame, m_pView);
    CRect rectClient;
    m_pView->GetClientRect(&rectClient);
    // The last pixel of the document is at the bottom-right of the client area.
    CPoint ptLast(rectClient.right - 1, rectClient.bottom - 1);
    m_pView->ClientToScreen(&ptLast);
    m_pFrame->ScreenToClient(&ptLast);
    EXPECT_TRUE(rectView.PtInRect(ptLast));
    // The point is relative to the frame's client area, and ptOrigin moves it into the image.
    // Setting the alpha bits leaves only the colour to compare.
    EXPECT_EQ(image.pixel(ptOrigin.x + ptLast.x, ptOrigin.y + ptLast.y) | 0xFF000000u,
              ToQRgb(kViewColor));
}

} // namespace
} // namespace frame_test
