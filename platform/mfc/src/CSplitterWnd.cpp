// CSplitterWnd: static panes, their layout, the bars between them and dragging the bars.
#include "FrameInternal.h"

#include "mfc/CCreateContext.h"
#include "mfc/CDC.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CSplitterWnd.h"
#include "mfc/CView.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

#include <algorithm>

namespace {

// Divides a window into a fixed grid of child panes with draggable bars between them. CreateStatic
// sets up the grid and CreateView fills one cell at a time; a pane is found again by its control
// ID, and the limit of 16 per direction keeps those IDs distinct. Each row and column has an
// ideal, a minimum and a current size. RecalcLayout works out the current sizes, and placing,
// painting and hit testing take their rectangles from them through CellRect. Dragging a bar
// changes one ideal size and lays the panes out again.
constexpr int kMaxPanes = 16;

} // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    if (!pParentWnd || m_hWnd || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes)
        return FALSE;
    m_nRows = m_nMaxRows = nRows;
    m_nCols = m_nMaxCols = nCols;
    // The records must exist before the window does, because a WM_SIZE during creation can lead to
    // RecalcLayout, which indexes them.
    m_pRowInfo.assign(static_cast<size_t>(nRows), CRowColInfo{});
    m_pColInfo.assign(static_cast<size_t>(nCols), CRowColInfo{});
    // Without WS_CLIPCHILDREN: invalidating the splitter (or a frame above it) invalidates its
    // panes, which owners rely on to have the panes repainted.
    return CWnd::CreateEx(0, platform::mfc::FrameWndClass(), nullptr, dwStyle | WS_CHILD,
                          CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    // The cell must lie in the grid and still be empty, so a second call for the same cell fails.
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || GetPane(row, col) ||
        !pViewClass || !pViewClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)))
        return FALSE;
    auto* pWnd = static_cast<CWnd*>(pViewClass->CreateObject());
    if (!pWnd)
        return FALSE;
    // Read before Create, because a view deletes itself along with its window and may be gone
    // after a failure. A pane of another class is still owned here then and is deleted below.
    const bool bSelfDeleting = pWnd->IsKindOf(RUNTIME_CLASS(CView));
    // The splitter draws the panes' borders.
    const DWORD dwStyle = AFX_WS_DEFAULT_VIEW & ~static_cast<DWORD>(WS_BORDER);
    if (!pWnd->Create(nullptr, nullptr, dwStyle, CRect(CPoint(0, 0), sizeInit), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), pContext)) {
        if (!bSelfDeleting)
            delete pWnd;
        return FALSE;
    }
    // The ideal sizes belong to the whole column and row, so the last pane created in one decides.
    // They take effect at the next RecalcLayout.
    m_pColInfo[static_cast<size_t>(col)].nIdealSize = sizeInit.cx;
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = sizeInit.cy;
    return TRUE;
}

// --- Rows, columns and panes ---

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // An index outside the grid yields zeros.
    cyCur = cyMin = 0;
    if (row < 0 || row >= m_nRows)
        return;
    cyCur = m_pRowInfo[static_cast<size_t>(row)].nCurSize;
    cyMin = m_pRowInfo[static_cast<size_t>(row)].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRows)
        return;
    // Negative sizes are raised to 0. The panes do not move until RecalcLayout runs.
    m_pRowInfo[static_cast<size_t>(row)].nIdealSize = std::max(cyIdeal, 0);
    m_pRowInfo[static_cast<size_t>(row)].nMinSize = std::max(cyMin, 0);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const
{
    cxCur = cxMin = 0;
    if (col < 0 || col >= m_nCols)
        return;
    cxCur = m_pColInfo[static_cast<size_t>(col)].nCurSize;
    cxMin = m_pColInfo[static_cast<size_t>(col)].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin)
{
    if (col < 0 || col >= m_nCols)
        return;
    m_pColInfo[static_cast<size_t>(col)].nIdealSize = std::max(cxIdeal, 0);
    m_pColInfo[static_cast<size_t>(col)].nMinSize = std::max(cxMin, 0);
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    // Row 2, column 3 gives an offset of 35; IsChildPane reverses it with 35 / 16 = 2 and 35 % 16
    // = 3. Both places must use the same factor.
    return AFX_IDW_PANE_FIRST + row * 16 + col;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    if (!m_hWnd || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols)
        return nullptr;
    // Finds only windows that already have a CWnd object, and makes no temporary wrapper for
    // others.
    return CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IdFromRowCol(row, col)));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const
{
    // Only direct children count; a control inside a pane is not itself a pane.
    if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd)
        return FALSE;
    const int nID = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    const int row = nID / 16;
    const int col = nID % 16;
    // The sign test is needed because division rounds toward zero: an ID one below the first pane
    // gives row 0 and column -1, which would pass the upper limits.
    if (nID < 0 || row >= m_nRows || col >= m_nCols)
        return FALSE;
    if (pRow)
        *pRow = row;
    if (pCol)
        *pCol = col;
    return TRUE;
}

