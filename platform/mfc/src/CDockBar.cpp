// CDockBar: rows of docked bars along one side of a frame; CMiniDockFrameWnd: the floating
// frame of a floated bar.
#include "FrameInternal.h"

#include "mfc/CDockBar.h"
#include "mfc/CFrameWnd.h"

#include <algorithm>

// Keeps docked control bars in ordered rows along one side of a frame, or inside a floating
// window, and turns that order into window positions. Docking and removing change m_rows but do
// not place windows; a later layout pass through SizeInParent, OnSize or LayoutBars does.
// Measuring and placing share BarSize and RowThickness, so the size reported to the frame agrees
// with the layout. CMiniDockFrameWnd wraps one dock bar marked as floating, sizes itself around it
// in RecalcLayout, and deletes itself once its window is gone, so it must live on the heap.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating)
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar()
{
    // Bars still docked here outlive the dock bar; they are simply no longer docked.
    for (Row& row : m_rows) {
        for (Slot& slot : row)
            slot.pBar->m_pDockBar = nullptr;
    }
    m_rows.clear();
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(0, nullptr, dwStyle | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, pParentWnd,
                     nID);
}

// Decides which axis is "along" a row and which is "across" the rows: a horizontal bar runs along
// x and stacks its rows in y, a vertical one the reverse.
BOOL CDockBar::IsHorz() const
{
    return (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

// --- The rows ---

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    // A bar already held here is left where it is, so moving it within the same dock bar takes
    // RemoveControlBar first. This method does not take the bar out of another dock bar's rows
    // either; that is up to the caller.
    if (!pBar || !pBar->m_hWnd || HasBar(pBar))
        return;
    // The layout places bars in this window's client coordinates, so the bar has to be a child of
    // it.
    if (::GetParent(pBar->m_hWnd) != m_hWnd)
        pBar->SetParent(this);
    pBar->m_pDockBar = this;
    // The bar takes over this dock bar's side and floating state and keeps its other style bits.
    // BarSize reads that style later.
    DWORD dwStyle = pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING);
    dwStyle |= m_dwStyle & CBRS_ALIGN_ANY;
    // The last dock bar ID is recorded only for a real side of the frame, so floating a bar leaves
    // the ID of its former place intact.
    if (m_bFloating)
        dwStyle |= CBRS_FLOATING;
    else
        pBar->m_nLastDockBarID = static_cast<UINT>(GetDlgCtrlID());
    pBar->SetBarStyle(dwStyle);

    Slot slot{pBar, 0};
    // Without a rectangle, or in a floating frame, the bar gets a new last row of its own at
    // position 0.
    if (!lpRect || m_bFloating) {
        m_rows.push_back(Row{slot});
        return;
    }
    // The rectangle comes in screen coordinates. After conversion its left or top edge gives both
    // the position along the row and the row it falls in; a negative position becomes 0.
    CRect rect(*lpRect);
    ScreenToClient(&rect);
    const bool horz = IsHorz();
    slot.nPos = std::max<LONG>(0, horz ? rect.left : rect.top);
    int nInsertBefore = 0;
    const int nRow = RowAt(horz ? rect.top : rect.left, &nInsertBefore);
    if (nRow < 0) {
        m_rows.insert(m_rows.begin() + nInsertBefore, Row{slot});
        return;
    }
    Row& row = m_rows[static_cast<size_t>(nRow)];
    // Rows stay sorted by nPos, which the layout relies on when it pushes bars along. With bars at
    // 0 and 120, a new one at 60 goes between them; one with an equal position goes after the
    // existing bar.
    auto it =
        std::find_if(row.begin(), row.end(), [&](const Slot& s) { return s.nPos > slot.nPos; });
    row.insert(it, slot);
}

// Erasing invalidates the row iterators, so the method returns at once after the first match. An
// emptied row goes too, so no row in m_rows is ever left without slots by a removal.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar)
{
    for (auto rowIt = m_rows.begin(); rowIt != m_rows.end(); ++rowIt) {
        auto it = std::find_if(rowIt->begin(), rowIt->end(),
                               [&](const Slot& s) { return s.pBar == pBar; });
        if (it == rowIt->end())
            continue;
        rowIt->erase(it);
        if (rowIt->empty())
            m_rows.erase(rowIt);
        // The back pointer is cleared only if it still points here; a bar already docked elsewhere
        // keeps its new owner.
        if (pBar->m_pDockBar == this)
            pBar->m_pDockBar = nullptr;
        return TRUE;
    }
    return FALSE;
}

BOOL CDockBar::HasBar(const CControlBar* pBar) const
{
    return FindBar(pBar, nullptr, nullptr);
}

