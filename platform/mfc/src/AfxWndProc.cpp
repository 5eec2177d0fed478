// The class library's window procedure and the path of a message through a CWnd: WindowProc,
// OnWndMsg and the message map search, DefWindowProc and Default, and the pre-translation walk.
#include "WndInternal.h"

#include "mfc/CUserException.h"

Q_LOGGING_CATEGORY(lcMfcWnd, "platform.mfc.wnd")

namespace {

// The result a message gets when its handler failed with an exception: creation fails, and a
// paint is validated so that it does not come back at once.
LRESULT FailedMessageResult(HWND hWnd, UINT nMsg)
{
    if (nMsg == WM_CREATE)
        return -1;
    if (nMsg == WM_PAINT)
        ::ValidateRect(hWnd, nullptr);
    return 0;
}

} // namespace

MSG& platform::mfc::CurrentMessage()
{
    thread_local MSG msg{};
    return msg;
}

LRESULT platform::mfc::CallWndProcGuarded(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam,
                                          LPARAM lParam)
{
    MSG& current = CurrentMessage();
    const MSG saved = current;
    current = MSG{hWnd, nMsg, wParam, lParam, 0, {}};
    LRESULT lResult = 0;
    try {
        lResult = pWnd->WindowProc(nMsg, wParam, lParam);
    } catch (CException* e) {
        // A user exception follows a message that was shown already.
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            e->ReportError();
        e->Delete();
        lResult = FailedMessageResult(hWnd, nMsg);
    } catch (const std::exception& e) {
        qCCritical(lcMfcWnd, "message 0x%04x of window %p: %s", nMsg, static_cast<void*>(hWnd),
                   e.what());
        lResult = FailedMessageResult(hWnd, nMsg);
    } catch (...) {
        qCCritical(lcMfcWnd, "message 0x%04x of window %p: unknown exception", nMsg,
                   static_cast<void*>(hWnd));
        lResult = FailedMessageResult(hWnd, nMsg);
    }
    // A WM_NCDESTROY handler that did not pass the message to CWnd::OnNcDestroy still gets the
    // object detached.
    if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd)
        pWnd->NcDestroyCleanup();
    current = saved;
    return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcW(hWnd, nMsg, wParam, lParam);
    return platform::mfc::CallWndProcGuarded(pWnd, hWnd, nMsg, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    MSG& current = platform::mfc::CurrentMessage();
    DWORD pos = ::GetMessagePos();
    current.pt = {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
    current.time = static_cast<DWORD>(::GetMessageTime());
    return &current;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
    } else if (message == WM_NOTIFY) {
        auto* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (!pNMHDR || !pNMHDR->hwndFrom || !OnNotify(wParam, lParam, &lResult))
            return FALSE;
    } else {
        // Every WM_CTLCOLORxxx message is handled by the ON_WM_CTLCOLOR entry.
        const UINT lookup =
            message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC ? WM_CTLCOLOR : message;
        const AFX_MSGMAP_ENTRY* lpEntry = FindWndMsgEntry(lookup);
        if (!lpEntry || !DispatchWndMsg(lpEntry, message, wParam, lParam, &lResult))
            return FALSE;
    }
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

const AFX_MSGMAP_ENTRY* CWnd::FindWndMsgEntry(UINT message) const
{
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        if (const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMap->lpEntries, message, 0, 0))
            return lpEntry;
    }
    return nullptr;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    const MSG& current = platform::mfc::CurrentMessage();
    return DefWindowProc(current.message, current.wParam, current.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/)
{
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
    for (HWND hWnd = pMsg->hwnd; hWnd != nullptr; hWnd = ::GetParent(hWnd)) {
        if (CWnd* pWnd = FromHandlePermanent(hWnd)) {
            if (pWnd->PreTranslateMessage(pMsg))
                return TRUE;
        }
        if (hWnd == hWndStop)
            break;
    }
    return FALSE;
}