CFrameWnd* CSplitterWnd::GetParentFrame() const
{
    return AfxGetParentFrame(this);
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CWnd* pView = nullptr;
    if (CFrameWnd* pFrame = GetParentFrame())
        pView = pFrame->GetActiveView();
    // The focus is asked only when the frame has no active view. An active view outside this
    // splitter therefore gives null.
    if (!pView)
        pView = CWnd::GetFocus();
    if (pView && !IsChildPane(pView, pRow, pCol))
        pView = nullptr;
    return pView;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    // A given window takes precedence over row and col.
    CWnd* pPane = pWnd ? pWnd : GetPane(row, col);
    if (!pPane)
        return;
    CFrameWnd* pFrame = GetParentFrame();
    // Views are activated through the frame, so that GetActivePane finds them there afterwards;
    // other windows just get the focus.
    if (pFrame && pPane->IsKindOf(RUNTIME_CLASS(CView)))
        pFrame->SetActiveView(static_cast<CView*>(pPane));
    else
        pPane->SetFocus();
}

// --- Layout ---

void CSplitterWnd::LayoutRowCol(std::vector<CRowColInfo>& info, int nSize, int nGap)
{
    // Hands out the space from first to last. With 300 pixels, gaps of 6 and ideal sizes 100 and
    // 150 before the last pane, the sizes are 100, 150 and 300 - 100 - 6 - 150 - 6 = 38.
    int nLeft = std::max(nSize, 0);
    for (size_t i = 0; i < info.size(); ++i) {
        CRowColInfo& rc = info[i];
        if (nLeft <= 0) {
            rc.nCurSize = 0;
        } else if (i + 1 == info.size()) {
            rc.nCurSize = nLeft; // the last one takes the rest
        } else {
            // An ideal size below the minimum collapses the pane to 0 instead of raising it to the
            // minimum. Its gap is still subtracted, so the bar keeps its place and can be dragged
            // open again.
            rc.nCurSize = rc.nIdealSize < rc.nMinSize ? 0 : std::min(rc.nIdealSize, nLeft);
        }
        nLeft -= rc.nCurSize;
        if (i + 1 < info.size())
            nLeft -= nGap;
    }
}

CRect CSplitterWnd::CellRect(int row, int col) const
{
    // Adds up the current sizes and gaps before the cell, so the result holds as of the last
    // layout. The indexes must be valid. The rectangle includes the pane's border.
    int x = 0;
    for (int c = 0; c < col; ++c)
        x += m_pColInfo[static_cast<size_t>(c)].nCurSize + m_cxSplitterGap;
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += m_pRowInfo[static_cast<size_t>(r)].nCurSize + m_cySplitterGap;
    return CRect(x, y, x + m_pColInfo[static_cast<size_t>(col)].nCurSize,
                 y + m_pRowInfo[static_cast<size_t>(row)].nCurSize);
}

void CSplitterWnd::RecalcLayout()
{
    if (!m_hWnd || m_bInRecalcLayout)
        return;
    // Moving panes can send messages that ask for a layout again; the flag makes such nested calls
    // return at once.
    m_bInRecalcLayout = TRUE;
    CRect rectClient;
    GetClientRect(&rectClient);
    LayoutRowCol(m_pColInfo, rectClient.Width(), m_cxSplitterGap);
    LayoutRowCol(m_pRowInfo, rectClient.Height(), m_cySplitterGap);
    HDWP hDWP = ::BeginDeferWindowPos(m_nRows * m_nCols);
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            CWnd* pPane = GetPane(row, col);
            if (!pPane)
                continue;
            CRect rect = CellRect(row, col);
            // The pane goes inside the border drawn by OnPaint. A cell with no room between its
            // borders gets an empty rectangle.
            if (rect.Width() > 2 * m_cxBorder && rect.Height() > 2 * m_cyBorder) {
                rect.DeflateRect(m_cxBorder, m_cyBorder);
            } else {
                rect.right = rect.left;
                rect.bottom = rect.top;
            }
            AFX_SIZEPARENTPARAMS layout{};
            layout.hDWP = hDWP;
            platform::mfc::RepositionWindow(&layout, pPane->m_hWnd, &rect);
            // Deferring a move can return a different handle, so the newest one is carried to the
            // next pane and to the final call.
            hDWP = layout.hDWP;
        }
    }
    if (hDWP)
        ::EndDeferWindowPos(hDWP);
    m_bInRecalcLayout = FALSE;
    Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimized window has no client area, and a layout would set the current sizes to 0.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// --- Painting ---

