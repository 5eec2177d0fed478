// CGuiFrameWnd: the kit's frame: menu bar from a resource module, status bar, dock bars with
// auto-hide strips, display style.
#include "guitk/CGuiFrameWnd.h"

#include "CGuiAutoHideStrip.h"
#include "GuiTkInternal.h"
#include "guitk/CGuiControlBar.h"

#include "mfc/CDC.h"
#include "mfc/CDockBar.h"

#include "win32/menu.h"

namespace {

// Sets up what surrounds the frame's view: a menu loaded from a resource module, a status bar, and
// a strip window for each side where docking is enabled. The table below ties an alignment flag to
// its dock bar and to the window id of its strip; EnableDocking creates strips from it and
// GetAutoHideStrip finds them again by that id, so no list of strips has to be kept in step.
// StyleDispl stores the frame's display style and hands it on to the kit's bars, while
// OnEraseBkgnd paints the frame's background from the same value.
struct StripSide {
    DWORD dwAlign;
    UINT nSide;
    UINT nID;
};

// Window ids of the strips, next to the dock bars' ids.
constexpr StripSide kStripSides[] = {
    {CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP, 0xE830},
    {CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM, 0xE831},
    {CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT, 0xE832},
    {CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT, 0xE833},
};

} // namespace

IMPLEMENT_DYNCREATE(CGuiFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CGuiFrameWnd, CFrameWnd)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGuiFrameWnd::CGuiFrameWnd() : m_StyleDisplay(GuiDrawLayer::m_Style) {}

CGuiFrameWnd::~CGuiFrameWnd() = default;

// Succeeds without creating a bar: InitMenu creates it once a menu has been loaded.
BOOL CGuiFrameWnd::OnCreateMenuBar()
{
    return TRUE;
}

BOOL CGuiFrameWnd::InitMenu(HINSTANCE hResource, UINT uIDMenu)
{
    if (!m_hWnd)
        return FALSE;
    HMENU hMenu =
        ::LoadMenuW(hResource ? hResource : AfxGetResourceHandle(), MAKEINTRESOURCEW(uIDMenu));
    if (!hMenu) {
        qCWarning(lcGuiTk) << "frame: menu" << uIDMenu << "cannot be loaded";
        return FALSE;
    }
    // The previous menu is fetched before SetMenu replaces it, because SetMenu does not destroy
    // the old one; it would leak without the call below.
    HMENU hOld = ::GetMenu(m_hWnd);
    ::SetMenu(m_hWnd, hMenu);
    if (hOld && hOld != hMenu)
        ::DestroyMenu(hOld);
    m_hMenuDefault = hMenu;
    // A second InitMenu swaps the menu but keeps the bar window that already exists.
    if (!m_wndMenuBar.m_hWnd && !m_wndMenuBar.Create(this))
        return FALSE;
    m_pMenuBar = &m_wndMenuBar;
    RecalcLayout();
    return TRUE;
}

BOOL CGuiFrameWnd::InitStatusBar(const UINT* lpIDArray, int nSize)
{
    // The window is created on the first call only; later calls just replace the indicators.
    if (!m_wndStatusBar.m_hWnd && !m_wndStatusBar.Create(this))
        return FALSE;
    return m_wndStatusBar.SetIndicators(lpIDArray, nSize);
}

void CGuiFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    CFrameWnd::EnableDocking(dwDockStyle);
    // The strips are laid out right after the top dock bar, so each lies outside its side's
    // dock bar (and the top strip below the menu and tool bars).
    CWnd* pInsertAfter = GetDockBar(AFX_IDW_DOCKBAR_TOP);
    for (const StripSide& side : kStripSides) {
        if (!(dwDockStyle & side.dwAlign))
            continue;
        // Calling EnableDocking again reuses a side's strip, so its window id stays unique in the
        // frame.
        CGuiAutoHideStrip* pStrip = GetAutoHideStrip(side.nSide);
        if (!pStrip) {
            pStrip = new CGuiAutoHideStrip(side.nSide);
            if (!pStrip->Create(this, side.nID)) {
                // Auto-delete is not set yet at this point, so a strip whose window failed has to
                // be deleted by hand.
                delete pStrip;
                continue;
            }
            pStrip->m_bAutoDelete = TRUE;
        }
        if (pInsertAfter)
            ::SetWindowPos(pStrip->m_hWnd, pInsertAfter->m_hWnd, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Each strip goes behind the one before it; with all sides enabled the order is top dock
        // bar, then the top, bottom, left and right strips.
        pInsertAfter = pStrip;
    }
    RecalcLayout();
}

CGuiAutoHideStrip* CGuiFrameWnd::GetAutoHideStrip(UINT nSide) const
{
    if (!m_hWnd)
        return nullptr;
    for (const StripSide& side : kStripSides) {
        if (side.nSide != nSide)
            continue;
        HWND hWnd = ::GetDlgItem(m_hWnd, static_cast<int>(side.nID));
        // The cast relies on the strip ids being used for nothing but CGuiAutoHideStrip windows in
        // this frame.
        return static_cast<CGuiAutoHideStrip*>(CWnd::FromHandlePermanent(hWnd));
    }
    return nullptr;
}

CDockBar* CGuiFrameWnd::GetMainDockBar() const
{
    return GetDockBar(AFX_IDW_DOCKBAR_TOP);
}

void CGuiFrameWnd::StyleDispl(DWORD dwDsp)
{
    m_StyleDisplay = dwDsp;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // The style setter is reached through three separate classes, so a bar of another class is
        // passed over.
        if (auto* pGuiBar = DYNAMIC_DOWNCAST(CGuiControlBar, pBar))
            pGuiBar->StyleDispl(dwDsp);
        else if (auto* pToolBar = DYNAMIC_DOWNCAST(CGuiToolBarWnd, pBar))
            pToolBar->StyleDispl(dwDsp);
        else if (auto* pMenuBar = DYNAMIC_DOWNCAST(CGuiMenuBar, pBar))
            pMenuBar->StyleDispl(dwDsp);
    }
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CGuiFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, GuiDrawLayer::GetRGBColorFace(m_StyleDisplay));
    return TRUE;
}
