// CScrollView: scroll sizes in logical and device units, the scroll bars, scrolling and the
// wheel.
#include "FrameInternal.h"

#include "mfc/CDC.h"
#include "mfc/CScrollView.h"

#include "win32/arith.h"
#include "win32/controls.h"
#include "win32/input.h"

#include <algorithm>
#include <climits>

namespace {

// Lines the wheel scrolls per notch, as the system's default.
constexpr int kWheelScrollLines = 3;

// Converts a size in logical units of the mapping mode to pixels of the screen, as magnitudes.
CSize LogicalToDevice(int nMapMode, SIZE size)
{
    CSize result(size);
    // In MM_TEXT one logical unit is one pixel, so no device context is needed.
    if (nMapMode == MM_TEXT)
        return result;
    CDC dc;
    // Without a device context the size comes back unconverted, still in logical units.
    if (!dc.CreateCompatibleDC(nullptr))
        return result;
    dc.SetMapMode(nMapMode);
    dc.LPtoDP(&result);
    // In modes whose y axis points up a positive height converts to a negative one; the scroll
    // ranges need magnitudes.
    result.cx = std::abs(result.cx);
    result.cy = std::abs(result.cy);
    return result;
}

} // namespace

// Zero as a page or line size makes SetScrollSizes derive that size from the total.
const SIZE CScrollView::sizeDefault = {0, 0};

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CScrollView::CScrollView() = default;

CScrollView::~CScrollView() = default;

// --- Sizes and positions ---

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage,
                                 const SIZE& sizeLine)
{
    const int nOldMapMode = m_nMapMode;
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    m_totalDev = LogicalToDevice(nMapMode, sizeTotal);
    m_pageDev = LogicalToDevice(nMapMode, sizePage);
    m_lineDev = LogicalToDevice(nMapMode, sizeLine);
    // A page defaults to a tenth of the total and a line to a tenth of the page: a total of 2000
    // pixels gives a page of 200 and a line of 20. Pages must come first, since the line defaults
    // are taken from them.
    if (m_pageDev.cx == 0)
        m_pageDev.cx = m_totalDev.cx / 10;
    if (m_pageDev.cy == 0)
        m_pageDev.cy = m_totalDev.cy / 10;
    if (m_lineDev.cx == 0)
        m_lineDev.cx = m_pageDev.cx / 10;
    if (m_lineDev.cy == 0)
        m_lineDev.cy = m_pageDev.cy / 10;
    // Before the window exists the sizes are only stored; OnSize sets the bars from them later.
    if (!m_hWnd)
        return;
    UpdateBars();
    if (nOldMapMode != m_nMapMode)
        Invalidate(TRUE);
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage,
                                       SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    // The scroll bars themselves hold the scroll offset. Scrolling code reads it from here and
    // writes it back with SetScrollPos or SetScrollInfo.
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    // The result is in logical units, so in a mode whose y axis points up a view scrolled down
    // reports a negative y. ScrollToPosition takes the same signs.
    CPoint pt = GetDeviceScrollPosition();
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        CDC dc;
        if (dc.CreateCompatibleDC(nullptr)) {
            dc.SetMapMode(m_nMapMode);
            dc.DPtoLP(&pt);
        }
    }
    return pt;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint ptDev(pt);
    if (m_nMapMode != MM_TEXT && m_nMapMode != 0) {
        CDC dc;
        if (dc.CreateCompatibleDC(nullptr)) {
            dc.SetMapMode(m_nMapMode);
            dc.LPtoDP(&ptDev);
        }
    }
    // Positions beyond either end are cut to the nearest valid one. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow.
    ptDev.x = std::clamp<LONG>(ptDev.x, 0, std::max(GetScrollLimit(SB_HORZ), 0));
    ptDev.y = std::clamp<LONG>(ptDev.y, 0, std::max(GetScrollLimit(SB_VERT), 0));
    const CPoint ptOld = GetDeviceScrollPosition();
    if (ptOld == ptDev)
        return;
    SetScrollPos(SB_HORZ, ptDev.x);
    SetScrollPos(SB_VERT, ptDev.y);
    // The content moves against the scroll position: going from 0 to 50 shifts the pixels by -50.
    ScrollWindow(ptOld.x - ptDev.x, ptOld.y - ptDev.y);
}

