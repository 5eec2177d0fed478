// CGuiControlBar: the kit's docking bar: caption, child layout, sizing, auto-hide.
#include "guitk/CGuiControlBar.h"

#include "CGuiAutoHideStrip.h"
#include "GuiTkInternal.h"
#include "guitk/CGuiFrameWnd.h"

#include "mfc/CDC.h"
#include "mfc/CDockBar.h"
#include "mfc/CWindowDCs.h"

#include "win32/input.h"

#include <algorithm>

namespace {

// Draws a docking bar with a caption, a close button and a pin around one child window, and
// handles its sizing and auto-hiding. The rectangles build on each other: ContentRect leaves out
// the sizing edge and border, the caption is cut from its top, the buttons sit in the caption and
// the child gets the rest. Painting, mouse handling and child layout share them. A sizing drag
// changes the docked sizes and has the frame lay out again. For auto-hiding, the bar finds its
// strip through the frame, and the strip does the moving.
constexpr int kBorder = 1;
constexpr int kCaptionHeight = 18;
constexpr int kButtonSize = 14;
constexpr int kSizingEdge = 4;
// The smallest size a sizing drag leaves the bar.
constexpr int kMinSize = 32;

} // namespace

IMPLEMENT_DYNAMIC(CGuiControlBar, CControlBar)

BEGIN_MESSAGE_MAP(CGuiControlBar, CControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
ON_WM_SETCURSOR()
ON_WM_DESTROY()
ON_MESSAGE(WM_SIZEPARENT, &CGuiControlBar::OnSizeParent)
END_MESSAGE_MAP()

CGuiControlBar::CGuiControlBar()
    : m_StyleDisplay(GuiDrawLayer::m_Style),
      m_clrBack(GuiDrawLayer::GetRGBColorFace(m_StyleDisplay))
{
    SetBorders(0, 0, 0, 0);
}

CGuiControlBar::~CGuiControlBar()
{
    // A bar deleted while its window lives: the base destroys the window later, when this
    // class's handlers no longer run.
    LeaveStrip();
}

void CGuiControlBar::LeaveStrip()
{
    // The dock site is not asked to take the bar back, since its window or object is going away. A
    // second call, from the destructor after OnDestroy, finds the side cleared and has nothing
    // left to do.
    CGuiFrameWnd* pFrame = IsAutoHide() ? KitFrame() : nullptr;
    if (CGuiAutoHideStrip* pStrip = pFrame ? pFrame->GetAutoHideStrip(m_nAutoHideSide) : nullptr)
        pStrip->RemoveBar(this, FALSE);
    m_nAutoHideSide = 0;
}

void CGuiControlBar::OnDestroy()
{
    // The strip is found through m_pDockSite, so the bar leaves it before the base class handles
    // the destruction.
    LeaveStrip();
    CControlBar::OnDestroy();
}

BOOL CGuiControlBar::Create(LPCTSTR lpszWindowName, DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
    // WS_CLIPCHILDREN keeps OnPaint, which fills the whole client area, from painting over the
    // child. CBRS_SIZE_DYNAMIC marks the bar as one whose size comes from CalcDynamicLayout.
    return CreateBar(0, lpszWindowName, dwStyle | WS_CLIPCHILDREN | CBRS_SIZE_DYNAMIC, pParentWnd,
                     nID);
}

int CGuiControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CControlBar::OnCreate(lpCreateStruct);
}

void CGuiControlBar::StyleDispl(DWORD dwDsp)
{
    m_StyleDisplay = dwDsp;
    m_clrBack = GuiDrawLayer::GetRGBColorFace(dwDsp);
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

CGuiFrameWnd* CGuiControlBar::KitFrame() const
{
    // Null without a dock site or when the frame is not a kit frame; auto-hiding is then
    // unavailable.
    return DYNAMIC_DOWNCAST(CGuiFrameWnd, m_pDockSite);
}

UINT CGuiControlBar::DockedSide() const
{
    // 0 stands for no side: the bar floats or sits in no dock bar, as while it is auto-hidden.
    if (!m_pDockBar || m_pDockBar->m_bFloating)
        return 0;
    return static_cast<UINT>(m_pDockBar->GetDlgCtrlID());
}

// --- Layout ---

CSize CGuiControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // The sizes for horizontal and vertical docking are kept apart, so a bar moved from the left
    // to the top and back regains its width.
    if (bHorz)
        return CSize(bStretch ? 32767 : m_sizeHorz.cx, m_sizeHorz.cy);
    return CSize(m_sizeVert.cx, bStretch ? 32767 : m_sizeVert.cy);
}