BOOL CSplitterWnd::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased, since OnPaint fills the whole client area itself; erasing
    // here as well would flicker.
    return TRUE;
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rectClient;
    GetClientRect(&rectClient);
    dc.FillSolidRect(&rectClient, ::GetSysColor(COLOR_BTNFACE));
    // The first row is enough to place the column bars, because a column has the same width in
    // every row. The bars run the full client height.
    for (int col = 0; col + 1 < m_nCols; ++col) {
        const CRect cell = CellRect(0, col);
        OnDrawSplitter(
            &dc, splitBar,
            CRect(cell.right, rectClient.top, cell.right + m_cxSplitterGap, rectClient.bottom));
    }
    for (int row = 0; row + 1 < m_nRows; ++row) {
        const CRect cell = CellRect(row, 0);
        OnDrawSplitter(
            &dc, splitBar,
            CRect(rectClient.left, cell.bottom, rectClient.right, cell.bottom + m_cySplitterGap));
    }
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            const CRect cell = CellRect(row, col);
            if (!cell.IsRectEmpty() && m_cxBorder > 0 && m_cyBorder > 0)
                OnDrawSplitter(&dc, splitBorder, cell);
        }
    }
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    // Without a device context the area is only marked for a later paint.
    if (!pDC) {
        InvalidateRect(&rect, FALSE);
        return;
    }
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    switch (nType) {
    case splitBorder:
        // Shadow on the top and left makes the border look sunken; the bars below swap the colours
        // to look raised.
        pDC->Draw3dRect(&rect, clrShadow, clrHilite);
        break;
    case splitBar:
    case splitIntersection:
    case splitBox: {
        pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
        const bool vertical = rect.Height() > rect.Width();
        const int nThick = vertical ? m_cxSplitter : m_cySplitter;
        if (nThick >= 3 && rect.Width() > 0 && rect.Height() > 0) {
            CRect bar(rect);
            // Centres the raised bar in its gap: a thickness of 7 in a gap of 11 takes 2 pixels
            // off each side.
            if (vertical)
                bar.DeflateRect((rect.Width() - nThick) / 2, 0);
            else
                bar.DeflateRect(0, (rect.Height() - nThick) / 2);
            pDC->Draw3dRect(&bar, clrHilite, clrShadow);
        }
        break;
    }
    }
}

// --- Dragging the bars ---

int CSplitterWnd::HitTestColumnGap(CPoint point) const
{
    for (int col = 0; col + 1 < m_nCols; ++col) {
        const CRect cell = CellRect(0, col);
        // Returns the column to the left of the gap, the one a drag resizes. The right end is
        // exclusive, so a point belongs to one gap at most.
        if (point.x >= cell.right && point.x < cell.right + m_cxSplitterGap)
            return col;
    }
    return -1;
}

int CSplitterWnd::HitTestRowGap(CPoint point) const
{
    for (int row = 0; row + 1 < m_nRows; ++row) {
        const CRect cell = CellRect(row, 0);
        if (point.y >= cell.bottom && point.y < cell.bottom + m_cySplitterGap)
            return row;
    }
    return -1;
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Columns are tested first, so where two bars cross the column bar is the one dragged.
    if (const int col = HitTestColumnGap(point); col >= 0) {
        m_track = Track::Column;
        m_nTrackIndex = col;
        // Keeps the distance between the pointer and the bar's edge, so the bar does not jump at
        // the first move. With an edge at 100 and a press at 103, moving to 123 puts the edge at
        // 120.
        m_nTrackOffset = point.x - CellRect(0, col).right;
    } else if (const int row = HitTestRowGap(point); row >= 0) {
        m_track = Track::Row;
        m_nTrackIndex = row;
        m_nTrackOffset = point.y - CellRect(row, 0).bottom;
    } else {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    // Capture keeps the mouse messages coming here while the pointer is over a pane or outside the
    // window.
    SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_track == Track::None) {
        CWnd::OnMouseMove(nFlags, point);
        return;
    }
    if (m_track == Track::Column) {
        const CRect cell = CellRect(0, m_nTrackIndex);
        // The new size runs from the cell's own start to the dragged edge. LayoutRowCol then
        // applies the minimum and the space left.
        m_pColInfo[static_cast<size_t>(m_nTrackIndex)].nIdealSize =
            std::max<int>(point.x - m_nTrackOffset - cell.left, 0);
    } else {
        const CRect cell = CellRect(m_nTrackIndex, 0);
        m_pRowInfo[static_cast<size_t>(m_nTrackIndex)].nIdealSize =
            std::max<int>(point.y - m_nTrackOffset - cell.top, 0);
    }
    RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_track == Track::None) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    // Applies the release point as a last move, which must happen while m_track is still set.
    OnMouseMove(nFlags, point);
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED back to this
    // window.
    m_track = Track::None;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

void CSplitterWnd::OnCaptureChanged(CWnd* pWnd)
{
    // When another window takes the capture the drag ends, and the pane keeps the size reached so
    // far.
    if (pWnd != this)
        m_track = Track::None;
    CWnd::OnCaptureChanged(pWnd);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over a pane pWnd is that pane, so the sizing cursors appear only on the splitter's own area.
    if (nHitTest == HTCLIENT && pWnd == this) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        if (HitTestColumnGap(point) >= 0) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEWE));
            return TRUE;
        }
        if (HitTestRowGap(point) >= 0) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
