// CWnd's wrappers of the window layer: styles, relations, focus and capture, text, geometry,
// visibility, painting, timers, messages, menus and scroll bars.
#include "WndInternal.h"

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"
#include "mfc/CMenu.h"
#include "mfc/CWinApp.h"

#include <algorithm>

namespace {

// The parent of a child window, the owner of a top-level one.
HWND ParentOrOwner(HWND hWnd)
{
    // GetParent alone would not do, as it returns the owner only for WS_POPUP windows; an owned
    // overlapped window needs GW_OWNER.
    if (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD)
        return ::GetParent(hWnd);
    return ::GetWindow(hWnd, GW_OWNER);
}

// With bOnlyPerm a window that has the id but no attached object is passed over and the search
// goes on. Without it, the first match gets a temporary wrapper if need be.
CWnd* DescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm)
{
    // Children with the id first (and their own children of that id before them), then each
    // child's descendants.
    if (HWND hWndChild = ::GetDlgItem(hWnd, nID)) {
        // A window without children is not searched further.
        if (::GetTopWindow(hWndChild)) {
            if (CWnd* pWnd = DescendantWindow(hWndChild, nID, bOnlyPerm))
                return pWnd;
        }
        if (CWnd* pWnd =
                bOnlyPerm ? CWnd::FromHandlePermanent(hWndChild) : CWnd::FromHandle(hWndChild))
            return pWnd;
    }
    // No direct child gave a result, so the search goes down through each child in z-order,
    // whatever the child's own id.
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        if (CWnd* pWnd = DescendantWindow(hWndChild, nID, bOnlyPerm))
            return pWnd;
    }
    return nullptr;
}

void SendToDescendants(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                       BOOL bOnlyPerm)
{
    // The next sibling is asked of the child just served, so a handler must not destroy that child
    // or change the z-order during the walk.
    for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        // bOnlyPerm holds back the message only; the children of a window without an object are
        // still visited below.
        if (!bOnlyPerm || CWnd::FromHandlePermanent(hWndChild))
            ::SendMessageW(hWndChild, message, wParam, lParam);
        if (bDeep && ::GetTopWindow(hWndChild))
            SendToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

} // namespace

// --- Styles and ids ---

DWORD CWnd::GetStyle() const
{
    // The system returns a signed LONG; the cast keeps the bits, so WS_POPUP (0x80000000) can be
    // tested as usual.
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongW(m_hWnd, GWL_EXSTYLE));
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE));
    // Removal comes first, so a bit named in both masks ends up set: 0x0C with 0x04 removed and
    // 0x01 added gives 0x09.
    const DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // FALSE means that nothing had to change, not that the call failed.
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongW(hWnd, GWL_STYLE, static_cast<LONG>(dwNewStyle));
    // Windows caches the frame, so a style that affects it shows only after SWP_FRAMECHANGED is
    // passed here. The fixed flags keep position, size, z-order and activation as they are.
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_EXSTYLE));
    const DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
    // Like ModifyStyle, this returns FALSE and skips the SetWindowPos call if the extended style
    // already is as asked for.
    if (dwStyle == dwNewStyle)
        return FALSE;
    ::SetWindowLongW(hWnd, GWL_EXSTYLE, static_cast<LONG>(dwNewStyle));
    if (nFlags != 0)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                       SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID)
{
    // Returns the previous id; 0 may also mean that the call failed.
    return static_cast<int>(::SetWindowLongPtrW(m_hWnd, GWLP_ID, nID));
}

// --- Relations ---

CWnd* CWnd::GetParent() const
{
    // For a popup window this is the owner, as ::GetParent defines it.
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    // A null argument makes the desktop the parent. The WS_CHILD and WS_POPUP styles do not follow
    // by themselves; the caller changes them with ModifyStyle.
    return FromHandle(::SetParent(m_hWnd, pWndNewParent ? pWndNewParent->m_hWnd : nullptr));
}

