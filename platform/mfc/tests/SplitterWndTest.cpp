// CSplitterWnd as a frame's client: a 2 x 2 static splitter of views of one document, its
// geometry, the active pane that commands go to, and dragging its bars.
#include "FrameTestSupport.h"

#include "mfc/CSplitterWnd.h"

#include "user/TestInput.h"

namespace frame_test {
namespace {

constexpr COLORREF kPaneColor = RGB(250, 220, 0);
constexpr int kGap = 3;

// A plain pane: one colour, and the hints it was updated with.
class CPaneView : public CView {
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect rect;
        GetClientRect(&rect);
        pDC->FillSolidRect(&rect, kPaneColor);
    }
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { m_updateHints.push_back(lHint); }
    std::vector<LPARAM> m_updateHints;
};

IMPLEMENT_DYNCREATE(CPaneView, CView)

// A pane that, on every size change, flips the height of row 0 and lays its splitter out
// again, as a view does that hides its rulers when it gets larger and shows them when it gets
// smaller. It stops flipping at a depth the test can see, so a layout that re-enters itself
// shows up as a depth above one instead of a stack overflow.
class CFlippingPane : public CView {
    DECLARE_DYNCREATE(CFlippingPane)
public:
    void OnDraw(CDC*) override {}
    static constexpr int kDepthLimit = 8;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
    BOOL m_bFlip = FALSE;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy)
    {
        CView::OnSize(nType, cx, cy);
        auto* pSplitter = DYNAMIC_DOWNCAST(CSplitterWnd, GetParent());
        if (!m_bFlip || !pSplitter || m_nDepth >= kDepthLimit)
            return;
        ++m_nDepth;
        m_nMaxDepth = std::max(m_nMaxDepth, m_nDepth);
        int cyCur = 0, cyMin = 0;
        pSplitter->GetRowInfo(0, cyCur, cyMin);
        pSplitter->SetRowInfo(0, cyCur > 0 ? 0 : 30, 0);
        pSplitter->RecalcLayout();
        --m_nDepth;
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CFlippingPane, CView)

BEGIN_MESSAGE_MAP(CFlippingPane, CView)
ON_WM_SIZE()
END_MESSAGE_MAP()

// A splitter with thin bars, as a frame with rulers around its view uses.
class CTestSplitter : public CSplitterWnd {
public:
    CTestSplitter()
    {
        m_cxSplitterGap = m_cySplitterGap = kGap;
        m_cxSplitter = m_cySplitter = kGap;
    }
    int Border() const { return m_cxBorder; }
};

class CSplitFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CSplitFrame)
public:
    CTestSplitter m_wndSplitter;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        if (!m_wndSplitter.CreateStatic(this, 2, 2))
            return FALSE;
        if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(40, 30), pContext) ||
            !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CPaneView), CSize(0, 30), pContext) ||
            !m_wndSplitter.CreateView(1, 0, RUNTIME_CLASS(CFlippingPane), CSize(40, 0), pContext) ||
            !m_wndSplitter.CreateView(1, 1, pContext->m_pNewViewClass, CSize(0, 0), pContext))
            return FALSE;
        m_wndSplitter.SetActivePane(1, 1);
        return TRUE;
    }
};

IMPLEMENT_DYNCREATE(CSplitFrame, CFrameWnd)

class SplitterWndTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_pManager = std::make_unique<CDocManager>();
        m_pManager->AddDocTemplate(new CSingleDocTemplate(IDR_SAMPLE, RUNTIME_CLASS(CSampleDoc),
                                                          RUNTIME_CLASS(CSplitFrame),
                                                          RUNTIME_CLASS(CSampleView)));
        CDocument* pDoc = m_pManager->OnFileNew();
        ASSERT_NE(pDoc, nullptr);
        POSITION pos = pDoc->GetFirstViewPosition();
        m_pFrame = DYNAMIC_DOWNCAST(CSplitFrame, pDoc->GetNextView(pos)->GetParentFrame());
        ASSERT_NE(m_pFrame, nullptr);
        m_pFrame->SetWindowPos(nullptr, 20, 20, 500, 400, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
        m_pSplitter = &m_pFrame->m_wndSplitter;
    }

    CRect PaneRect(int row, int col)
    {
        CRect rect;
        m_pSplitter->GetPane(row, col)->GetWindowRect(&rect);
        m_pSplitter->ScreenToClient(&rect);
        return rect;
    }

    CSplitFrame* m_pFrame = nullptr;
    CTestSplitter* m_pSplitter = nullptr;
};

TEST_F(SplitterWndTest, PanesTakeTheirIdealSizesAndTheLastOnesTheRest)
{
    CRect rectClient;
    m_pSplitter->GetClientRect(&rectClient);
    const int b = m_pSplitter->Border();
    EXPECT_EQ(PaneRect(0, 0), CRect(b, b, 40 - b, 30 - b));
    EXPECT_EQ(PaneRect(0, 1), CRect(40 + kGap + b, b, rectClient.right - b, 30 - b));
    EXPECT_EQ(PaneRect(1, 1),
              CRect(40 + kGap + b, 30 + kGap + b, rectClient.right - b, rectClient.bottom - b));
    EXPECT_EQ(m_pSplitter->GetPane(1, 1)->GetDlgCtrlID(), m_pSplitter->IdFromRowCol(1, 1));
    int cyCur = 0, cyMin = -1;
    m_pSplitter->GetRowInfo(0, cyCur, cyMin);
    EXPECT_EQ(cyCur, 30);
    EXPECT_EQ(cyMin, 0);
    // The splitter fills the frame's client area as its pane.
    CRect rectFrameClient;
    m_pFrame->GetClientRect(&rectFrameClient);
    EXPECT_EQ(RectInFrame(m_pFrame, m_pSplitter).bottom, rectFrameClient.bottom);
}