void CScrollView::FillOutsideRect(CDC* pDC, CBrush* pBrush)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    const CPoint ptScroll = GetDeviceScrollPosition();
    const int nSaved = pDC->SaveDC();
    // The rectangles below are in client pixels, so the mapping set by OnPrepareDC is put aside
    // until RestoreDC.
    pDC->SetMapMode(MM_TEXT);
    pDC->SetViewportOrg(0, 0);
    pDC->SetWindowOrg(0, 0);
    // The document's right edge in client pixels: a total of 300 scrolled by 50 ends at 250, and
    // the fill runs from there to the client's right edge.
    const int xEnd = m_totalDev.cx - ptScroll.x;
    const int yEnd = m_totalDev.cy - ptScroll.y;
    if (xEnd < rectClient.right)
        pDC->FillRect(CRect(std::max<LONG>(xEnd, 0), 0, rectClient.right, rectClient.bottom),
                      pBrush);
    if (yEnd < rectClient.bottom)
        pDC->FillRect(CRect(0, std::max<LONG>(yEnd, 0), rectClient.right, rectClient.bottom),
                      pBrush);
    pDC->RestoreDC(nSaved);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode != 0 ? m_nMapMode : MM_TEXT);
    CPoint ptOrigin(0, 0);
    if (!pDC->IsPrinting()) {
        // Scrolling is done by moving the viewport origin: at position 50 the origin is -50, so
        // drawing code can keep using document coordinates. Printing leaves the origin at 0, 0.
        ptOrigin = -GetDeviceScrollPosition();
        if (m_bCenter) {
            CRect rect;
            GetClientRect(&rect);
            // Centring replaces the scroll offset only in a direction where the document is
            // smaller than the client: 200 pixels in a client of 500 start at 150.
            if (m_totalDev.cx < rect.Width())
                ptOrigin.x = (rect.Width() - m_totalDev.cx) / 2;
            if (m_totalDev.cy < rect.Height())
                ptOrigin.y = (rect.Height() - m_totalDev.cy) / 2;
        }
    }
    pDC->SetViewportOrg(ptOrigin);
    CView::OnPrepareDC(pDC, pInfo);
}

// --- The bars ---

void CScrollView::ClientSizeWithoutBars(CSize& sizeClient) const
{
    CRect rect;
    GetClientRect(&rect);
    sizeClient = rect.Size();
    const DWORD dwStyle = GetStyle();
    // Adds back the room of the bars now shown, so that UpdateBars decides from the same size
    // whether or not they are visible.
    if (dwStyle & WS_VSCROLL)
        sizeClient.cx += ::GetSystemMetrics(SM_CXVSCROLL);
    if (dwStyle & WS_HSCROLL)
        sizeClient.cy += ::GetSystemMetrics(SM_CYHSCROLL);
}

