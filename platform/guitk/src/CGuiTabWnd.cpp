// CGuiTabWnd and CGuiWorkTab: pages behind tabs with captions and icons.
#include "guitk/CGuiTabWnd.h"

#include "GuiTkInternal.h"

#include "mfc/CDC.h"
#include "mfc/CWindowDCs.h"

#include <algorithm>

namespace {

// Shows one page window at a time and draws the strip of tabs that switches between them. m_tabs
// and m_nCurrent are the shared state: Addtab and SetCurtab change them, RecalcLayout fits the
// current page into GetPageRect, and the paint code reads them. Nothing about tab positions is
// stored; GetTabRect works them out from the captions, icons and font each time, so hit testing
// and drawing agree. m_nCurrent is negative until the first page arrives.
constexpr int kTabPadding = 6;
constexpr int kIconGap = 3;
constexpr int kMinStripHeight = 22;

} // namespace

IMPLEMENT_DYNAMIC(CGuiTabWnd, CWnd)
IMPLEMENT_DYNAMIC(CGuiWorkTab, CGuiTabWnd)

BEGIN_MESSAGE_MAP(CGuiTabWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CGuiTabWnd::CGuiTabWnd() : m_StyleDisplay(GuiDrawLayer::m_Style) {}

CGuiTabWnd::~CGuiTabWnd() = default;

CGuiWorkTab::CGuiWorkTab() = default;

CGuiWorkTab::~CGuiWorkTab() = default;

BOOL CGuiTabWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Clipping children keeps OnPaint's fill of the whole client area from drawing over the page.
    return CWnd::Create(platform::guitk::KitWndClass(), nullptr,
                        dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID);
}

// --- Tabs ---

void CGuiTabWnd::Addtab(CWnd* pWnd, LPCTSTR lpszCaption, int nImage)
{
    // A page needs its window already, since it is shown or hidden right here.
    if (!pWnd || !pWnd->m_hWnd) {
        qCWarning(lcGuiTk) << "tab window: a page without a window";
        return;
    }
    m_tabs.push_back({pWnd, lpszCaption ? lpszCaption : L"", nImage});
    // The first page becomes current and visible; later ones stay hidden until SetCurtab picks
    // them.
    if (m_nCurrent < 0) {
        m_nCurrent = 0;
        pWnd->ShowWindow(SW_SHOWNA);
    } else {
        pWnd->ShowWindow(SW_HIDE);
    }
    RecalcLayout();
    if (m_hWnd)
        Invalidate();
}