TEST_F(SplitterWndTest, RowOrColumnBelowItsMinimumIsHidden)
{
    m_pSplitter->SetRowInfo(0, 0, 0);
    m_pSplitter->SetColumnInfo(0, 10, 20); // ideal below minimum
    m_pSplitter->RecalcLayout();
    EXPECT_TRUE(PaneRect(0, 0).IsRectEmpty());
    EXPECT_TRUE(PaneRect(0, 1).IsRectEmpty());
    EXPECT_TRUE(PaneRect(1, 0).IsRectEmpty());
    const int b = m_pSplitter->Border();
    EXPECT_EQ(PaneRect(1, 1).TopLeft(), CPoint(kGap + b, kGap + b));
}

TEST_F(SplitterWndTest, ALayoutRequestedFromAPaneSizeDoesNotReenter)
{
    auto* pPane = DYNAMIC_DOWNCAST(CFlippingPane, m_pSplitter->GetPane(1, 0));
    ASSERT_NE(pPane, nullptr);
    pPane->m_bFlip = TRUE;
    m_pSplitter->SetRowInfo(0, 0, 0);
    m_pSplitter->RecalcLayout();
    pPane->m_bFlip = FALSE;
    EXPECT_EQ(pPane->m_nMaxDepth, 1);
    // The panes stand where the outer layout put them: row 0 hidden.
    EXPECT_TRUE(PaneRect(0, 1).IsRectEmpty());
    // The request the pane made is not lost for good: the next layout applies it.
    m_pSplitter->RecalcLayout();
    EXPECT_FALSE(PaneRect(0, 1).IsRectEmpty());
}

TEST_F(SplitterWndTest, CommandsGoToTheActivePane)
{
    auto* pMain = DYNAMIC_DOWNCAST(CSampleView, m_pSplitter->GetPane(1, 1));
    ASSERT_NE(pMain, nullptr);
    int row = -1, col = -1;
    EXPECT_EQ(m_pSplitter->GetActivePane(&row, &col), pMain);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    EXPECT_EQ(m_pFrame->GetActiveView(), pMain);
    m_pFrame->SendMessage(WM_COMMAND, ID_TEST_TOGGLE);
    EXPECT_EQ(pMain->m_nToggles, 1);

    // Another pane active: its own commands and its document's, but not the other view's.
    m_pSplitter->SetActivePane(0, 0);
    EXPECT_EQ(m_pFrame->GetActiveView(), m_pSplitter->GetPane(0, 0));
    m_pFrame->SendMessage(WM_COMMAND, ID_TEST_TOGGLE);
    m_pFrame->SendMessage(WM_COMMAND, ID_TEST_DOCUMENT);
    EXPECT_EQ(pMain->m_nToggles, 1);
    EXPECT_EQ(DYNAMIC_DOWNCAST(CSampleDoc, pMain->GetDocument())->m_nCommands, 1);
}

TEST_F(SplitterWndTest, EveryPaneIsAViewOfTheDocument)
{
    auto* pSender = DYNAMIC_DOWNCAST(CPaneView, m_pSplitter->GetPane(0, 0));
    auto* pOther = DYNAMIC_DOWNCAST(CPaneView, m_pSplitter->GetPane(0, 1));
    ASSERT_TRUE(pSender && pOther);
    pSender->m_updateHints.clear();
    pOther->m_updateHints.clear();
    pSender->GetDocument()->UpdateAllViews(pSender, 3);
    EXPECT_TRUE(pSender->m_updateHints.empty());
    EXPECT_EQ(pOther->m_updateHints, std::vector<LPARAM>{3});
}

TEST_F(SplitterWndTest, DraggingABarResizesTheColumn)
{
    // From the middle of the gap after column 0 to x = 100.
    CPoint ptFrom(40 + kGap / 2, 200);
    CPoint ptTo(100, 200);
    m_pSplitter->ClientToScreen(&ptFrom);
    m_pSplitter->ClientToScreen(&ptTo);
    using platform::user::InjectMouse;
    using platform::user::MouseAction;
    InjectMouse(ptFrom, MouseAction::LeftDown);
    PumpPending();
    InjectMouse(ptTo, MouseAction::Move);
    PumpPending();
    InjectMouse(ptTo, MouseAction::LeftUp);
    PumpPending();
    int cxCur = 0, cxMin = 0;
    m_pSplitter->GetColumnInfo(0, cxCur, cxMin);
    EXPECT_EQ(cxCur, 100 - kGap / 2);
    EXPECT_EQ(PaneRect(1, 1).left, cxCur + kGap + m_pSplitter->Border());
}

} // namespace
} // namespace frame_test
