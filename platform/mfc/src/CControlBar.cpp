// CControlBar: creation, layout in the parent, idle command UI, painting, and dragging between
// dock bars.
#include "FrameInternal.h"

#include "mfc/CControlBar.h"
#include "mfc/CDC.h"
#include "mfc/CDockBar.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The gripper: a raised line of kGripperWidth with kGripperGap on each side.
constexpr int kGripperWidth = 3;
constexpr int kGripperGap = 2;
// 2 + 3 + 2 = 7 pixels along the bar. CalcInsideRect and GetGripperRect must both use this value,
// or the contents would overlap the gripper.
constexpr int kGripperSpace = kGripperGap + kGripperWidth + kGripperGap;
// The border lines of CBRS_BORDER_* sides.
constexpr int kBorderLine = 2;
// How far from a frame edge a dragged bar still docks on an empty dock bar.
constexpr int kDockSnap = 24;

} // namespace

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_CAPTURECHANGED()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

CControlBar::~CControlBar()
{
    // A bar deleted while its window lives leaves the frame's lists first.
    DetachFromSite();
    if (m_hWnd)
        DestroyWindow();
}

// Splits dwStyle in two: the CBRS_ALL bits stay in m_dwStyle, and the rest, with WS_CHILD added,
// becomes the window style. The window starts with an empty rectangle, since its place comes from
// the parent's layout in OnSizeParent. Fails without a parent or when the bar already has a
// window.
BOOL CControlBar::CreateBar(DWORD dwExStyle, LPCTSTR lpszWindowName, DWORD dwStyle,
                            CWnd* pParentWnd, UINT nID)
{
    if (!pParentWnd || m_hWnd)
        return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;
    const DWORD dwWndStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | WS_CHILD;
    m_pDockSite = AfxGetParentFrame(pParentWnd, TRUE);
    LPCWSTR lpszClass = platform::mfc::FrameWndClass();
    if (!CWnd::CreateEx(dwExStyle, lpszClass, lpszWindowName, dwWndStyle, CRect(0, 0, 0, 0),
                        pParentWnd, nID))
        return FALSE;
    // The owner receives what WindowProc forwards and is the first choice as target of the idle
    // update, so the frame is preferred to the direct parent.
    SetOwner(m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : pParentWnd);
    if (m_pDockSite && !IsDockBar())
        m_pDockSite->AddControlBar(this);
    return TRUE;
}

// Runs both from OnDestroy and from the destructor. Each pointer is cleared after its list is
// left, so the second run does nothing.
void CControlBar::DetachFromSite()
{
    if (m_pDockBar) {
        m_pDockBar->RemoveControlBar(this);
        m_pDockBar = nullptr;
    }
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
        m_pDockSite = nullptr;
    }
}