CWnd* CWnd::GetOwner() const
{
    // The owner given to SetOwner is kept by this object alone and is not the owner Windows knows.
    // Without one, the parent stands in.
    return m_hWndOwner ? FromHandle(m_hWndOwner) : GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    // The handle is kept, not the pointer, so the owner may be a temporary wrapper that is freed
    // later. Null returns GetOwner to the parent.
    m_hWndOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWndTop = m_hWnd;
    // Climbs through parents and owners alike: from a button in a dialog owned by a frame window
    // it arrives at the frame. A window with neither is its own result.
    for (HWND hWndUp = ParentOrOwner(hWndTop); hWndUp; hWndUp = ParentOrOwner(hWndTop))
        hWndTop = hWndUp;
    return FromHandle(hWndTop);
}

CWnd* CWnd::GetParentOwner() const
{
    HWND hWnd = m_hWnd;
    // Climbs through child windows only and stops at the first that is not one: from a button in
    // an owned dialog it returns the dialog, where GetTopLevelParent goes on to the owner.
    while (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD) {
        HWND hWndParent = ::GetParent(hWnd);
        if (!hWndParent)
            break;
        hWnd = hWndParent;
    }
    return FromHandle(hWnd);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const
{
    return FromHandle(::GetWindow(m_hWnd, nFlag));
}

CWnd* CWnd::GetTopWindow() const
{
    return FromHandle(::GetTopWindow(m_hWnd));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    // True at any depth below this window, but not for the window itself.
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    return DescendantWindow(m_hWnd, nID, bOnlyPerm);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm)
{
    SendToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
}

CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    // The window of pParent has precedence, even if it is a control: the climb below then turns an
    // edit field into the dialog around it. The result is null if no candidate is found.
    HWND hWnd = pParent ? pParent->m_hWnd : nullptr;
    if (!hWnd) {
        // The active window of this thread (a modal dialog over the main window), else the
        // main window.
        HWND hWndActive = ::GetActiveWindow();
        if (hWndActive && ::GetWindowThreadProcessId(hWndActive, nullptr) == ::GetCurrentThreadId())
            hWnd = hWndActive;
        else if (CWnd* pMainWnd = AfxGetMainWnd())
            hWnd = pMainWnd->m_hWnd;
    }
    // A popup cannot be owned by a child window.
    while (hWnd && (::GetWindowLongW(hWnd, GWL_STYLE) & WS_CHILD))
        hWnd = ::GetParent(hWnd);
    if (pWndTop)
        *pWndTop = nullptr;
    return FromHandle(hWnd);
}

// --- Focus, capture, activation, finding windows ---

CWnd* CWnd::GetFocus()
{
    // Null while the focus is in a window of another thread's message queue.
    return FromHandle(::GetFocus());
}

CWnd* CWnd::SetFocus()
{
    // Returns the window that had the focus before, null if there was none or the call failed.
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}

CWnd* CWnd::SetActiveWindow()
{
    return FromHandle(::SetActiveWindow(m_hWnd));
}

CWnd* CWnd::GetForegroundWindow()
{
    // This may be a window of another process, which then comes back as a temporary wrapper.
    return FromHandle(::GetForegroundWindow());
}

BOOL CWnd::SetForegroundWindow()
{
    // Windows may refuse this to a process that is not in the foreground, and returns FALSE.
    return ::SetForegroundWindow(m_hWnd);
}

CWnd* CWnd::GetDesktopWindow()
{
    return FromHandle(::GetDesktopWindow());
}

CWnd* CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
{
    // Searches top-level windows only; a null class or title matches any.
    return FromHandle(::FindWindowW(lpszClassName, lpszWindowName));
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    // The point is in screen coordinates; hidden and disabled windows are not found.
    return FromHandle(::WindowFromPoint(point));
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    // The point is in client coordinates. Inside this window but over no child, the result is this
    // window itself; outside, it is null.
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}

// --- Text and font ---