void CScrollView::UpdateBars()
{
    // Showing or hiding a bar resizes the client area, and the resulting WM_SIZE comes back here
    // through OnSize; the flag stops that nested call.
    if (m_bInsideUpdate || !m_hWnd || m_nMapMode == 0)
        return;
    m_bInsideUpdate = TRUE;
    CSize sizeClient;
    ClientSizeWithoutBars(sizeClient);
    const int cxBar = ::GetSystemMetrics(SM_CXVSCROLL);
    const int cyBar = ::GetSystemMetrics(SM_CYHSCROLL);
    // Example with bars 17 pixels thick: a document of 300 by 90 in a client of 200 by 100 needs
    // the horizontal bar, which leaves a height of 83, so the vertical bar is needed too.
    bool bNeedH = m_totalDev.cx > sizeClient.cx;
    bool bNeedV = m_totalDev.cy > sizeClient.cy;
    // One bar takes room from the other direction and may make it need a bar too.
    if (bNeedH && !bNeedV && m_totalDev.cy > sizeClient.cy - cyBar)
        bNeedV = true;
    if (bNeedV && !bNeedH && m_totalDev.cx > sizeClient.cx - cxBar)
        bNeedH = true;
    const CSize sizeView(sizeClient.cx - (bNeedV ? cxBar : 0),
                         sizeClient.cy - (bNeedH ? cyBar : 0));

    const CPoint ptOld = GetDeviceScrollPosition();
    // A direction that needs a bar has a total larger than the view, so the upper bound is above
    // zero. A direction without a bar goes back to 0.
    CPoint ptNew(bNeedH ? std::clamp<LONG>(ptOld.x, 0, m_totalDev.cx - sizeView.cx) : 0,
                 bNeedV ? std::clamp<LONG>(ptOld.y, 0, m_totalDev.cy - sizeView.cy) : 0);

    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE | SIF_RANGE | SIF_POS;
    si.nMin = 0;
    // With a page set, the last reachable position is nMax - nPage + 1: a total of 300 and a view
    // of 200 give 299 - 200 + 1 = 100. A range of 0 to 0 hides the bar.
    si.nMax = bNeedH ? m_totalDev.cx - 1 : 0;
    si.nPage = bNeedH ? static_cast<UINT>(std::max<LONG>(sizeView.cx, 0)) : 0;
    si.nPos = ptNew.x;
    SetScrollInfo(SB_HORZ, &si, TRUE);
    si.nMax = bNeedV ? m_totalDev.cy - 1 : 0;
    si.nPage = bNeedV ? static_cast<UINT>(std::max<LONG>(sizeView.cy, 0)) : 0;
    si.nPos = ptNew.y;
    SetScrollInfo(SB_VERT, &si, TRUE);
    // The bars already hold the new position, so only the pixels have to follow.
    if (ptNew != ptOld)
        ScrollWindow(ptOld.x - ptNew.x, ptOld.y - ptNew.y);
    m_bInsideUpdate = FALSE;
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

// --- Scrolling ---

int CScrollView::ScrollDelta(int nCode, int nBar, UINT nPos, int nPage, int nLine) const
{
    // Gives a signed distance in pixels without checking it against the range; OnScrollBy does the
    // clamping.
    const int nOld = GetScrollPos(nBar);
    switch (nCode) {
    case SB_TOP:
        return -nOld;
    case SB_BOTTOM:
        // Stands for "as far as possible"; OnScrollBy cuts it to the end of the range.
        return INT_MAX / 2;
    case SB_LINEUP:
        return -nLine;
    case SB_LINEDOWN:
        return nLine;
    case SB_PAGEUP:
        return -nPage;
    case SB_PAGEDOWN:
        return nPage;
    case SB_THUMBTRACK:
        return static_cast<int>(nPos) - nOld;
    default:
        // Other codes, such as SB_THUMBPOSITION and SB_ENDSCROLL, move nothing.
        return 0;
    }
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll)
{
    // The low byte holds the horizontal code and the high byte the vertical one; 0xFF means no
    // scrolling in that direction.
    const int nHorz = LOBYTE(nScrollCode);
    const int nVert = HIBYTE(nScrollCode);
    const CSize sizeScroll(
        nHorz == 0xFF ? 0 : ScrollDelta(nHorz, SB_HORZ, nPos, m_pageDev.cx, m_lineDev.cx),
        nVert == 0xFF ? 0 : ScrollDelta(nVert, SB_VERT, nPos, m_pageDev.cy, m_lineDev.cy));
    const BOOL bResult = OnScrollBy(sizeScroll, bDoScroll);
    // Paints the uncovered strip at once instead of waiting for the next WM_PAINT, so the content
    // keeps up with the thumb.
    if (bResult && bDoScroll)
        UpdateWindow();
    return bResult;
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll)
{
    const DWORD dwStyle = GetStyle();
    // A direction without a bar cannot scroll, whatever distance was asked for.
    if (!(dwStyle & WS_HSCROLL))
        sizeScroll.cx = 0;
    if (!(dwStyle & WS_VSCROLL))
        sizeScroll.cy = 0;
    const CPoint ptOld = GetDeviceScrollPosition();
    const auto clampAdd = [](int nPos, int nDelta, int nMax) {
        // The sum is made in 64 bits, so a very large distance cannot overflow before it is
        // clamped.
        const long long v = static_cast<long long>(nPos) + nDelta;
        return static_cast<int>(std::clamp<long long>(v, 0, std::max(nMax, 0)));
    };
    const CPoint ptNew(clampAdd(ptOld.x, sizeScroll.cx, GetScrollLimit(SB_HORZ)),
                       clampAdd(ptOld.y, sizeScroll.cy, GetScrollLimit(SB_VERT)));
    if (ptNew == ptOld)
        return FALSE;
    // With bDoScroll false the result only tells whether the view could move.
    if (bDoScroll) {
        ScrollWindow(ptOld.x - ptNew.x, ptOld.y - ptNew.y);
        if (ptNew.x != ptOld.x)
            SetScrollPos(SB_HORZ, ptNew.x);
        if (ptNew.y != ptOld.y)
            SetScrollPos(SB_VERT, ptNew.y);
    }
    return TRUE;
}

UINT CScrollView::ThumbPosition(int nBar, UINT nSBCode, UINT nPos)
{
    // The message carries 16 bits of the thumb's place; the bar's track position has all of
    // them when it is the same place.
    if (nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION)
        return nPos;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    // For a thumb at 70000 the message carries 4464, the low 16 bits. The bar's track position has
    // the same low bits, so the full 70000 is returned.
    if (GetScrollInfo(nBar, &si, SIF_TRACKPOS) &&
        (static_cast<UINT>(si.nTrackPos) & 0xFFFF) == nPos)
        return static_cast<UINT>(si.nTrackPos);
    return nPos;
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Scroll bar controls on the view report to their own handlers.
    if (pScrollBar) {
        CView::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // 0xFF in the high byte leaves the vertical direction alone.
    OnScroll(MAKEWORD(nSBCode, 0xFF), ThumbPosition(SB_HORZ, nSBCode, nPos));
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar) {
        CView::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    OnScroll(MAKEWORD(0xFF, nSBCode), ThumbPosition(SB_VERT, nSBCode, nPos));
}

BOOL CScrollView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    // Ctrl and Shift turns are the caller's (zooming, for example).
    if (nFlags & (MK_SHIFT | MK_CONTROL))
        return FALSE;
    const DWORD dwStyle = GetStyle();
    const bool bVert = (dwStyle & WS_VSCROLL) != 0;
    const bool bHorz = (dwStyle & WS_HSCROLL) != 0;
    if (!bVert && !bHorz)
        return FALSE;
    // Turning the wheel away gives a positive zDelta and must scroll up, hence the minus sign: one
    // notch of 120 gives -3 lines, and a delta of 40 gives -1.
    const int nLines = ::MulDiv(-zDelta, kWheelScrollLines, WHEEL_DELTA);
    const int nLine = bVert ? m_lineDev.cy : m_lineDev.cx;
    const int nPage = bVert ? m_pageDev.cy : m_pageDev.cx;
    // One message moves at most a page, however far the wheel turned. The vertical bar has
    // priority; the horizontal one is used only when there is no vertical bar.
    const int nDisplacement = std::clamp(nLines * nLine, -nPage, nPage);
    const BOOL bResult =
        OnScrollBy(bVert ? CSize(0, nDisplacement) : CSize(nDisplacement, 0), TRUE);
    if (bResult)
        UpdateWindow();
    return bResult;
}
