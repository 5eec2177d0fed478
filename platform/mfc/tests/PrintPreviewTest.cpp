// Print preview: the frame shows the view's pages with the preview bar instead of its bars and
// view, the pages are printed through the view's print steps on a printing DC, and closing gives
// the frame back.
#include "FrameTestSupport.h"

#include "mfc/CDockBar.h"

#include <algorithm>
#include <climits>

namespace frame_test {
namespace {

class PrintPreviewTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_pFrame = NewSampleFrame();
        ASSERT_NE(m_pFrame, nullptr);
        m_pView = ViewOf(m_pFrame);
        ASSERT_NE(m_pView, nullptr);
        m_pView->m_nPages = 2;
        m_pFrame->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        PumpPending();
    }

    CSampleFrame* m_pFrame = nullptr;
    CSampleView* m_pView = nullptr;
};

TEST_F(PrintPreviewTest, PreviewTakesTheFrameWithItsBar)
{
    ASSERT_TRUE(m_pFrame->IsInPreviewMode());
    CView* pPreview = m_pFrame->GetActiveView();
    ASSERT_NE(pPreview, nullptr);
    EXPECT_NE(pPreview, m_pView);
    EXPECT_STREQ(pPreview->GetRuntimeClass()->m_lpszClassName, "CPreviewView");
    // The preview bar's buttons, among the frame's descendants.
    for (UINT nID = AFX_ID_PREVIEW_CLOSE; nID <= AFX_ID_PREVIEW_ZOOMOUT; ++nID)
        EXPECT_NE(m_pFrame->GetDescendantWindow(static_cast<int>(nID)), nullptr) << nID;
    // The frame's own bars and view are out of sight.
    EXPECT_FALSE(m_pFrame->m_wndToolBar.IsWindowVisible());
    EXPECT_FALSE(m_pFrame->m_wndStatusBar.IsWindowVisible());
    EXPECT_FALSE(m_pView->IsWindowVisible());
    EXPECT_TRUE(pPreview->IsWindowVisible());

    // The first page came through the view's print steps on a printing DC.
    EXPECT_EQ(m_pView->m_nBeginPrinting, 1);
    ASSERT_FALSE(m_pView->m_printedPages.empty());
    EXPECT_EQ(m_pView->m_printedPages[0], 1u);
    EXPECT_TRUE(m_pView->m_printedOnPrinterDC[0]);
    EXPECT_TRUE(m_pView->m_printedInPreview[0]);

    // The page shows as on paper: the view's block (600 of the page's 2480 printer pixels wide
    // on A4 at 300 per inch) takes the same share of the white page in the preview.
    CPoint ptOrigin;
    const QImage image = CaptureFrameImage(m_pFrame, &ptOrigin);
    // The preview's client area, without its edge.
    CRect rectPreview;
    pPreview->GetClientRect(&rectPreview);
    pPreview->ClientToScreen(&rectPreview);
    m_pFrame->ScreenToClient(&rectPreview);
    CRect rectPaper(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    CRect rectBlock(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    auto grow = [](CRect& r, int x, int y) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
    };
    for (int y = rectPreview.top; y < rectPreview.bottom; ++y) {
        for (int x = rectPreview.left; x < rectPreview.right; ++x) {
            const QRgb rgb = image.pixel(ptOrigin.x + x, ptOrigin.y + y) | 0xFF000000u;
            if (rgb == qRgb(255, 255, 255) || rgb == ToQRgb(kPrintColor))
                grow(rectPaper, x, y);
            if (rgb == ToQRgb(kPrintColor))
                grow(rectBlock, x, y);
        }
    }
    ASSERT_FALSE(rectPaper.IsRectEmpty()) << "no page shown";
    ASSERT_FALSE(rectBlock.IsRectEmpty()) << "the view's block is not on the page";
    const CSize sizePrinter = m_pView->m_sizePrinterPage;
    const double blockShare =
        static_cast<double>(kPrintBlock.right - kPrintBlock.left) / sizePrinter.cx;
    EXPECT_NEAR(static_cast<double>(rectBlock.Width()) / rectPaper.Width(), blockShare, 0.02);
    EXPECT_NEAR(static_cast<double>(rectPaper.Width()) / rectPaper.Height(),
                static_cast<double>(sizePrinter.cx) / sizePrinter.cy, 0.02);
}

TEST_F(PrintPreviewTest, BarCommandsPageAndZoomWithTheirStates)
{
    ASSERT_TRUE(m_pFrame->IsInPreviewMode());
    CWnd* pNext = m_pFrame->GetDescendantWindow(AFX_ID_PREVIEW_NEXT);
    CWnd* pPrev = m_pFrame->GetDescendantWindow(AFX_ID_PREVIEW_PREV);
    CWnd* pZoomOut = m_pFrame->GetDescendantWindow(AFX_ID_PREVIEW_ZOOMOUT);
    ASSERT_TRUE(pNext && pPrev && pZoomOut);
    IdleUpdate(m_pFrame);
    EXPECT_TRUE(pNext->IsWindowEnabled());
    EXPECT_FALSE(pPrev->IsWindowEnabled());
    EXPECT_FALSE(pZoomOut->IsWindowEnabled());

    // The buttons' clicks reach the preview through the bar and the frame.
    m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(AFX_ID_PREVIEW_NEXT, BN_CLICKED),
                          reinterpret_cast<LPARAM>(pNext->m_hWnd));
    m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
    PumpPending();
    EXPECT_NE(std::find(m_pView->m_printedPages.begin(), m_pView->m_printedPages.end(), 2u),
              m_pView->m_printedPages.end());
    IdleUpdate(m_pFrame);
    EXPECT_FALSE(pNext->IsWindowEnabled()) << "page 2 of 2";
    EXPECT_TRUE(pPrev->IsWindowEnabled());
    EXPECT_TRUE(pZoomOut->IsWindowEnabled());
}

TEST_F(PrintPreviewTest, ClosingGivesTheFrameBack)
{
    ASSERT_TRUE(m_pFrame->IsInPreviewMode());
    const CRect rectToolBar = RectInFrame(m_pFrame, &m_pFrame->m_wndToolBar);
    m_pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    PumpPending();
    EXPECT_FALSE(m_pFrame->IsInPreviewMode());
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pView);
    EXPECT_EQ(m_pView->GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(m_pView->m_nEndPrinting, 1);
    EXPECT_EQ(m_pFrame->GetDescendantWindow(AFX_ID_PREVIEW_CLOSE), nullptr);
    EXPECT_TRUE(m_pFrame->m_wndToolBar.IsWindowVisible());
    EXPECT_TRUE(m_pFrame->m_wndStatusBar.IsWindowVisible());
    EXPECT_TRUE(m_pView->IsWindowVisible());
    EXPECT_EQ(RectInFrame(m_pFrame, &m_pFrame->m_wndToolBar), rectToolBar);
    // The view is laid out where it was.
    const CRect rectView = RectInFrame(m_pFrame, m_pView);
    EXPECT_EQ(rectView.left, RectInFrame(m_pFrame, &m_pFrame->m_wndDockingBar).right);
}

TEST_F(PrintPreviewTest, ClosingTheFrameInPreviewEndsThePreviewFirst)
{
    ASSERT_TRUE(m_pFrame->IsInPreviewMode());
    HWND hWnd = m_pFrame->m_hWnd;
    m_pFrame->SendMessage(WM_CLOSE);
    PumpPending();
    EXPECT_TRUE(::IsWindow(hWnd));
    EXPECT_FALSE(m_pFrame->IsInPreviewMode());
    m_pFrame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(hWnd));
}

} // namespace
} // namespace frame_test
