// CMenuBar: the frame's menu drawn as a bar of titles that open their popups.
#include "FrameInternal.h"

#include "mfc/CDC.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CMenuBar.h"

#include "win32/menu.h"

#include <algorithm>

namespace {

// Room on each side of a title.
constexpr int kItemPadding = 7;

} // namespace

IMPLEMENT_DYNAMIC(CMenuBar, CControlBar)

BEGIN_MESSAGE_MAP(CMenuBar, CControlBar)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CMenuBar::CMenuBar()
{
    m_cxLeftBorder = m_cxRightBorder = 2;
    m_cyTopBorder = m_cyBottomBorder = 1;
}

CMenuBar::~CMenuBar() = default;

BOOL CMenuBar::Create(CFrameWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateBar(0, nullptr, dwStyle, pParentWnd, nID);
}

HMENU CMenuBar::GetMenu() const
{
    // The bar holds no menu of its own. It asks the frame each time, so a menu swapped on the
    // frame is picked up at the next call.
    return m_pDockSite && m_pDockSite->m_hWnd ? ::GetMenu(m_pDockSite->m_hWnd) : nullptr;
}

int CMenuBar::GetItemCount() const
{
    HMENU hMenu = GetMenu();
    // GetMenuItemCount reports failure as -1, which is raised to 0 so that loops over the items do
    // not run.
    return hMenu ? std::max(::GetMenuItemCount(hMenu), 0) : 0;
}

CString CMenuBar::ItemTitle(int nIndex) const
{
    // Zeroed so that a failed read gives an empty title; texts beyond 255 characters are cut.
    WCHAR szText[256] = {};
    ::GetMenuStringW(GetMenu(), static_cast<UINT>(nIndex), szText,
                     static_cast<int>(std::size(szText)), MF_BYPOSITION);
    CString strTitle;
    // Stops at the tab that separates the shortcut text, drops single ampersands and keeps one of
    // a pair: "&File\tAlt+F" becomes "File" and "A&&B" becomes "A&B".
    for (const WCHAR* p = szText; *p && *p != L'\t'; ++p) {
        if (*p == L'&') {
            if (p[1] != L'&')
                continue;
            ++p;
        }
        strTitle += *p;
    }
    return strTitle;
}

int CMenuBar::ItemWidth(CDC* pDC, int nIndex) const
{
    const CString strTitle = ItemTitle(nIndex);
    // The bar font must already be selected into pDC, or the width will not match the painted
    // text. A title 30 pixels wide takes 30 + 2 * 7 = 44.
    return pDC->GetTextExtent(strTitle).cx + 2 * kItemPadding;
}

void CMenuBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    ::SetRectEmpty(lpRect);
    // The rectangle is already empty at this point, so a bad index or a bar without a window
    // reports an empty one.
    if (nIndex < 0 || nIndex >= GetItemCount() || !m_hWnd)
        return;
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, TRUE);
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    HGDIOBJ hOld = ::SelectObject(dc.m_hDC, platform::mfc::BarFont());
    int x = inside.left;
    // Items lie side by side from the inner left edge. With that edge at 4 and widths 40 and 50,
    // item 2 starts at 94.
    for (int i = 0; i < nIndex; ++i)
        x += ItemWidth(&dc, i);
    *lpRect = CRect(x, inside.top, x + ItemWidth(&dc, nIndex), inside.bottom);
    ::SelectObject(dc.m_hDC, hOld);
}