void CWnd::SetWindowText(LPCTSTR lpszString)
{
    ::SetWindowTextW(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
    // nMaxCount includes the terminator, and a longer text is cut off.
    return ::GetWindowTextW(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    const int nLength = ::GetWindowTextLengthW(m_hWnd);
    // The length is asked first to size the buffer. The count is one more for the terminator, and
    // the string is then cut to the characters really copied.
    const int nCopied = ::GetWindowTextW(m_hWnd, rString.GetBuffer(nLength), nLength + 1);
    rString.ReleaseBuffer(std::max(nCopied, 0));
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthW(m_hWnd);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // The control uses the font without copying it, so the CFont has to live as long as the
    // control draws with it. Null selects the system font.
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr),
                bRedraw);
}

CFont* CWnd::GetFont() const
{
    // The control answers with a null handle while it uses the system font.
    return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)));
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // TRUE and FALSE coincide with ICON_BIG (1) and ICON_SMALL (0). The previous icon is returned,
    // and the window does not take over the ownership of the new one.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon));
}

// --- Geometry and state ---

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    // Right and bottom lie outside the rectangle, so 20 and 120 give a width of 100.
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    // A null pWndInsertAfter is the same value as HWND_TOP: without SWP_NOZORDER the window moves
    // to the top.
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy,
                          nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

// A RECT is laid out as two POINTs, so the upper left and the lower right corner are converted one
// after the other.
void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
}

// A null target stands for the screen, so the points come out in screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, lpPoint, nCount);
}

