// The ruler splitter: its panes, showing and hiding the rulers, and the rulers' geometry.
#include "CRulerSplitter.h"

#include "mfc/CCreateContext.h"
#include "mfc/CFrameWnd.h"

// Arranges a corner, two rulers and the client view in a fixed two-by-two grid, where hiding the
// rulers means giving the first row and column no size. ShowRulers only records sizes and gaps;
// the change reaches the screen with the next layout, which ApplyRulerLayout starts when
// visibility differs from the last one laid out. UpdateRulers feeds both rulers and hides them
// while the picture is reduced, without losing the user's choice.
IMPLEMENT_DYNAMIC(CRulerSplitter, CSplitterWnd)

BEGIN_MESSAGE_MAP(CRulerSplitter, CSplitterWnd)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CRulerSplitter::CRulerSplitter()
{
    m_cxSplitter = m_cySplitter = 0;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = kHiddenGap;
    // The panes fill their cells, so a shown ruler is the full 16 pixels thick.
    m_cxBorder = m_cyBorder = 0;
}

CRulerSplitter::~CRulerSplitter() = default;

BOOL CRulerSplitter::CreateClient(CWnd* pParent, CCreateContext* pContext)
{
    // The context is needed for the class of the main view in the lower right pane.
    if (!pContext || !CreateStatic(pParent, 2, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    const CSize sizeNone(0, 0);
    if (!CreateView(0, 0, RUNTIME_CLASS(CRulerCornerView), sizeNone, pContext) ||
        !CreateView(0, 1, RUNTIME_CLASS(CRulerView), sizeNone, pContext) ||
        !CreateView(1, 0, RUNTIME_CLASS(CRulerView), sizeNone, pContext) ||
        !CreateView(1, 1, pContext->m_pNewViewClass, sizeNone, pContext))
        return FALSE;
    SetColumnInfo(0, 0, 0);
    SetRowInfo(0, 0, 0);
    GetRuler(CRulerView::RULER_HORIZONTAL)->SetOrientation(CRulerView::RULER_HORIZONTAL);
    GetRuler(CRulerView::RULER_VERTICAL)->SetOrientation(CRulerView::RULER_VERTICAL);
    // The main view becomes the active pane, not a ruler.
    SetActivePane(1, 1);
    return TRUE;
}

CRulerView* CRulerSplitter::GetRuler(int nOrientation) const
{
    CWnd* pPane = nOrientation == CRulerView::RULER_HORIZONTAL ? GetPane(0, 1) : GetPane(1, 0);
    return DYNAMIC_DOWNCAST(CRulerView, pPane);
}

void CRulerSplitter::ShowRulers(BOOL bShow, BOOL bRemember)
{
    // Recorded before the early return, so the choice is kept even when nothing visible changes.
    if (bRemember)
        m_bRulersShown = bShow;
    if (GetRowCount() != 2 || bShow == AreRulersVisible())
        return;
    const int nSize = bShow ? kRulerSize : 0;
    SetRowInfo(0, nSize, 0);
    SetColumnInfo(0, nSize, 0);
    m_cxSplitterGap = m_cySplitterGap = bShow ? kShownGap : kHiddenGap;
}

void CRulerSplitter::ApplyRulerLayout()
{
    // Laid out only on a change: the view passes geometry on every mouse move.
    if (m_hWnd && AreRulersVisible() != m_bLaidOutShown)
        RecalcLayout();
}

void CRulerSplitter::RecalcLayout()
{
    if (!m_hWnd || m_bInRecalcLayout)
        return;
    // Noted before the base layout runs, so an ApplyRulerLayout call made during it finds no
    // difference and starts no second one.
    m_bLaidOutShown = AreRulersVisible();
    CSplitterWnd::RecalcLayout();
}

BOOL CRulerSplitter::AreRulersVisible() const
{
    // Tests the requested size, not the laid-out one, so it changes as soon as ShowRulers has run.
    return GetRowCount() == 2 && m_pRowInfo[0].nIdealSize == kRulerSize;
}

void CRulerSplitter::UpdateRulers(const RulerParams& params)
{
    for (int nOrientation : {CRulerView::RULER_HORIZONTAL, CRulerView::RULER_VERTICAL}) {
        if (CRulerView* pRuler = GetRuler(nOrientation))
            pRuler->UpdateRuler(params.mode, params.originX, params.originY, params.scrollX,
                                params.scrollY, params.markerX, params.markerY, params.width,
                                params.height, params.zoomX, params.zoomY);
    }
    // Either direction is enough: a width of 1000 at zoom 0.5 gives 500 and counts as reduced,
    // while at zoom 1 it gives 1000 and does not.
    const bool bReduced =
        static_cast<int>(static_cast<float>(params.width) * params.zoomX) < params.width ||
        static_cast<int>(static_cast<float>(params.height) * params.zoomY) < params.height;
    // Passing FALSE for bRemember leaves m_bRulersShown alone, so the rulers return once the zoom
    // is no longer reduced.
    if (bReduced)
        ShowRulers(FALSE, FALSE);
    else if (m_bRulersShown)
        ShowRulers(TRUE, FALSE);
}

// Leaving out the base handlers here and in OnMouseMove keeps the user from dragging the panes
// apart.
void CRulerSplitter::OnLButtonDown(UINT, CPoint) {}

void CRulerSplitter::OnMouseMove(UINT, CPoint) {}