void CControlBar::OnDestroy()
{
    // The drag ends before the bar leaves its site, so no later mouse message can drop a bar that
    // is going away.
    if (m_bDragging)
        ::ReleaseCapture();
    m_bDragging = FALSE;
    DetachFromSite();
    CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy()
{
    // The object is gone after this line, so nothing may touch a member once it has run. Bars
    // without m_bAutoDelete stay with their owner.
    if (m_bAutoDelete)
        delete this;
}

// --- Layout ---

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom)
{
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

CRect CControlBar::GetBorders() const
{
    return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

// Shrinks rect to the area left for the contents: first the border lines, then the margins and the
// gripper. The rectangle may come out inverted, and CalcFixedLayout relies on that.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const
{
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += kBorderLine;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += kBorderLine;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= kBorderLine;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= kBorderLine;
    // A floating bar shows no gripper even when CBRS_GRIPPER is set, so both bits are tested
    // together.
    const bool gripper = (m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
    if (bHorz) {
        rect.left += m_cxLeftBorder + (gripper ? kGripperSpace : 0);
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // In a vertical bar the margins turn with it: the top and bottom margins apply to left and
        // right, and the left margin and the gripper go to the top.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder + (gripper ? kGripperSpace : 0);
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // 32767 stands for as long as possible in the stretched direction; SizeInParent cuts it down
    // to the parent's rectangle.
    CSize size((bStretch && bHorz) ? 32767 : 0, (bStretch && !bHorz) ? 32767 : 0);
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, bHorz);
    // Insetting an empty rectangle gives a negative width and height, so subtracting them adds the
    // space the decorations take. A horizontal bar with a gripper, a top border line and zero
    // margins gets (7, 2, 0, 0), so its size grows by 7 and 2.
    size.cx -= rect.Width();
    size.cy -= rect.Height();
    return size;
}

CSize CControlBar::CalcDynamicLayout(int /*nLength*/, DWORD dwMode)
{
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

// Turns the bar's style into layout mode bits and asks the virtual CalcDynamicLayout. A floating
// bar of dynamic size is laid out horizontally whatever its orientation bits say. The result never
// exceeds the given rectangle.
CSize CControlBar::SizeInParent(const CRect& rectParent, BOOL bStretch, BOOL /*bCommit*/)
{
    DWORD dwMode = bStretch ? LM_STRETCH : 0;
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else if (m_dwStyle & CBRS_ORIENT_HORZ)
        dwMode |= LM_HORZ | LM_HORZDOCK;
    else
        dwMode |= LM_VERTDOCK;
    CSize size = CalcDynamicLayout(-1, dwMode);
    size.cx = std::min<LONG>(size.cx, rectParent.Width());
    size.cy = std::min<LONG>(size.cy, rectParent.Height());
    return size;
}

// Takes the bar's strip from the rectangle the parent's bars share, so the order in which bars get
// this message decides who lies outside. With a rectangle from 0 to 600 high, a bottom bar 25 high
// takes 575 to 600 and leaves 0 to 575 for the next one.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam)
{
    auto* pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // A hidden or unaligned bar takes no room. The bar's own style bit is read, so a bar in a
    // frame that is still hidden is laid out as well.
    if (!(GetStyle() & WS_VISIBLE) || (m_dwStyle & CBRS_ALIGN_ANY) == 0)
        return 0;
    CRect rect(pLayout->rect);
    const CSize size = SizeInParent(rect, pLayout->bStretch, pLayout->hDWP != nullptr);
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        pLayout->sizeTotal.cy += size.cy;
        // Along the stacking direction sizes add up; across it the largest bar counts.
        pLayout->sizeTotal.cx = std::max(pLayout->sizeTotal.cx, size.cx);
        if (m_dwStyle & CBRS_ALIGN_TOP) {
            pLayout->rect.top += size.cy;
        } else {
            rect.top = rect.bottom - size.cy;
            pLayout->rect.bottom -= size.cy;
        }
    } else {
        pLayout->sizeTotal.cx += size.cx;
        pLayout->sizeTotal.cy = std::max(pLayout->sizeTotal.cy, size.cy);
        if (m_dwStyle & CBRS_ALIGN_LEFT) {
            pLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            pLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    // Without hDWP the pass only measures: the totals and the remaining rectangle change, but no
    // window moves.
    if (pLayout->hDWP)
        platform::mfc::RepositionWindow(pLayout, m_hWnd, &rect);
    return 0;
}

// --- State ---

void CControlBar::SetBarStyle(DWORD dwStyle)
{
    // The stored style holds only CBRS_ALL bits, so the argument is masked before comparing. A
    // change repaints the bar but does not lay out the frame again.
    if (m_dwStyle == (dwStyle & CBRS_ALL))
        return;
    m_dwStyle = dwStyle & CBRS_ALL;
    if (m_hWnd)
        Invalidate();
}

void CControlBar::EnableDocking(DWORD dwDockStyle)
{
    // Zero means the bar cannot be docked: StartDrag and the double click on the gripper then do
    // nothing special.
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

BOOL CControlBar::IsFloating() const
{
    return m_pDockBar && m_pDockBar->m_bFloating;
}

// A bar without a dock bar is neither floating nor docked, so this and IsVertDocked can both be
// FALSE.
BOOL CControlBar::IsHorzDocked() const
{
    return m_pDockBar && !m_pDockBar->m_bFloating && m_pDockBar->IsHorz();
}

BOOL CControlBar::IsVertDocked() const
{
    return m_pDockBar && !m_pDockBar->m_bFloating && !m_pDockBar->IsHorz();
}

BOOL CControlBar::IsVisible() const
{
    if (!m_hWnd || !(GetStyle() & WS_VISIBLE))
        return FALSE;
    // A floating bar may keep its own visible style while the window around its dock bar is
    // hidden, so that window is asked as well.
    if (IsFloating()) {
        HWND hWndFrame = ::GetParent(m_pDockBar->m_hWnd);
        return hWndFrame && ::IsWindowVisible(hWndFrame);
    }
    return TRUE;
}

// --- Command UI ---

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!(GetStyle() & WS_VISIBLE))
        return 0;
    CFrameWnd* pTarget = DYNAMIC_DOWNCAST(CFrameWnd, GetOwner());
    if (!pTarget)
        pTarget = AfxGetParentFrame(this);
    // wParam carries the flag for disabling items that have no handler. The target is the owner if
    // it is a frame, else the nearest parent frame.
    if (pTarget)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // What the bar's controls tell it and it does not handle goes on to its frame.
        LRESULT lResult = 0;
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        CWnd* pOwner = GetOwner();
        // The bar's own message map comes first. A bar that is its own owner must not send the
        // message to itself, which would recurse without end.
        if (pOwner && pOwner != this && ::IsWindow(pOwner->m_hWnd))
            return pOwner->SendMessage(message, wParam, lParam);
        return DefWindowProc(message, wParam, lParam);
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

// --- Painting ---

BOOL CControlBar::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CControlBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // DrawBorders shrinks rect by the lines it draws. DrawGripper ignores that rectangle and works
    // out its own from the client area.
    DrawBorders(&dc, rect);
    DrawGripper(&dc, rect);
    DoPaint(&dc);
}

void CControlBar::DoPaint(CDC*) {}

// Each line is one shadow and one highlight pixel. Top and bottom come first and shrink rect, so
// the side lines run only between them.
void CControlBar::DrawBorders(CDC* pDC, CRect& rect)
{
    const COLORREF clrShadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF clrHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (m_dwStyle & CBRS_BORDER_TOP) {
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, clrShadow);
        pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, clrHilite);
        rect.top += kBorderLine;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, clrShadow);
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, clrHilite);
        rect.bottom -= kBorderLine;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), clrShadow);
        pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), clrHilite);
        rect.left += kBorderLine;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
        pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), clrShadow);
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), clrHilite);
        rect.right -= kBorderLine;
    }
}