// With a count of exactly 2, MapWindowPoints treats the points as a rectangle and keeps left and
// right in order for mirrored windows.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(lpRect),
                      2);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    const bool child = (GetStyle() & WS_CHILD) != 0;
    // Without an alternate, a child is centred on its parent and a top-level window on its owner,
    // which may be null.
    HWND hWndCenter = pAlternateOwner
                          ? pAlternateOwner->m_hWnd
                          : (child ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER));
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CRect rcArea;
    CRect rcCenter;
    if (!child) {
        ::GetWindowRect(::GetDesktopWindow(), &rcArea);
        // A hidden or minimized owner has no useful position on the screen, so the window is
        // centred on the screen instead.
        if (hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
            ::GetWindowRect(hWndCenter, &rcCenter);
        else
            rcCenter = rcArea;
    } else {
        // Within the parent's client area, in its coordinates.
        HWND hWndParent = ::GetParent(m_hWnd);
        ::GetClientRect(hWndParent, &rcArea);
        ::GetClientRect(hWndCenter, &rcCenter);
        ::MapWindowPoints(hWndCenter, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
    }
    // The middle of the one less half the size of the other: a centre area from 0 to 800 and a
    // window 300 wide give 400 - 150 = 250.
    int x = (rcCenter.left + rcCenter.right) / 2 - rcWindow.Width() / 2;
    int y = (rcCenter.top + rcCenter.bottom) / 2 - rcWindow.Height() / 2;
    // The lower bound is applied last, so a window larger than the area keeps its left edge in
    // view: a width of 1000 in 0 to 800 gives -100, then -200, and at last 0.
    x = std::max(static_cast<int>(rcArea.left),
                 std::min(x, static_cast<int>(rcArea.right) - rcWindow.Width()));
    y = std::max(static_cast<int>(rcArea.top),
                 std::min(y, static_cast<int>(rcArea.bottom) - rcWindow.Height()));
    // The size of -1 is ignored because of SWP_NOSIZE.
    SetWindowPos(nullptr, x, y, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    // Windows checks this length, so it is filled in here. SetWindowPlacement does not do so; its
    // caller passes a structure with the length set, as this method leaves it.
    lpwndpl->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}

void CWnd::BringWindowToTop()
{
    ::BringWindowToTop(m_hWnd);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    // Returns whether the window was visible before, not whether the call succeeded.
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
    // Takes the parents into account: a child with WS_VISIBLE inside a hidden parent counts as not
    // visible.
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
    return ::IsZoomed(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    // Returns nonzero if the window was disabled before, which lets a caller restore the earlier
    // state.
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::FlashWindow(BOOL bInvert)
{
    return ::FlashWindow(m_hWnd, bInvert);
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
    // After success the region belongs to the system, and the caller must neither use nor delete
    // the handle. Its coordinates start at the window's upper left corner, not at the client area.
    return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}

// --- Painting ---

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

// Adds to the update region; the painting comes later with WM_PAINT. A null rectangle means the
// whole client area.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    ::InvalidateRgn(m_hWnd, pRgn ? static_cast<HRGN>(pRgn->GetSafeHandle()) : nullptr, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
    ::ValidateRect(m_hWnd, lpRect);
}

// Sends WM_PAINT straight to the window procedure, before this call returns, but only if there is
// something to update.
void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate,
                          prgnUpdate ? static_cast<HRGN>(prgnUpdate->GetSafeHandle()) : nullptr,
                          flags);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
    // Has to be asked before BeginPaint, which empties the update region.
    return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}

CDC* CWnd::GetDC()
{
    // Each context obtained here has to go back through ReleaseDC, on the same thread.
    return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
    // Covers the whole window with its frame and title bar, and is given back with ReleaseDC as
    // well.
    return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    // 0 for a null pointer or a context that was not released.
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    // To be used only while handling WM_PAINT. EndPaint with the same structure ends the use of
    // the context; ReleaseDC is not for this one.
    return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    ::EndPaint(m_hWnd, lpPaint);
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
    ::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}

// --- Timers and messages ---

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse,
                        void(CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
    // Without a callback the timer arrives as WM_TIMER and so at OnTimer. An id already in use by
    // this window replaces the earlier timer.
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    // WM_TIMER messages already in the queue are not removed, so OnTimer may still run once after
    // this.
    return ::KillTimer(m_hWnd, nIDEvent);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Returns only after the window procedure has handled the message, even if that runs on
    // another thread.
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Returns at once, so anything lParam points to must still exist when the message is handled
    // later.
    return ::PostMessageW(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Behaves like SendMessage for a window of this thread, and does not wait for one of another
    // thread.
    return ::SendNotifyMessageW(m_hWnd, message, wParam, lParam);
}

// --- Menus and scroll bars ---

CMenu* CWnd::GetMenu() const
{
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
    // Null removes the menu. The previous menu is not destroyed, while the new one is destroyed
    // together with the window.
    return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr);
}

void CWnd::DrawMenuBar()
{
    ::DrawMenuBar(m_hWnd);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
    // With bRevert TRUE Windows resets the menu to the standard one and returns a null handle;
    // FALSE gives a copy that may be changed.
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

int CWnd::GetScrollPos(int nBar) const
{
    return ::GetScrollPos(m_hWnd, nBar);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    // The size is filled in for the caller; fMask stays the caller's task and selects the members
    // that are used.
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    // ::SetScrollInfo returns the scroll position, which can rightly be 0, so it is not used as a
    // sign of success.
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    lpScrollInfo->cbSize = sizeof(SCROLLINFO);
    // Replaces whatever mask the caller's structure held.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar)
{
    int nMin = 0;
    int nMax = 0;
    GetScrollRange(nBar, &nMin, &nMax);
    SCROLLINFO info{};
    // The thumb covers a page, so the last position lies a page less one before the maximum: a
    // range up to 99 with a page of 10 ends at 90. A page of 0 takes nothing off, and without page
    // information the maximum itself is returned.
    if (GetScrollInfo(nBar, &info, SIF_PAGE))
        nMax -= std::max(static_cast<int>(info.nPage) - 1, 0);
    return nMax;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}

CScrollBar* CWnd::GetScrollBarCtrl(int /*nBar*/) const
{
    // A plain window has no scroll bar controls of its own to offer; the scroll methods above act
    // on the bars in the window's frame.
    return nullptr;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType)
{
    // This window owns the box and is disabled while it is open. Without a caption the
    // application's name is shown.
    return ::MessageBoxW(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}
