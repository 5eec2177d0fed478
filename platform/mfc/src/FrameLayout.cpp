// Laying out a window's bars: WM_SIZEPARENT to each bar child, the rest to the left-over pane.
#include "FrameInternal.h"

#include "mfc/CWnd.h"

// Places a parent's bars around its client area and gives the remaining pane to one chosen child.
// AfxRepositionBars passes one layout record to the bars in turn by WM_SIZEPARENT, then places the
// left-over child last through RepositionWindow. That helper compares positions in parent
// coordinates and skips a move that changes nothing. Moves are collected under the record's
// deferred handle and applied together at the end.
void platform::mfc::RepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect)
{
    HWND hWndParent = ::GetParent(hWnd);
    CRect rectOld;
    ::GetWindowRect(hWnd, &rectOld);
    ::MapWindowPoints(nullptr, hWndParent, reinterpret_cast<LPPOINT>(&rectOld), 2);
    if (rectOld == *lpRect)
        return;
    const UINT flags = SWP_NOACTIVATE | SWP_NOZORDER;
    if (lpLayout && lpLayout->hDWP) {
        lpLayout->hDWP =
            ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                             lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, flags);
        // A failed deferral returns null, so this window, and later ones using the record, are
        // moved directly.
        if (lpLayout->hDWP)
            return;
    }
    ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                   lpRect->bottom - lpRect->top, flags);
}

void AfxRepositionBars(CWnd* pParent, UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlags,
                       LPRECT lpRectParam, LPCRECT lpRectClient, BOOL bStretch)
{
    if (!pParent || !::IsWindow(pParent->m_hWnd))
        return;
    const bool query = (nFlags & AFX_REPOS_QUERY) != 0;
    AFX_SIZEPARENTPARAMS layout{};
    layout.bStretch = bStretch;
    if (lpRectClient)
        layout.rect = *lpRectClient;
    else
        pParent->GetClientRect(&layout.rect);
    // A query only measures, so no deferred batch is opened. The 8 is a starting capacity that the
    // system extends as needed.
    if (!query)
        layout.hDWP = ::BeginDeferWindowPos(8);

    HWND hWndLeftOver = nullptr;
    for (HWND hChild = ::GetTopWindow(pParent->m_hWnd); hChild;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        const UINT nID = static_cast<UINT>(::GetDlgCtrlID(hChild));
        // Tested first, so the left-over child gets no WM_SIZEPARENT even when its ID lies in the
        // bar range.
        if (nID == nIDLeftOver)
            hWndLeftOver = hChild;
        else if (nID >= nIDFirst && nID <= nIDLast && CWnd::FromHandlePermanent(hChild))
            ::SendMessageW(hChild, WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
    }

    if (query) {
        if (lpRectParam) {
            if (bStretch)
                *lpRectParam = layout.rect;
            else
                *lpRectParam = CRect(0, 0, layout.sizeTotal.cx, layout.sizeTotal.cy);
        }
        return;
    }
    // Here lpRectParam is input, as margins: 2 on each side turns (0, 0, 100, 80) into (2, 2, 98,
    // 78).
    if ((nFlags & AFX_REPOS_EXTRA) && lpRectParam) {
        layout.rect.left += lpRectParam->left;
        layout.rect.top += lpRectParam->top;
        layout.rect.right -= lpRectParam->right;
        layout.rect.bottom -= lpRectParam->bottom;
    }
    if (hWndLeftOver && !(nFlags & AFX_REPOS_NOPOSLEFTOVER)) {
        CRect rect(layout.rect);
        // Bars or margins larger than the client area would give a negative size, so it is clamped
        // to 0.
        if (rect.right < rect.left)
            rect.right = rect.left;
        if (rect.bottom < rect.top)
            rect.bottom = rect.top;
        platform::mfc::RepositionWindow(&layout, hWndLeftOver, &rect);
    }
    if (layout.hDWP)
        ::EndDeferWindowPos(layout.hDWP);
}