BOOL CGuiTabWnd::SetImageList(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    // A bitmap that gives no images leaves the icons as they were.
    CImageList images;
    if (!images.Create(nBitmapID, cx, nGrow, crMask)) {
        qCWarning(lcGuiTk) << "tab window: bitmap" << nBitmapID << "gives no images";
        return FALSE;
    }
    m_imageList.DeleteImageList();
    // Detach gives up the handle, so the local list's destructor does not destroy the images just
    // taken over.
    m_imageList.Attach(images.Detach());
    RecalcLayout();
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

void CGuiTabWnd::SetCurtab(int nTab)
{
    if (nTab < 0 || nTab >= GetCount() || nTab == m_nCurrent)
        return;
    // The old page is looked up before m_nCurrent changes, as it has to be hidden further down.
    CWnd* pOld = m_nCurrent >= 0 ? m_tabs[static_cast<size_t>(m_nCurrent)].pWnd : nullptr;
    m_nCurrent = nTab;
    // RecalcLayout places the page m_nCurrent names, so the new page gets its size while still
    // hidden and does not appear at an outdated one.
    RecalcLayout();
    CWnd* pNew = m_tabs[static_cast<size_t>(nTab)].pWnd;
    if (pNew->m_hWnd)
        pNew->ShowWindow(SW_SHOWNA);
    // Hiding comes after showing, so the page area is not bare in between. The comparison with
    // pNew matters when one window was added under two tabs: it must stay visible.
    if (pOld && pOld != pNew && pOld->m_hWnd)
        pOld->ShowWindow(SW_HIDE);
    Invalidate();
}

CWnd* CGuiTabWnd::GetTabWnd(int nTab) const
{
    return nTab >= 0 && nTab < GetCount() ? m_tabs[static_cast<size_t>(nTab)].pWnd : nullptr;
}

CString CGuiTabWnd::GetTabCaption(int nTab) const
{
    return nTab >= 0 && nTab < GetCount() ? m_tabs[static_cast<size_t>(nTab)].strCaption
                                          : CString();
}

// --- Layout ---

BOOL CGuiTabWnd::HasImage(int nImage) const
{
    return m_imageList.GetSafeHandle() && nImage >= 0 && nImage < m_imageList.GetImageCount();
}

// The height follows the first image plus 6, but is at least 22: an image 16 high gives 22, one 24
// high gives 30.
int CGuiTabWnd::StripHeight() const
{
    int cyImage = 0;
    IMAGEINFO info{};
    if (m_imageList.GetSafeHandle() && m_imageList.GetImageInfo(0, &info))
        cyImage = info.rcImage.bottom - info.rcImage.top + 6;
    return std::max(kMinStripHeight, cyImage);
}

// Padding on both sides, the icon with its gap if there is one, and the caption. A 16-wide icon
// and a 40-wide caption give 12 + 16 + 3 + 40 = 71. Without a window there is no device context to
// measure with, so the caption is left out.
int CGuiTabWnd::TabWidth(const Tab& tab) const
{
    int cx = 2 * kTabPadding;
    IMAGEINFO info{};
    if (HasImage(tab.nImage) && m_imageList.GetImageInfo(tab.nImage, &info))
        cx += info.rcImage.right - info.rcImage.left + kIconGap;
    if (!m_hWnd)
        return cx;
    CClientDC dc(const_cast<CGuiTabWnd*>(this));
    // This must be the font OnPaint selects, or the measured width would not fit the drawn
    // caption.
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, platform::guitk::KitFont());
    cx += dc.GetTextExtent(tab.strCaption).cx;
    ::SelectObject(dc.m_hDC, hOld);
    return cx;
}

CRect CGuiTabWnd::GetPageRect() const
{
    CRect rect;
    if (!m_hWnd)
        return CRect(0, 0, 0, 0);
    // The strip is cut from the top or the bottom, and the limits keep the rectangle from turning
    // inside out. With tabs on top and a strip of 22, a client height of 200 leaves 22 to 200,
    // while a height of 10 leaves an empty page.
    GetClientRect(&rect);
    if (TabsOnTop())
        rect.top = std::min<LONG>(rect.bottom, rect.top + StripHeight());
    else
        rect.bottom = std::max<LONG>(rect.top, rect.bottom - StripHeight());
    return rect;
}

CRect CGuiTabWnd::GetTabRect(int nTab) const
{
    if (nTab < 0 || nTab >= GetCount() || !m_hWnd)
        return CRect(0, 0, 0, 0);
    CRect rectClient;
    GetClientRect(&rectClient);
    const int nHeight = StripHeight();
    const int nTop = TabsOnTop() ? rectClient.top : rectClient.bottom - nHeight;
    // Tabs start 2 pixels in and follow one another without a gap: with widths 71 and 50 the
    // second covers x from 73 up to, but not including, 123.
    int x = rectClient.left + 2;
    for (int i = 0; i < nTab; ++i)
        x += TabWidth(m_tabs[static_cast<size_t>(i)]);
    return CRect(x, nTop, x + TabWidth(m_tabs[static_cast<size_t>(nTab)]), nTop + nHeight);
}

// Returns -1 for a point beside the tabs; OnLButtonDown then leaves the press to the base class.
int CGuiTabWnd::HitTest(CPoint point) const
{
    for (int i = 0; i < GetCount(); ++i) {
        if (GetTabRect(i).PtInRect(point))
            return i;
    }
    return -1;
}

