// CGuiAutoHideStrip: the tabs of a side's auto-hidden docking bars and where they slide out.
#include "CGuiAutoHideStrip.h"

#include "GuiTkInternal.h"
#include "guitk/CGuiControlBar.h"
#include "guitk/GuiDrawLayer.h"

#include "mfc/CDC.h"
#include "mfc/CDockBar.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CWindowDCs.h"

#include <algorithm>

namespace {

// Keeps the docking bars of one side that are hidden behind tabs and places the one that is slid
// out. AddBar moves a docked bar from its dock bar into m_bars and RemoveBar takes it out again;
// the frame's layout sees the result through CalcFixedLayout. Painting and hit testing both take
// their rectangles from GetTabRect, so a click finds the tab that was drawn. A click on the tab of
// a hidden bar calls the bar's ScrollOn, which comes back to SlideOut here. AddBar and SlideOut do
// nothing until the strip has a dock site.
constexpr int kStripThickness = 24;
constexpr int kTabGap = 4;
constexpr int kTabPadding = 8;

// A value other than the top, bottom or left ID aligns right, so callers must pass one of the four
// dock bar IDs.
DWORD AlignOfSide(UINT nSide)
{
    switch (nSide) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT;
    default:
        return CBRS_ALIGN_RIGHT;
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CGuiAutoHideStrip, CControlBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CGuiAutoHideStrip::CGuiAutoHideStrip(UINT nSide) : m_nSide(nSide)
{
    SetBorders(0, 0, 0, 0);
}

CGuiAutoHideStrip::~CGuiAutoHideStrip()
{
    // The bars outlive the strip. With side 0 their own LeaveStrip no longer looks for a strip to
    // leave.
    for (CGuiControlBar* pBar : m_bars)
        pBar->m_nAutoHideSide = 0;
}

BOOL CGuiAutoHideStrip::Create(CFrameWnd* pFrame, UINT nID)
{
    // WS_VISIBLE is left out, so the strip starts hidden until AddBar shows it.
    return CreateBar(0, nullptr, WS_CHILD | AlignOfSide(m_nSide), pFrame, nID);
}

BOOL CGuiAutoHideStrip::IsHorz() const
{
    return m_nSide == AFX_IDW_DOCKBAR_TOP || m_nSide == AFX_IDW_DOCKBAR_BOTTOM;
}

CSize CGuiAutoHideStrip::CalcFixedLayout(BOOL bStretch, BOOL)
{
    // An empty strip takes no room: a left strip gives a width of 0 without bars and 24 with one
    // or more. 32767 is the MFC convention for filling the length on offer.
    const int nThick = m_bars.empty() ? 0 : kStripThickness;
    const int nLength = bStretch ? 32767 : 0;
    return IsHorz() ? CSize(nLength, nThick) : CSize(nThick, nLength);
}

// --- Bars ---

void CGuiAutoHideStrip::AddBar(CGuiControlBar* pBar)
{
    // A bar already in the strip is ignored, which keeps one tab per bar.
    if (!pBar || std::find(m_bars.begin(), m_bars.end(), pBar) != m_bars.end() || !m_pDockSite)
        return;
    // The bar leaves its dock bar first, so the layout below gives its room away. From here on
    // DockedSide returns 0 for it, and m_nAutoHideSide is the record of its side.
    if (pBar->m_pDockBar)
        pBar->m_pDockBar->RemoveControlBar(pBar);
    pBar->ShowWindow(SW_HIDE);
    // SlideRect works in the frame's client coordinates, so the bar must be the frame's direct
    // child.
    pBar->SetParent(m_pDockSite);
    pBar->m_nAutoHideSide = m_nSide;
    pBar->m_nSlide = CGuiControlBar::SLIDE_IN;
    m_bars.push_back(pBar);
    ShowWindow(SW_SHOWNA);
    Invalidate();
    m_pDockSite->RecalcLayout();
}

void CGuiAutoHideStrip::RemoveBar(CGuiControlBar* pBar, BOOL bDockBack)
{
    auto it = std::find(m_bars.begin(), m_bars.end(), pBar);
    if (it == m_bars.end())
        return;
    // The bar is out of the list and its side cleared before it is docked again; otherwise its
    // OnSizeParent would still refuse to take room in the layout.
    m_bars.erase(it);
    pBar->m_nAutoHideSide = 0;
    pBar->m_nSlide = CGuiControlBar::SLIDE_IN;
    if (m_bars.empty())
        ShowWindow(SW_HIDE);
    Invalidate();
    if (!bDockBack || !m_pDockSite || !pBar->m_hWnd)
        return;
    m_pDockSite->DockControlBar(pBar, m_nSide);
    // AddBar hid the window, so docking alone would leave the bar invisible.
    m_pDockSite->ShowControlBar(pBar, TRUE, FALSE);
}

CRect CGuiAutoHideStrip::SlideRect(const CGuiControlBar* pBar) const
{
    CRect rect;
    GetWindowRect(&rect);
    m_pDockSite->ScreenToClient(&rect);
    // The bar starts at the strip's inner edge and spans its length. A left strip at (0, 50, 24,
    // 450) and a docked width of 200 give (24, 50, 224, 450).
    switch (m_nSide) {
    case AFX_IDW_DOCKBAR_LEFT:
        return CRect(rect.right, rect.top, rect.right + pBar->m_sizeVert.cx, rect.bottom);
    case AFX_IDW_DOCKBAR_RIGHT:
        return CRect(rect.left - pBar->m_sizeVert.cx, rect.top, rect.left, rect.bottom);
    case AFX_IDW_DOCKBAR_TOP:
        return CRect(rect.left, rect.bottom, rect.right, rect.bottom + pBar->m_sizeHorz.cy);
    default:
        return CRect(rect.left, rect.top - pBar->m_sizeHorz.cy, rect.right, rect.top);
    }
}

void CGuiAutoHideStrip::SlideOut(CGuiControlBar* pBar)
{
    if (!m_pDockSite || std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end())
        return;
    // The bars of a strip share the same place beside it, so the others are hidden first.
    for (CGuiControlBar* pOther : m_bars) {
        if (pOther != pBar)
            pOther->ScrollOff();
    }
    const CRect rect = SlideRect(pBar);
    pBar->m_nSlide = CGuiControlBar::SLIDE_OUT;
    // Over the view and the other bars.
    ::SetWindowPos(pBar->m_hWnd, HWND_TOP, rect.left, rect.top, rect.Width(), rect.Height(),
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
}

// Follows the strip after a move or resize. The z-order is left alone, since SlideOut has already
// put the bar on top.
void CGuiAutoHideStrip::PlaceSlidOut()
{
    if (!m_pDockSite)
        return;
    for (CGuiControlBar* pBar : m_bars) {
        if (pBar->GetSlideState() != CGuiControlBar::SLIDE_OUT || !pBar->IsWindowVisible())
            continue;
        const CRect rect = SlideRect(pBar);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CGuiAutoHideStrip::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CControlBar::OnWindowPosChanged(lpwndpos);
    PlaceSlidOut();
}

// --- Tabs ---

int CGuiAutoHideStrip::TabLength(int nIndex) const
{
    CString strTitle;
    m_bars[static_cast<size_t>(nIndex)]->GetWindowText(strTitle);
    // The length is measured with the upright font on vertical strips too: turned text is as long
    // down the strip as it is across a horizontal one.
    CClientDC dc(const_cast<CGuiAutoHideStrip*>(this));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, platform::guitk::KitFont());
    const int nLength = dc.GetTextExtent(strTitle).cx + 2 * kTabPadding;
    ::SelectObject(dc.m_hDC, hOld);
    return nLength;
}

CRect CGuiAutoHideStrip::GetTabRect(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetBarCount() || !m_hWnd)
        return CRect(0, 0, 0, 0);
    // Positions are summed afresh on each call, not stored. With text widths of 60 and 34 the
    // lengths are 76 and 50, so the tabs span 4 to 80 and 84 to 134.
    int nStart = kTabGap;
    for (int i = 0; i < nIndex; ++i)
        nStart += TabLength(i) + kTabGap;
    const int nEnd = nStart + TabLength(nIndex);
    CRect rect;
    GetClientRect(&rect);
    if (IsHorz())
        return CRect(nStart, rect.top + 2, nEnd, rect.bottom - 2);
    return CRect(rect.left + 2, nStart, rect.right - 2, nEnd);
}

int CGuiAutoHideStrip::HitTest(CPoint point) const
{
    for (int i = 0; i < GetBarCount(); ++i) {
        if (GetTabRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

void CGuiAutoHideStrip::OnLButtonDown(UINT, CPoint point)
{
    const int i = HitTest(point);
    if (i < 0)
        return;
    CGuiControlBar* pBar = m_bars[static_cast<size_t>(i)];
    if (pBar->GetSlideState() == CGuiControlBar::SLIDE_OUT && pBar->IsWindowVisible())
        pBar->ScrollOff();
    else
        pBar->ScrollOn();
}

void CGuiAutoHideStrip::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A second click soon after the first is a click of its own on a tab.
    OnLButtonDown(nFlags, point);
}

void CGuiAutoHideStrip::OnPaint()
{
    platform::guitk::PaintBar(this, GuiDrawLayer::GetRGBColorFace(GuiDrawLayer::m_Style));
}

void CGuiAutoHideStrip::DoPaint(CDC* pDC)
{
    const DWORD dwStyle = GuiDrawLayer::m_Style;
    HFONT hFont = platform::guitk::KitFont();
    LOGFONTW lf{};
    ::GetObjectW(hFont, sizeof(lf), &lf);
    // Tabs along a side read from top to bottom.
    lf.lfEscapement = lf.lfOrientation = 2700;
    CFont fontVert;
    fontVert.CreateFontIndirect(&lf);
    // DrawText does not support turned fonts, so vertical tabs use TextOut. Turned by 270 degrees,
    // the text has its top on the right, hence a start near the tab's right edge. The old font
    // goes back before fontVert is destroyed, because a font still selected in a DC must not be
    // deleted.
    HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, IsHorz() ? hFont : fontVert.m_hObject);
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetBarCount(); ++i) {
        CGuiControlBar* pBar = m_bars[static_cast<size_t>(i)];
        const CRect rect = GetTabRect(i);
        const bool bOut = pBar->GetSlideState() == CGuiControlBar::SLIDE_OUT;
        pDC->FillSolidRect(&rect, bOut ? GuiDrawLayer::GetRGBColorHotFill()
                                       : GuiDrawLayer::GetRGBColorWhite());
        const COLORREF clrFrame = GuiDrawLayer::GetRGBColorShadow(dwStyle);
        pDC->Draw3dRect(&rect, clrFrame, clrFrame);
        CString strTitle;
        pBar->GetWindowText(strTitle);
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        CRect rectText(rect);
        if (IsHorz())
            pDC->DrawText(strTitle, strTitle.GetLength(), &rectText,
                          DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        else
            pDC->TextOut(rect.right - 4, rect.top + kTabPadding, strTitle);
    }
    ::SelectObject(pDC->m_hDC, hOld);
}