// Returns an empty rectangle when no gripper shows; no point lies in it, so the mouse handlers
// need no further check. Otherwise it covers the strip CalcInsideRect reserves: with a left border
// line and a left margin of 3, a horizontal bar has it from x = 5 to 12.
CRect CControlBar::GetGripperRect() const
{
    if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER || !m_hWnd)
        return CRect(0, 0, 0, 0);
    CRect rect;
    GetClientRect(&rect);
    CRect inner(rect);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        inner.left += kBorderLine;
    if (m_dwStyle & CBRS_BORDER_TOP)
        inner.top += kBorderLine;
    if (m_dwStyle & CBRS_ORIENT_HORZ)
        return CRect(inner.left + m_cxLeftBorder, inner.top + m_cyTopBorder,
                     inner.left + m_cxLeftBorder + kGripperSpace, rect.bottom - m_cyBottomBorder);
    return CRect(inner.left + m_cyTopBorder, inner.top + m_cxLeftBorder,
                 rect.right - m_cyBottomBorder, inner.top + m_cxLeftBorder + kGripperSpace);
}

void CControlBar::DrawGripper(CDC* pDC, const CRect&)
{
    CRect rect = GetGripperRect();
    if (rect.IsRectEmpty())
        return;
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
        // The strip includes the gaps. For a strip from 5 to 12 the raised line covers 7 to 10.
        rect.left += kGripperGap;
        rect.right = rect.left + kGripperWidth;
        rect.DeflateRect(0, 1);
    } else {
        rect.top += kGripperGap;
        rect.bottom = rect.top + kGripperWidth;
        rect.DeflateRect(1, 0);
    }
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

// --- Dragging ---

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A floating bar has no gripper, so it can be dragged by any point where the bar itself gets
    // the click.
    if (GetGripperRect().PtInRect(point) || IsFloating())
        StartDrag(point);
    else
        CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (GetGripperRect().PtInRect(point) && m_pDockSite && m_dwDockStyle)
        ToggleDocking();
    else
        CWnd::OnLButtonDblClk(nFlags, point);
}

void CControlBar::StartDrag(CPoint point)
{
    if (!m_pDockSite || !m_dwDockStyle || m_bDragging)
        return;
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    CRect rectWindow;
    GetWindowRect(&rectWindow);
    // The start point later tells a drag from a click, and the offset keeps the grabbed point
    // under the mouse. Both are in screen coordinates, because the bar may end up in another
    // parent.
    m_ptDragStart = ptScreen;
    m_ptDragOffset = ptScreen - rectWindow.TopLeft();
    m_bDragging = TRUE;
    SetCapture();
}

void CControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    // The bar stays where it is during the drag; it moves only on release, in EndDrag.
    if (!m_bDragging)
        CWnd::OnMouseMove(nFlags, point);
}

void CControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bDragging) {
        CWnd::OnLButtonUp(nFlags, point);
        return;
    }
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    EndDrag(ptScreen, TRUE);
}

void CControlBar::OnCaptureChanged(CWnd* pWnd)
{
    // Losing the capture to another window cancels the drag, so a later button release drops
    // nothing.
    if (m_bDragging && pWnd != this)
        m_bDragging = FALSE;
    CWnd::OnCaptureChanged(pWnd);
}

void CControlBar::EndDrag(CPoint ptScreen, BOOL bDrop)
{
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED back
    // to this window at once.
    m_bDragging = FALSE;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    if (!bDrop || !m_pDockSite)
        return;
    const CSize moved = ptScreen - m_ptDragStart;
    // Less than the system drag distance in both directions counts as a click and leaves the bar
    // in place.
    if (std::abs(moved.cx) < ::GetSystemMetrics(SM_CXDRAG) &&
        std::abs(moved.cy) < ::GetSystemMetrics(SM_CYDRAG))
        return;
    CRect rectBar;
    GetWindowRect(&rectBar);
    // A bar at (50, 40) grabbed at (53, 45) has the offset (3, 5). Dropped at (200, 300), its
    // corner goes to (197, 295).
    const CPoint ptOrigin = ptScreen - m_ptDragOffset;
    rectBar.OffsetRect(ptOrigin - rectBar.TopLeft());
    if (CDockBar* pDockBar = DockBarUnder(ptScreen))
        m_pDockSite->DockControlBar(this, pDockBar, &rectBar);
    else
        m_pDockSite->FloatControlBar(this, ptOrigin,
                                     (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_FLOATING)
                                         ? CBRS_ALIGN_LEFT
                                         : CBRS_ALIGN_TOP);
}

CDockBar* CControlBar::DockBarUnder(CPoint ptScreen) const
{
    // The two tables run in parallel: entry i of kAligns is the side of entry i of kDockBars.
    // Where catch areas overlap, as in a corner, the earlier entry wins, so top and bottom go
    // before left and right.
    static const UINT kDockBars[] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM,
                                     AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
    static const DWORD kAligns[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT,
                                    CBRS_ALIGN_RIGHT};
    CRect rectClient;
    m_pDockSite->GetClientRect(&rectClient);
    m_pDockSite->ClientToScreen(&rectClient);
    for (size_t i = 0; i < std::size(kDockBars); ++i) {
        CDockBar* pDockBar = m_pDockSite->GetDockBar(kDockBars[i]);
        if (!pDockBar || !(m_dwDockStyle & kAligns[i]))
            continue;
        CRect rect;
        pDockBar->GetWindowRect(&rect);
        // An empty or thin dock bar still catches a drop near its edge of the frame.
        switch (kAligns[i]) {
        case CBRS_ALIGN_TOP:
            // An empty top dock bar at y = 100 gets its bottom moved to 124 and so catches drops
            // from 100 to 123. A bar thicker than kDockSnap keeps its own size.
            rect.bottom = std::max<LONG>(rect.bottom, rect.top + kDockSnap);
            break;
        case CBRS_ALIGN_BOTTOM:
            rect.top = std::min<LONG>(rect.top, rect.bottom - kDockSnap);
            break;
        case CBRS_ALIGN_LEFT:
            rect.right = std::max<LONG>(rect.right, rect.left + kDockSnap);
            break;
        default:
            rect.left = std::min<LONG>(rect.left, rect.right - kDockSnap);
            break;
        }
        if (rect.PtInRect(ptScreen))
            return pDockBar;
    }
    return nullptr;
}

void CControlBar::ToggleDocking()
{
    if (!m_pDockSite)
        return;
    // A floating bar returns to the dock bar remembered in m_nLastDockBarID; any other bar floats
    // where its window is now.
    if (IsFloating()) {
        m_pDockSite->DockControlBar(this, m_nLastDockBarID);
        return;
    }
    CRect rect;
    GetWindowRect(&rect);
    m_pDockSite->FloatControlBar(this, rect.TopLeft(),
                                 (m_dwStyle & CBRS_ORIENT_VERT) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP);
}