BOOL CDockBar::FindBar(const CControlBar* pBar, int* pRow, int* pIndex) const
{
    for (size_t r = 0; r < m_rows.size(); ++r) {
        for (size_t i = 0; i < m_rows[r].size(); ++i) {
            if (m_rows[r][i].pBar != pBar)
                continue;
            if (pRow)
                *pRow = static_cast<int>(r);
            if (pIndex)
                *pIndex = static_cast<int>(i);
            return TRUE;
        }
    }
    return FALSE;
}

int CDockBar::GetDockedCount() const
{
    int nCount = 0;
    for (const Row& row : m_rows)
        nCount += static_cast<int>(row.size());
    return nCount;
}

// Maps a coordinate across the rows to a row index, or returns -1 and sets where a new row
// belongs. With two rows 26 thick, 30 gives row 1, -5 gives -1 with insertion before row 0, and 60
// gives -1 with insertion at 2. pInsertBefore is written only when the result is -1.
int CDockBar::RowAt(int nAcross, int* pInsertBefore) const
{
    int nStart = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const int nThick = RowThickness(m_rows[r]);
        // A row whose bars are all hidden takes no space, so no coordinate can fall in it.
        if (nThick == 0)
            continue;
        if (nAcross < nStart) {
            *pInsertBefore = static_cast<int>(r);
            return -1;
        }
        if (nAcross < nStart + nThick)
            return static_cast<int>(r);
        nStart += nThick;
    }
    *pInsertBefore = static_cast<int>(m_rows.size());
    return -1;
}

// --- Layout ---

CSize CDockBar::BarSize(CControlBar* pBar) const
{
    const bool horz = IsHorz();
    // Dynamic bars are asked for a size by mode, with -1 for no requested length. In a floating
    // frame the mode asks for the most recently used width instead of the docked shape.
    if (pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC) {
        DWORD dwMode = horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
        if (m_bFloating)
            dwMode = horz ? (LM_HORZ | LM_MRUWIDTH) : LM_MRUWIDTH;
        return pBar->CalcDynamicLayout(-1, dwMode);
    }
    return pBar->CalcFixedLayout(FALSE, horz);
}

// A row is as thick as its thickest visible bar, and 0 when none is visible; the callers treat 0
// as a row to skip.
int CDockBar::RowThickness(const Row& row) const
{
    int nThick = 0;
    for (const Slot& slot : row) {
        if (!(slot.pBar->GetStyle() & WS_VISIBLE))
            continue;
        const CSize size = BarSize(slot.pBar);
        nThick = std::max<int>(nThick, IsHorz() ? size.cy : size.cx);
    }
    return nThick;
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL /*bHorz*/)
{
    const bool horz = IsHorz();
    int nThick = 0;
    int nLength = 0;
    for (const Row& row : m_rows) {
        nThick += RowThickness(row);
        int nAlong = 0;
        for (const Slot& slot : row) {
            if (!(slot.pBar->GetStyle() & WS_VISIBLE))
                continue;
            const CSize size = BarSize(slot.pBar);
            // A bar starts at its own position or where the previous one ends, whichever is
            // further. Bars at 0 and 50 with lengths 100 and 80 give 100, then max(100, 50) + 80 =
            // 180.
            nAlong = std::max(nAlong, slot.nPos) + static_cast<int>(horz ? size.cx : size.cy);
        }
        nLength = std::max(nLength, nAlong);
    }
    // A stretched side bar reports a very large length, which SizeInParent cuts down to the
    // parent; a floating one keeps its real length so that its frame can fit around it.
    if (bStretch && !m_bFloating)
        nLength = 32767;
    return horz ? CSize(nLength, nThick) : CSize(nThick, nLength);
}

CSize CDockBar::SizeInParent(const CRect& rectParent, BOOL bStretch, BOOL bCommit)
{
    CSize size = CalcFixedLayout(bStretch, IsHorz());
    size.cx = std::min<LONG>(size.cx, rectParent.Width());
    size.cy = std::min<LONG>(size.cy, rectParent.Height());
    // The layout uses the trimmed length, since the window itself may not have its new size yet.
    if (bCommit)
        LayoutBars(IsHorz() ? size.cx : size.cy);
    return size;
}

void CDockBar::LayoutBars()
{
    if (!m_hWnd)
        return;
    CRect rect;
    GetClientRect(&rect);
    LayoutBars(IsHorz() ? rect.Width() : rect.Height());
}

