// CFrameWnd's control bars: dock bars, docking, floating, showing and hiding, finding bars.
#include "FrameInternal.h"

#include "mfc/CControlBar.h"
#include "mfc/CDockBar.h"
#include "mfc/CFrameWnd.h"

namespace {

// Ties an alignment bit to the ID of the dock bar on that side. The table built from it drives the
// creation of dock bars, the check of a requested side and the choice of a default side.
struct DockSide {
    DWORD dwAlign;
    UINT nID;
};

// The sides in the order a bar without a chosen side docks.
constexpr DockSide kDockSides[] = {
    {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
    {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
    {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
    {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
};

DWORD AlignOfDockBar(UINT nID)
{
    for (const DockSide& side : kDockSides) {
        if (side.nID == nID)
            return side.dwAlign;
    }
    // Zero matches no docking style, so FindDockBar rejects an ID that is not in the table.
    return 0;
}

// The floating frame holding a floating bar.
CMiniDockFrameWnd* FloatingFrameOf(const CControlBar* pBar)
{
    if (!pBar->IsFloating())
        return nullptr;
    // The floating bar sits in a dock bar whose parent is the floating frame, so the way up goes
    // through m_pDockBar and needs the bar to be still docked there.
    HWND hWndFrame = ::GetParent(pBar->m_pDockBar->m_hWnd);
    return DYNAMIC_DOWNCAST(CMiniDockFrameWnd, CWnd::FromHandlePermanent(hWndFrame));
}

} // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    for (const DockSide& side : kDockSides) {
        // Sides that already have a dock bar are skipped, so repeated calls only add new ones.
        // Styles for top and left create those two and leave bottom and right without a dock bar.
        if (!(dwDockStyle & side.dwAlign) || GetDockBar(side.nID))
            continue;
        auto* pDockBar = new CDockBar;
        if (!pDockBar->Create(this, side.dwAlign, side.nID)) {
            // A side that fails is given up without stopping the others.
            delete pDockBar;
            continue;
        }
        pDockBar->m_bAutoDelete = TRUE;
    }
}

CDockBar* CFrameWnd::GetDockBar(UINT nDockBarID) const
{
    if (!m_hWnd)
        return nullptr;
    HWND hWnd = ::GetDlgItem(m_hWnd, static_cast<int>(nDockBarID));
    return DYNAMIC_DOWNCAST(CDockBar, CWnd::FromHandlePermanent(hWnd));
}

// A requested side must both exist and be allowed by the bar's own style. With ID 0 the first side
// meeting both conditions is taken: a bar allowing left and bottom, with both present, goes to the
// bottom.
CDockBar* CFrameWnd::FindDockBar(CControlBar* pBar, UINT nDockBarID) const
{
    if (nDockBarID) {
        CDockBar* pDockBar = GetDockBar(nDockBarID);
        const DWORD dwAlign = AlignOfDockBar(nDockBarID);
        return pDockBar && (pBar->m_dwDockStyle & dwAlign) ? pDockBar : nullptr;
    }
    for (const DockSide& side : kDockSides) {
        if (!(pBar->m_dwDockStyle & side.dwAlign))
            continue;
        if (CDockBar* pDockBar = GetDockBar(side.nID))
            return pDockBar;
    }
    return nullptr;
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    if (!pBar)
        return;
    if (CDockBar* pDockBar = FindDockBar(pBar, nDockBarID))
        DockControlBar(pBar, pDockBar, lpRect);
    else
        qCWarning(lcMfcFrame) << "frame: no dock bar takes the bar" << pBar->GetDlgCtrlID();
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect)
{
    if (!pBar || !pBar->m_hWnd || !pDockBar)
        return;
    // Looked up before the bar is detached, because the search starts from its present dock bar.
    CMiniDockFrameWnd* pOldFloat = FloatingFrameOf(pBar);
    DetachControlBar(pBar);
    pDockBar->DockControlBar(pBar, lpRect);
    if (pOldFloat) {
        // The bar has left its floating frame, which goes with it.
        pOldFloat->DestroyWindow();
    }
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    if (CMiniDockFrameWnd* pFrame = FloatingFrameOf(pBar)) {
        // A bar that floats already is only moved; its frame stays as it is and dwStyle has no
        // effect.
        pFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    auto* pFrame = new CMiniDockFrameWnd;
    // A floating frame that cannot be made has deleted itself.
    if (!pFrame->Create(this, dwStyle))
        return;
    // From here idle updates reach the frame and DestroyFloatingFrames takes it down with this
    // one.
    m_listFloatingFrames.AddTail(pFrame);
    DetachControlBar(pBar);
    pFrame->m_wndDockBar.DockControlBar(pBar);
    // Sized to its bar before being placed and shown, so it does not appear at a wrong size.
    pFrame->RecalcLayout();
    pFrame->SetWindowPos(nullptr, point.x, point.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A hidden bar keeps its floating frame hidden too; ShowControlBar shows both later.
    if (pBar->GetStyle() & WS_VISIBLE)
        pFrame->ShowWindow(SW_SHOWNA);
    // Closes the gap the bar left in this frame.
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay)
{
    if (!pBar || !pBar->m_hWnd)
        return;
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // The floating frame follows its bar, otherwise an empty frame would remain on screen.
    if (CMiniDockFrameWnd* pFrame = FloatingFrameOf(pBar)) {
        pFrame->RecalcLayout();
        pFrame->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    }
    if (bDelay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Bars without a window are skipped, as they have no control ID to compare.
        if (pBar->m_hWnd && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID)
            return pBar;
    }
    return nullptr;
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // Each bar is listed once, so a single RemoveControlBar call is enough to remove it.
    if (pBar && !m_listControlBars.Find(pBar))
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    if (POSITION pos = m_listControlBars.Find(pBar))
        m_listControlBars.RemoveAt(pos);
}

void CFrameWnd::DetachControlBar(CControlBar* pBar)
{
    if (pBar->m_pDockBar)
        pBar->m_pDockBar->RemoveControlBar(pBar);
}

void CFrameWnd::OnFloatingFrameGone(CMiniDockFrameWnd* pFrame)
{
    if (POSITION pos = m_listFloatingFrames.Find(pFrame))
        m_listFloatingFrames.RemoveAt(pos);
}

// Taking the entry off the list before destroying its window guarantees progress in each pass, and
// clearing m_pDockSite cuts the frame's link back to this object, which may be in its destructor.
// A second call finds the list empty.
void CFrameWnd::DestroyFloatingFrames()
{
    while (!m_listFloatingFrames.IsEmpty()) {
        auto* pFrame = static_cast<CMiniDockFrameWnd*>(m_listFloatingFrames.RemoveHead());
        pFrame->m_pDockSite = nullptr;
        if (::IsWindow(pFrame->m_hWnd))
            pFrame->DestroyWindow();
    }
}