int CMenuBar::HitTest(CPoint point) const
{
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        // PtInRect leaves out the right and bottom edges, so a point on the border of two
        // neighbours belongs to the right one. Empty rectangles contain no point.
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

CSize CMenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    CDC dc;
    int cyText = 0;
    int cxItems = 0;
    if (dc.CreateCompatibleDC(nullptr)) {
        HGDIOBJ hOld = ::SelectObject(dc.m_hDC, platform::mfc::BarFont());
        TEXTMETRICW tm{};
        dc.GetTextMetrics(&tm);
        cyText = tm.tmHeight;
        for (int i = 0; i < GetItemCount(); ++i)
            cxItems += ItemWidth(&dc, i);
        ::SelectObject(dc.m_hDC, hOld);
    }
    // If no device context could be made, cyText is 0 and the system menu height decides alone.
    // Otherwise, a text height of 16 against a system height of 19 gives max(19, 20) = 20, added
    // to what the base class returned.
    size.cy += std::max(::GetSystemMetrics(SM_CYMENU), cyText + 4);
    // A stretched bar keeps the base class's width; otherwise the titles' total is added.
    if (!bStretch)
        size.cx += cxItems;
    return size;
}

void CMenuBar::DoPaint(CDC* pDC)
{
    HMENU hMenu = GetMenu();
    if (!hMenu)
        return;
    HGDIOBJ hOld = ::SelectObject(pDC->m_hDC, platform::mfc::BarFont());
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect rect;
        GetItemRect(i, &rect);
        const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(i), MF_BYPOSITION);
        COLORREF clrText = ::GetSysColor(COLOR_MENUTEXT);
        // The open item is tested first, so its highlight takes precedence over the grey text
        // colour.
        if (i == m_iTracking) {
            pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_HIGHLIGHT));
            clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        } else if (nState != static_cast<UINT>(-1) && (nState & (MF_GRAYED | MF_DISABLED))) {
            clrText = ::GetSysColor(COLOR_GRAYTEXT);
        }
        pDC->SetTextColor(clrText);
        const CString strTitle = ItemTitle(i);
        // ItemTitle has already resolved the ampersands; without DT_NOPREFIX a literal one in the
        // title would be taken as a prefix again.
        pDC->DrawText(strTitle, strTitle.GetLength(), &rect,
                      DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    }
    ::SelectObject(pDC->m_hDC, hOld);
}

void CMenuBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    const int i = HitTest(point);
    if (i >= 0)
        TrackItem(i);
    else
        CControlBar::OnLButtonDown(nFlags, point);
}

void CMenuBar::TrackItem(int nIndex)
{
    HMENU hMenu = GetMenu();
    if (!hMenu || !m_pDockSite || nIndex < 0 || nIndex >= GetItemCount())
        return;
    const UINT nState = ::GetMenuState(hMenu, static_cast<UINT>(nIndex), MF_BYPOSITION);
    // The failure value -1 has all bits set and would look like a disabled item, so it is ruled
    // out before the flags are tested.
    if (nState != static_cast<UINT>(-1) && (nState & (MF_GRAYED | MF_DISABLED)))
        return;
    HMENU hPopup = ::GetSubMenu(hMenu, nIndex);
    if (!hPopup) {
        const UINT nID = ::GetMenuItemID(hMenu, nIndex);
        // An item without a popup acts as a plain command, posted to the frame. ID 0 and the
        // failure value -1 name no command and are dropped.
        if (nID != 0 && nID != static_cast<UINT>(-1))
            m_pDockSite->PostMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        return;
    }
    CRect rect;
    GetItemRect(nIndex, &rect);
    ClientToScreen(&rect);
    m_iTracking = nIndex;
    Invalidate(FALSE);
    // The highlight is painted now, because TrackPopupMenu does not return until the popup closes.
    UpdateWindow();
    // The frame owns the popup: it runs the update handlers and receives the command.
    ::TrackPopupMenu(hPopup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, rect.left, rect.bottom,
                     0, m_pDockSite->m_hWnd, nullptr);
    // The popup runs its own message loop, in which the bar's window can be destroyed; only a
    // window that still exists is repainted without the highlight.
    if (::IsWindow(m_hWnd)) {
        m_iTracking = -1;
        Invalidate(FALSE);
    }
}

void CMenuBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // Menu items are brought up to date when their popup opens (WM_INITMENUPOPUP).
}