CSize CGuiControlBar::CalcDynamicLayout(int, DWORD dwMode)
{
    // The requested length is ignored: docked, the bar fills its row or column; in other modes it
    // takes m_sizeFloat.
    if (dwMode & LM_VERTDOCK)
        return CSize(m_sizeVert.cx, 32767);
    if (dwMode & LM_HORZDOCK)
        return CSize(32767, m_sizeHorz.cy);
    return m_sizeFloat;
}

LRESULT CGuiControlBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    // An auto-hidden bar lies over the client area and takes no room from it.
    if (IsAutoHide())
        return 0;
    return CControlBar::OnSizeParent(wParam, lParam);
}

CRect CGuiControlBar::GetSizingEdgeRect() const
{
    CRect rect;
    GetClientRect(&rect);
    // The edge is the one facing the middle of the frame. A bar 200 by 300 docked left has (196,
    // 0, 200, 300). Floating and auto-hidden bars get an empty rectangle, which contains no point,
    // so they cannot be sized this way.
    switch (IsAutoHide() ? 0 : DockedSide()) {
    case AFX_IDW_DOCKBAR_LEFT:
        return CRect(rect.right - kSizingEdge, rect.top, rect.right, rect.bottom);
    case AFX_IDW_DOCKBAR_RIGHT:
        return CRect(rect.left, rect.top, rect.left + kSizingEdge, rect.bottom);
    case AFX_IDW_DOCKBAR_TOP:
        return CRect(rect.left, rect.bottom - kSizingEdge, rect.right, rect.bottom);
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CRect(rect.left, rect.top, rect.right, rect.top + kSizingEdge);
    default:
        return CRect(0, 0, 0, 0);
    }
}

CRect CGuiControlBar::ContentRect() const
{
    CRect rect;
    GetClientRect(&rect);
    // Must leave out the same strip that GetSizingEdgeRect returns, or the child would cover the
    // place where a drag starts. A client area of 200 by 300 docked left gives (1, 1, 195, 299).
    switch (IsAutoHide() ? 0 : DockedSide()) {
    case AFX_IDW_DOCKBAR_LEFT:
        rect.right -= kSizingEdge;
        break;
    case AFX_IDW_DOCKBAR_RIGHT:
        rect.left += kSizingEdge;
        break;
    case AFX_IDW_DOCKBAR_TOP:
        rect.bottom -= kSizingEdge;
        break;
    case AFX_IDW_DOCKBAR_BOTTOM:
        rect.top += kSizingEdge;
        break;
    default:
        break;
    }
    rect.DeflateRect(kBorder, kBorder);
    return rect;
}

CRect CGuiControlBar::GetCaptionRect() const
{
    CRect rect = ContentRect();
    // On a bar shorter than the caption the caption shrinks, and GetInsideRect gets height 0
    // instead of a negative one.
    rect.bottom = std::min<LONG>(rect.bottom, rect.top + kCaptionHeight);
    return rect;
}

CRect CGuiControlBar::GetCloseButtonRect() const
{
    const CRect rect = GetCaptionRect();
    // Centred in the caption: for the caption (1, 1, 195, 19) the button is (179, 3, 193, 17) and
    // the pin, 16 to the left, is (163, 3, 177, 17).
    const int nTop = rect.top + (rect.Height() - kButtonSize) / 2;
    return CRect(rect.right - 2 - kButtonSize, nTop, rect.right - 2, nTop + kButtonSize);
}

CRect CGuiControlBar::GetPinButtonRect() const
{
    CRect rect = GetCloseButtonRect();
    rect.OffsetRect(-(kButtonSize + 2), 0);
    return rect;
}

CRect CGuiControlBar::GetInsideRect() const
{
    CRect rect = ContentRect();
    rect.top = GetCaptionRect().bottom;
    return rect;
}

void CGuiControlBar::LayoutChild()
{
    // Only the topmost child is laid out. SWP_NOZORDER keeps it topmost, so later calls find the
    // same one.
    HWND hChild = ::GetTopWindow(m_hWnd);
    if (!hChild)
        return;
    const CRect rect = GetInsideRect();
    ::SetWindowPos(hChild, nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGuiControlBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    LayoutChild();
    // The buttons hang on the right edge and move with the width, so the whole bar is repainted.
    // OnPaint fills the background itself, so no erase is needed.
    Invalidate(FALSE);
}

void CGuiControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// --- Painting ---

void CGuiControlBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, m_clrBack);
    DoPaint(&dc);
}