// Only the current page is placed. Hidden ones keep their old size until SetCurtab selects them
// and lays out again.
void CGuiTabWnd::RecalcLayout()
{
    if (!m_hWnd || m_nCurrent < 0)
        return;
    const CRect rect = GetPageRect();
    CWnd* pPage = m_tabs[static_cast<size_t>(m_nCurrent)].pWnd;
    if (pPage->m_hWnd)
        pPage->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                            SWP_NOZORDER | SWP_NOACTIVATE);
}

void CGuiTabWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    RecalcLayout();
    Invalidate(FALSE);
}

void CGuiTabWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int nTab = HitTest(point);
    if (nTab >= 0)
        SetCurtab(nTab);
    else
        CWnd::OnLButtonDown(nFlags, point);
}

// The kit's window class asks for double clicks, so the second of two quick presses arrives here;
// passing it on lets quick clicks on different tabs both count.
void CGuiTabWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    OnLButtonDown(nFlags, point);
}

// --- Painting ---

void CGuiTabWnd::StyleDispl(DWORD dwDsp)
{
    m_StyleDisplay = dwDsp;
    if (m_hWnd)
        Invalidate();
}

// Reports the background as erased because OnPaint fills the whole client area; erasing here as
// well would flicker.
BOOL CGuiTabWnd::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CGuiTabWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(&rect, GuiDrawLayer::GetRGBColorFace(m_StyleDisplay));
    // The line between the pages and the strip.
    const CRect rectPage = GetPageRect();
    // The line lies in the strip's row next to the page: row 21 for a page starting at 22, or the
    // row at the page's bottom when the tabs are below, since that edge is exclusive.
    const int y = TabsOnTop() ? rectPage.top - 1 : rectPage.bottom;
    dc.FillSolidRect(rect.left, y, rect.Width(), 1,
                     GuiDrawLayer::GetRGBColorShadow(m_StyleDisplay));
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, platform::guitk::KitFont());
    dc.SetBkMode(TRANSPARENT);
    // The tabs come after the line, so the current tab's fill and frame lie over it.
    for (int i = 0; i < GetCount(); ++i)
        DrawTab(&dc, i);
    ::SelectObject(dc.m_hDC, hOld);
}

// Expects OnPaint to have selected the kit's font and transparent text background.
void CGuiTabWnd::DrawTab(CDC* pDC, int nTab)
{
    const Tab& tab = m_tabs[static_cast<size_t>(nTab)];
    CRect rect = GetTabRect(nTab);
    const bool bCurrent = nTab == m_nCurrent;
    if (bCurrent) {
        pDC->FillSolidRect(&rect, GuiDrawLayer::GetRGBColorWhite());
        const COLORREF clrFrame = GuiDrawLayer::GetRGBColorShadow(m_StyleDisplay);
        pDC->Draw3dRect(&rect, clrFrame, clrFrame);
    }
    rect.left += kTabPadding;
    IMAGEINFO info{};
    if (HasImage(tab.nImage) && m_imageList.GetImageInfo(tab.nImage, &info)) {
        const int cxImage = info.rcImage.right - info.rcImage.left;
        const int cyImage = info.rcImage.bottom - info.rcImage.top;
        // The icon is centred vertically: 16 high in a strip of 22, it starts 3 below the top.
        m_imageList.Draw(pDC, tab.nImage,
                         CPoint(rect.left, rect.top + (rect.Height() - cyImage) / 2),
                         ILD_TRANSPARENT);
        rect.left += cxImage + kIconGap;
    }
    pDC->SetTextColor(bCurrent ? ::GetSysColor(COLOR_BTNTEXT)
                               : GuiDrawLayer::GetRGBColorGrayText());
    pDC->DrawText(tab.strCaption, tab.strCaption.GetLength(), &rect,
                  DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}