void CDockBar::LayoutBars(int nLength)
{
    const bool horz = IsHorz();
    int nAcross = 0;
    for (const Row& row : m_rows) {
        const int nThick = RowThickness(row);
        if (nThick == 0)
            continue;
        int nAlong = 0;
        for (const Slot& slot : row) {
            if (!(slot.pBar->GetStyle() & WS_VISIBLE))
                continue;
            const CSize size = BarSize(slot.pBar);
            nAlong = std::max(nAlong, slot.nPos);
            // A bar running past the end is cut short: with 150 available and a start of 100, a
            // bar 80 long gets 50. The inner max keeps the upper bound from going below 0 when the
            // start lies beyond the end.
            const int nSizeAlong =
                std::clamp<int>(horz ? size.cx : size.cy, 0, std::max(0, nLength - nAlong));
            const int nSizeAcross = std::min<int>(horz ? size.cy : size.cx, nThick);
            const CRect rectBar =
                horz ? CRect(nAlong, nAcross, nAlong + nSizeAlong, nAcross + nSizeAcross)
                     : CRect(nAcross, nAlong, nAcross + nSizeAcross, nAlong + nSizeAlong);
            platform::mfc::RepositionWindow(nullptr, slot.pBar->m_hWnd, &rectBar);
            nAlong += nSizeAlong;
        }
        nAcross += nThick;
    }
}

void CDockBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    LayoutBars(IsHorz() ? cx : cy);
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // The docked bars update themselves: the idle update reaches them as descendants.
}

// --- CMiniDockFrameWnd ---

IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
ON_WM_CLOSE()
ON_WM_SIZE()
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CMiniDockFrameWnd::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() = default;

// The window starts with zero size; RecalcLayout gives it its real one once a bar is docked. If
// the dock bar cannot be created, the object is already deleted when FALSE comes back, so the
// caller must not touch it.
BOOL CMiniDockFrameWnd::Create(CFrameWnd* pParent, DWORD dwBarStyle)
{
    m_pDockSite = pParent;
    const DWORD dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (!CWnd::CreateEx(WS_EX_TOOLWINDOW, platform::mfc::FrameWndClass(), L"", dwStyle, 0, 0, 0, 0,
                        pParent ? pParent->m_hWnd : nullptr, nullptr))
        return FALSE;
    const DWORD dwAlign = (dwBarStyle & CBRS_ORIENT_VERT) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    if (!m_wndDockBar.Create(this, dwAlign, AFX_IDW_DOCKBAR_FLOAT)) {
        DestroyWindow(); // deletes the object
        return FALSE;
    }
    m_wndDockBar.m_pDockSite = pParent;
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout()
{
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, m_wndDockBar.IsHorz());
    // The minimum keeps some client area even when no visible bar gives a size. AdjustWindowRectEx
    // then grows the client size by the caption and borders.
    CRect rectWindow(0, 0, std::max<LONG>(size.cx, 16), std::max<LONG>(size.cy, 8));
    ::AdjustWindowRectEx(&rectWindow, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, rectWindow.Width(), rectWindow.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.MoveWindow(0, 0, size.cx, size.cy);
    // Moving the dock bar to an unchanged size sends no WM_SIZE, yet its rows may have changed, so
    // the layout is run explicitly.
    m_wndDockBar.LayoutBars();
    // The caption names the bar it holds.
    HWND hWndBar = ::GetTopWindow(m_wndDockBar.m_hWnd);
    WCHAR szTitle[128] = {};
    if (hWndBar)
        ::GetWindowTextW(hWndBar, szTitle, static_cast<int>(std::size(szTitle)));
    SetWindowText(szTitle);
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // WM_SIZE can arrive while the frame is being created, before the dock bar has a window.
    if (m_wndDockBar.m_hWnd)
        m_wndDockBar.MoveWindow(0, 0, cx, cy);
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing the floating frame hides its bar; the frame stays for when it is shown again.
    HWND hWndBar = ::GetTopWindow(m_wndDockBar.m_hWnd);
    // The downcast yields null when the top child is no control bar known to the library; then, or
    // without a dock site, only the frame itself is hidden.
    auto* pBar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(hWndBar));
    if (pBar && m_pDockSite)
        m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
    else
        ShowWindow(SW_HIDE);
}

LRESULT CMiniDockFrameWnd::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    // A hidden floating frame spares its bars the idle update.
    if (IsWindowVisible())
        SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, 0, TRUE, TRUE);
    return 0;
}

void CMiniDockFrameWnd::PostNcDestroy()
{
    // The dock site is told while this object still exists. Nothing may use a member after the
    // delete.
    if (m_pDockSite)
        m_pDockSite->OnFloatingFrameGone(this);
    delete this;
}