void CGuiControlBar::DoPaint(CDC* pDC)
{
    CRect rectFrame = ContentRect();
    // Adds back the border that ContentRect left out. The sizing edge stays outside the frame in
    // the background colour.
    rectFrame.InflateRect(kBorder, kBorder);
    const COLORREF clrShadow = GuiDrawLayer::GetRGBColorShadow(m_StyleDisplay);
    pDC->Draw3dRect(&rectFrame, clrShadow, clrShadow);

    const CRect rectCaption = GetCaptionRect();
    pDC->FillSolidRect(&rectCaption, GuiDrawLayer::GetRGBColorCaption(m_StyleDisplay));
    const COLORREF clrText = GuiDrawLayer::GetRGBColorCaptionText(m_StyleDisplay);
    CString strTitle;
    GetWindowText(strTitle);
    CRect rectText(rectCaption);
    rectText.left += 4;
    // Long titles end in an ellipsis before the pin instead of running under it.
    rectText.right = GetPinButtonRect().left - 2;
    HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, platform::guitk::KitFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clrText);
    pDC->DrawText(strTitle, strTitle.GetLength(), &rectText,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(pDC->m_hDC, hOld);

    // The close button: a cross; the pin: upright while docked, lying while auto-hidden.
    CRect rectClose = GetCloseButtonRect();
    rectClose.DeflateRect(3, 3);
    // A button of 14 shrinks to 8 by 8, so eight steps draw both diagonals.
    for (int i = 0; i < rectClose.Width(); ++i) {
        pDC->SetPixel(rectClose.left + i, rectClose.top + i, clrText);
        pDC->SetPixel(rectClose.right - 1 - i, rectClose.top + i, clrText);
    }
    CRect rectPin = GetPinButtonRect();
    rectPin.DeflateRect(4, 3);
    // Both forms are a box of outline with a stem of 3 pixels: lying, the stem points left;
    // upright, it points down.
    if (IsAutoHide()) {
        const int y = rectPin.CenterPoint().y;
        pDC->Draw3dRect(rectPin.left + 3, y - 2, rectPin.Width() - 3, 5, clrText, clrText);
        pDC->FillSolidRect(rectPin.left, y, 3, 1, clrText);
    } else {
        const int x = rectPin.CenterPoint().x;
        pDC->Draw3dRect(x - 2, rectPin.top, 5, rectPin.Height() - 3, clrText, clrText);
        pDC->FillSolidRect(x, rectPin.bottom - 3, 1, 3, clrText);
    }
}

// --- Mouse: buttons, caption drag, sizing ---

void CGuiControlBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The buttons lie inside the caption and must be tested first, or a click on them would start
    // a drag. Closing an auto-hidden bar slides it in and leaves its tab.
    if (GetCloseButtonRect().PtInRect(point)) {
        if (IsAutoHide())
            ScrollOff();
        else if (m_pDockSite)
            m_pDockSite->ShowControlBar(this, FALSE, FALSE);
        return;
    }
    if (GetPinButtonRect().PtInRect(point)) {
        SetAutoHide(!IsAutoHide());
        return;
    }
    if (GetSizingEdgeRect().PtInRect(point)) {
        m_bSizing = TRUE;
        m_ptSizingStart = point;
        // Kept in screen coordinates because the bar's own client origin moves during the drag
        // when it is docked right or at the bottom.
        ClientToScreen(&m_ptSizingStart);
        m_sizeAtSizingStart = CSize(m_sizeVert.cx, m_sizeHorz.cy);
        SetCapture();
        return;
    }
    if (GetCaptionRect().PtInRect(point) && !IsAutoHide()) {
        StartDrag(point);
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

void CGuiControlBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // On the buttons a second click acts as one; on the caption it floats or docks the bar.
    if (GetCloseButtonRect().PtInRect(point) || GetPinButtonRect().PtInRect(point)) {
        OnLButtonDown(nFlags, point);
        return;
    }
    if (GetCaptionRect().PtInRect(point) && !IsAutoHide() && m_pDockSite && m_dwDockStyle) {
        ToggleDocking();
        return;
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}

// Works from the total movement since the button went down, not from step to step, so a mouse that
// overshoots a limit and comes back meets the edge where it left it. The frame is laid out at each
// step, so the new size shows during the drag.
void CGuiControlBar::TrackSizing(CPoint point, BOOL bCommit)
{
    CPoint ptScreen(point);
    ClientToScreen(&ptScreen);
    const CSize moved = ptScreen - m_ptSizingStart;
    CRect rectFrame;
    if (m_pDockSite)
        m_pDockSite->GetClientRect(&rectFrame);
    const UINT nSide = DockedSide();
    if (nSide == AFX_IDW_DOCKBAR_LEFT || nSide == AFX_IDW_DOCKBAR_RIGHT) {
        // A bar docked right grows when the mouse moves left, hence the changed sign. From a width
        // of 200, a move of 50 to the left gives 250 there and 150 on a left bar.
        const int nDelta = nSide == AFX_IDW_DOCKBAR_LEFT ? moved.cx : -moved.cx;
        // Leaves 32 pixels of the frame free: 800 wide allows 768. The outer max keeps the upper
        // limit from falling below the lower one, which std::clamp requires.
        const int nMax = std::max(kMinSize, static_cast<int>(rectFrame.Width()) - kMinSize);
        m_sizeVert.cx = std::clamp<int>(m_sizeAtSizingStart.cx + nDelta, kMinSize, nMax);
    } else if (nSide == AFX_IDW_DOCKBAR_TOP || nSide == AFX_IDW_DOCKBAR_BOTTOM) {
        const int nDelta = nSide == AFX_IDW_DOCKBAR_TOP ? moved.cy : -moved.cy;
        const int nMax = std::max(kMinSize, static_cast<int>(rectFrame.Height()) - kMinSize);
        m_sizeHorz.cy = std::clamp<int>(m_sizeAtSizingStart.cy + nDelta, kMinSize, nMax);
    }
    if (m_pDockSite)
        m_pDockSite->RecalcLayout();
    if (bCommit) {
        // Cleared before the capture is released, because the release itself sends a capture
        // change.
        m_bSizing = FALSE;
        if (::GetCapture() == m_hWnd)
            ::ReleaseCapture();
    }
}

void CGuiControlBar::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bSizing)
        TrackSizing(point, FALSE);
    else
        CControlBar::OnMouseMove(nFlags, point);
}

void CGuiControlBar::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bSizing)
        TrackSizing(point, TRUE);
    else
        CControlBar::OnLButtonUp(nFlags, point);
}

void CGuiControlBar::OnCaptureChanged(CWnd* pWnd)
{
    // Another window took the mouse, so the drag ends with the size last tracked.
    if (m_bSizing && pWnd != this)
        m_bSizing = FALSE;
    CControlBar::OnCaptureChanged(pWnd);
}

BOOL CGuiControlBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    const CRect rectEdge = GetSizingEdgeRect();
    if (rectEdge.PtInRect(point)) {
        // The edge is tall and narrow on left and right bars, which are sized sideways.
        const bool bVertEdge = rectEdge.Height() > rectEdge.Width();
        ::SetCursor(::LoadCursorW(nullptr, bVertEdge ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
    }
    return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// --- Auto-hide ---

void CGuiControlBar::SetAutoHide(BOOL bAutoHide)
{
    CGuiFrameWnd* pFrame = KitFrame();
    if (!pFrame || bAutoHide == IsAutoHide())
        return;
    if (!bAutoHide) {
        // The side comes from m_nAutoHideSide, as DockedSide gives 0 for a bar in a strip.
        if (CGuiAutoHideStrip* pStrip = pFrame->GetAutoHideStrip(m_nAutoHideSide))
            pStrip->RemoveBar(this);
        return;
    }
    CGuiAutoHideStrip* pStrip = pFrame->GetAutoHideStrip(DockedSide());
    if (!pStrip) {
        qCWarning(lcGuiTk) << "docking bar" << GetDlgCtrlID()
                           << "is not docked on a side with an auto-hide strip";
        return;
    }
    pStrip->AddBar(this);
}

void CGuiControlBar::ScrollOn()
{
    CGuiFrameWnd* pFrame = KitFrame();
    CGuiAutoHideStrip* pStrip = pFrame ? pFrame->GetAutoHideStrip(m_nAutoHideSide) : nullptr;
    // SlideOut checks that the bar is in the strip and slides the others in.
    if (pStrip)
        pStrip->SlideOut(this);
}

void CGuiControlBar::ScrollOff()
{
    if (!IsAutoHide())
        return;
    // The bar stays in its strip, so its tab can show it again.
    m_nSlide = SLIDE_IN;
    if (m_hWnd)
        ShowWindow(SW_HIDE);
}
