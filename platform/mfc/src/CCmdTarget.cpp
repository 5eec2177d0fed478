// CCmdTarget: command routing through the message map chain, and the wait cursor.
#include "mfc/CCmdTarget.h"

#include "mfc/CCmdUI.h"

#include "win32/input.h"

// Routes commands, notifications and command UI updates to handler methods, and keeps the wait
// cursor. OnCmdMsg splits the code it is given into message and notification code, walks the
// message maps from the most derived class to the base, and lets DispatchCmdMsg call the entry it
// finds according to its signature. Separately, the wait cursor calls of CCmdTarget and
// CWaitCursor share one count for each thread, so they may nest, and a begin needs a matching end.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

// The wait cursor of the thread: how many Begin calls are open, and the cursor to restore.
thread_local int t_waitCursorCount = 0;
thread_local HCURSOR t_cursorBeforeWait = nullptr;

// A positive code opens a wait, zero shows the wait cursor again, a negative code closes one. Two
// opens and one close leave the count at 1 and the cursor unchanged; the second close restores it.
void DoWaitCursor(int nCode)
{
    HCURSOR hWait = LoadCursorW(nullptr, IDC_WAIT);
    if (nCode > 0) {
        HCURSOR hPrevious = SetCursor(hWait);
        // Only the outermost open saves the cursor. A nested one would save the wait cursor
        // itself, and the last close would then put that back.
        if (t_waitCursorCount++ == 0)
            t_cursorBeforeWait = hPrevious;
    } else if (nCode == 0) {
        if (t_waitCursorCount > 0)
            SetCursor(hWait);
    } else if (t_waitCursorCount > 0 && --t_waitCursorCount == 0) {
        SetCursor(t_cursorBeforeWait ? t_cursorBeforeWait : LoadCursorW(nullptr, IDC_ARROW));
    }
}

} // namespace

CCmdTarget::CCmdTarget() = default;

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {AfxMsgEnd()};
    // The null base getter ends the walk in OnCmdMsg.
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The message travels in the high word of nCode: 0 for WM_COMMAND, else WM_NOTIFY or a
    // reflected message. The update code keeps all its bits.
    UINT code = static_cast<UINT>(nCode);
    UINT nMsg = 0;
    if (code != CN_UPDATE_COMMAND_UI) {
        nMsg = HIWORD(code);
        code = LOWORD(code);
    }
    if (nMsg == 0)
        nMsg = WM_COMMAND;

    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // The first match decides. If its handler returns FALSE, the base class maps are not
        // searched for another entry.
        const AFX_MSGMAP_ENTRY* lpEntry = AfxFindMessageEntry(pMap->lpEntries, nMsg, code, nID);
        if (!lpEntry)
            continue;
        // With pHandlerInfo the call is only a probe: it reports the target and signature and runs
        // no handler. CCmdUI::DoUpdate uses this to enable an item just when a command handler
        // exists.
        if (pHandlerInfo) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->nSig = lpEntry->nSig;
            return TRUE;
        }
        return DispatchCmdMsg(lpEntry, nID, static_cast<int>(code), pExtra);
    }
    return FALSE;
}

BOOL CCmdTarget::DispatchCmdMsg(const AFX_MSGMAP_ENTRY* lpEntry, UINT nID, int /*nCode*/,
                                void* pExtra)
{
    const AfxMessageHandler& fn = lpEntry->pfn;
    // What pExtra points to depends on the signature, so pNotify may be used only in the notify
    // cases.
    auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
    switch (lpEntry->nSig) {
    case AfxSig_Cmd_v:
        (this->*fn.pfn_Cmd_v)();
        return TRUE;
    case AfxSig_Cmd_b:
        // The _b signatures return the handler's own answer, so a handler can decline by returning
        // FALSE. The _v ones count as handled once called.
        return (this->*fn.pfn_Cmd_b)();
    case AfxSig_Cmd_v_u:
        (this->*fn.pfn_Cmd_v_u)(nID);
        return TRUE;
    case AfxSig_Cmd_b_u:
        return (this->*fn.pfn_Cmd_b_u)(nID);
    case AfxSig_CmdUI: {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call because AfxUpdateMenuCommandUI uses one CCmdUI for a whole menu,
        // and a request left by an earlier item would carry over. A handler that calls
        // ContinueRouting makes this return FALSE.
        pCmdUI->m_bContinueRouting = FALSE;
        (this->*fn.pfn_CmdUI)(pCmdUI);
        return !pCmdUI->m_bContinueRouting;
    }
    case AfxSig_Notify_v:
        (this->*fn.pfn_Notify_v)(pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    case AfxSig_Notify_b:
        return (this->*fn.pfn_Notify_b)(pNotify->pNMHDR, pNotify->pResult);
    case AfxSig_Notify_v_u:
        (this->*fn.pfn_Notify_v_u)(nID, pNotify->pNMHDR, pNotify->pResult);
        return TRUE;
    case AfxSig_Notify_b_u:
        return (this->*fn.pfn_Notify_b_u)(nID, pNotify->pNMHDR, pNotify->pResult);
    default:
        // A window-message signature under a command entry cannot come from the entry macros.
        return FALSE;
    }
}

void CCmdTarget::BeginWaitCursor()
{
    DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
    DoWaitCursor(0);
}

CWaitCursor::CWaitCursor()
{
    DoWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    DoWaitCursor(-1);
}

void CWaitCursor::Restore()
{
    DoWaitCursor(0);
}
