// CDialog: modal and modeless dialogs over the window layer's dialog manager.
#include "mfc/CDialog.h"

#include "WndInternal.h"

#include "mfc/CException.h"
#include "mfc/CWinThread.h"

namespace {

// Messages a modal dialog's own loop retrieves go through the thread's PreTranslateMessage
// chain, as CWinThread::PumpMessage's do. The hook is installed while a modal dialog runs;
// messages that PumpMessage itself retrieves are left to it.
thread_local HHOOK t_hModalHook = nullptr;

// Runs for each message this thread takes from its queue while the hook is in place. A hook cannot
// withdraw a message from the loop that asked for it, but it may change the MSG through lParam,
// and that is how a handled message is neutralised.
LRESULT CALLBACK ModalMessageHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    auto* pMsg = reinterpret_cast<MSG*>(lParam);
    // Only PM_REMOVE counts: a message that was merely peeked at is retrieved again later and
    // would be translated twice. WM_QUIT passes unchanged so that the loop still sees it and ends.
    if (nCode == HC_ACTION && wParam == PM_REMOVE && pMsg && pMsg->message != WM_QUIT &&
        !platform::mfc::PumpOwnsRetrieval()) {
        try {
            CWinThread* pThread = AfxGetThread();
            const BOOL bHandled = pThread ? pThread->PreTranslateMessage(pMsg)
                                          : CWnd::WalkPreTranslateTree(nullptr, pMsg);
            if (bHandled)
                pMsg->message = WM_NULL; // taken: what is dispatched now does nothing
        } catch (CException* e) {
            // Exceptions stop here because the caller is the system's hook code, which C++
            // exceptions must not unwind through.
            e->ReportError();
            e->Delete();
        } catch (...) {
            qCCritical(lcMfcWnd, "pre-translation of message 0x%04x: exception", pMsg->message);
        }
    }
    return ::CallNextHookEx(t_hModalHook, nCode, wParam, lParam);
}

// Scope guard that counts nested modal loops, so they share one hook. With dialog A opening dialog
// B the level goes 0 to 1 (hook installed), 1 to 2, back to 1, and to 0 (hook removed).
class ModalLevel {
public:
    ModalLevel()
    {
        if (platform::mfc::ModalLoopLevel()++ == 0)
            t_hModalHook = ::SetWindowsHookExW(WH_GETMESSAGE, &ModalMessageHook, nullptr,
                                               ::GetCurrentThreadId());
    }
    ~ModalLevel()
    {
        if (--platform::mfc::ModalLoopLevel() == 0 && t_hModalHook) {
            ::UnhookWindowsHookEx(t_hModalHook);
            t_hModalHook = nullptr;
        }
    }
    // A copy would lower the level a second time on destruction and remove the hook under a dialog
    // still running.
    ModalLevel(const ModalLevel&) = delete;
    ModalLevel& operator=(const ModalLevel&) = delete;
};

// Calls OnInitDialog as a message handler: WM_INITDIALOG is the current message, and an
// exception ends the dialog's start rather than the dialog manager.
BOOL InitDialogGuarded(CDialog* pDlg, HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    MSG& current = platform::mfc::CurrentMessage();
    // Saved by value, since the dialog may be started from within another message's handler, which
    // needs its own current message back afterwards. Both catch blocks fall through to the
    // restoring line.
    const MSG saved = current;
    current = MSG{hWnd, WM_INITDIALOG, wParam, lParam, 0, {}};
    BOOL bResult = FALSE;
    try {
        bResult = pDlg->OnInitDialog();
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        pDlg->EndDialog(-1);
    } catch (...) {
        qCCritical(lcMfcWnd, "dialog %p: OnInitDialog failed with an exception",
                   static_cast<void*>(hWnd));
        pDlg->EndDialog(-1);
    }
    current = saved;
    return bResult;
}

// The dialog's object, attached when its window was made.
CDialog* AttachedDialog(HWND hWnd)
{
    return dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
}

} // namespace

// Dialog procedure shared by modal and modeless dialogs. It acts on WM_INITDIALOG alone and
// returns FALSE for the rest, which leaves them to default handling. The object is found from the
// handle, not from lParam, so it must be attached before WM_INITDIALOG arrives.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* pDlg = AttachedDialog(hWnd);
    if (message != WM_INITDIALOG || !pDlg)
        return FALSE;
    CRect rectBefore;
    ::GetWindowRect(hWnd, &rectBefore);
    const BOOL bResult = InitDialogGuarded(pDlg, hWnd, wParam, lParam);
    // OnInitDialog may have destroyed the window, hence the IsWindow test before the style is
    // read. Child dialogs and those already visible keep their place.
    if (pDlg->m_bRunningModal && ::IsWindow(hWnd) &&
        !(pDlg->GetStyle() & (WS_VISIBLE | WS_CHILD))) {
        CRect rectAfter;
        ::GetWindowRect(hWnd, &rectAfter);
        // An unchanged corner means OnInitDialog did not position the dialog. Before (100,80) and
        // after (100,80) it is centred, even if its size changed; after (300,80) it stays there.
        if (rectAfter.TopLeft() == rectBefore.TopLeft())
            pDlg->CenterWindow();
    }
    return bResult;
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd)
{
    SetTemplateName(lpszTemplateName);
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCEW(nIDTemplate)),
      m_pParentWnd(pParentWnd)
{}

CDialog::~CDialog() = default;

// Accepts a string name or an integer resource. A string is copied and m_lpszTemplateName points
// into that copy, so the caller's buffer may go but m_strTemplateName must not change on its own.
// An integer such as 130 is stored as the pointer value itself and also becomes m_nIDHelp; null
// gives help ID 0.
void CDialog::SetTemplateName(LPCTSTR lpszTemplateName)
{
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    } else {
        m_lpszTemplateName = lpszTemplateName;
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
    }
}

// --- Modeless ---

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    SetTemplateName(lpszTemplateName);
    return CreateModeless(m_lpszTemplateName, nullptr, pParentWnd);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    return Create(MAKEINTRESOURCEW(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    return CreateModeless(nullptr, lpDialogTemplate, pParentWnd);
}

// Common path of the Create functions. A non-null lpDialogTemplate takes precedence over the name.
// The main window stands in for a missing parent in this creation only; m_pParentWnd keeps what
// the caller passed.
BOOL CDialog::CreateModeless(LPCTSTR lpszTemplateName, LPCDLGTEMPLATE lpDialogTemplate,
                             CWnd* pParentWnd)
{
    if (m_hWnd)
        return FALSE;
    m_pParentWnd = pParentWnd;
    if (!pParentWnd)
        pParentWnd = AfxGetMainWnd();
    HWND hWndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    HWND hWnd = nullptr;
    {
        // Has to be in scope around the creation call, because WM_INITDIALOG arrives before that
        // call returns and AfxDlgProc then needs this object attached to the window.
        platform::mfc::PendingCreation pending(this, WC_DIALOGW);
        const LPARAM lParam = reinterpret_cast<LPARAM>(this);
        if (lpDialogTemplate)
            hWnd = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), lpDialogTemplate,
                                                hWndParent, &AfxDlgProc, lParam);
        else
            hWnd = ::CreateDialogParamW(AfxGetResourceHandle(), lpszTemplateName, hWndParent,
                                        &AfxDlgProc, lParam);
    }
    return hWnd != nullptr && m_hWnd == hWnd;
}

// --- Modal ---

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    // Only the pointer is kept, so the template must stay valid until DoModal has used it. Once
    // set, it takes precedence over a template name.
    m_lpDialogTemplate = lpDialogTemplate;
    m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

HWND CDialog::PreModal()
{
    CWnd* pOwner = CWnd::GetSafeOwner(m_pParentWnd);
    return pOwner ? pOwner->m_hWnd : nullptr;
}

// Blocks until EndDialog is called and returns the value given there. The result is -1 if the
// object already has a window.
INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    HWND hWndParent = PreModal();
    INT_PTR nResult = -1;
    // Set before the window exists, because AfxDlgProc reads it during WM_INITDIALOG to decide on
    // centring.
    m_bRunningModal = TRUE;
    {
        ModalLevel modal;
        platform::mfc::PendingCreation pending(this, WC_DIALOGW);
        const LPARAM lParam = reinterpret_cast<LPARAM>(this);
        if (m_lpDialogTemplate)
            nResult = ::DialogBoxIndirectParamW(AfxGetResourceHandle(), m_lpDialogTemplate,
                                                hWndParent, &AfxDlgProc, lParam);
        else
            nResult = ::DialogBoxParamW(AfxGetResourceHandle(), m_lpszTemplateName, hWndParent,
                                        &AfxDlgProc, lParam);
    }
    m_bRunningModal = FALSE;
    // The modal loop destroys the dialog; an object it left attached lets its window go too.
    if (m_hWnd)
        DestroyWindow();
    // Taken from the return value because EndDialog never ran if the dialog could not be created.
    m_nModalResult = nResult;
    return nResult;
}

// For a modal dialog the system only marks the loop as finished, so the window still exists when
// this returns and the calling handler can complete. A modeless dialog is merely hidden and needs
// DestroyWindow.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

// Fills the controls from the members; a failure closes the dialog with -1. Returning TRUE lets
// the dialog manager set the initial focus, so an override that sets focus itself returns FALSE.
BOOL CDialog::OnInitDialog()
{
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return; // the message was shown; the dialog stays open on the offending control
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    // No UpdateData here, so what was typed is not copied to the members.
    EndDialog(IDCANCEL);
}

// --- Focus and dialog manager ---

void CDialog::NextDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 0, 0);
}

void CDialog::PrevDlgCtrl() const
{
    SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    // With TRUE in lParam, wParam is a control's handle; with 0, as in NextDlgCtrl and
    // PrevDlgCtrl, it is a direction.
    if (pWndCtrl)
        SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), TRUE);
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID);
}

// The ID is in the low word and DC_HASDEFID in the high word, or the result is 0 without a default
// button. Callers need LOWORD before comparing with a control ID.
DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    ::MapDialogRect(m_hWnd, lpRect);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    // Escape in a multi-line edit cancels the dialog when it has an enabled Cancel button or
    // none at all, as it does in a single-line edit.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_CANCEL) &&
        (::GetWindowLongW(pMsg->hwnd, GWL_STYLE) & ES_MULTILINE)) {
        WCHAR className[16] = {};
        ::GetClassNameW(pMsg->hwnd, className, static_cast<int>(std::size(className)));
        HWND hCancel = ::GetDlgItem(m_hWnd, IDCANCEL);
        // The class must be checked too, since the ES_MULTILINE bit has other meanings elsewhere:
        // its value 4 is BS_RADIOBUTTON for a button.
        if (platform::mfc::SameClassName(className, WC_EDITW) &&
            (!hCancel || ::IsWindowEnabled(hCancel))) {
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            return TRUE;
        }
    }
    // Keyboard and mouse input of the dialog and its controls: the dialog manager's keys.
    const bool isInput = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                         (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    // IsDialogMessageW also dispatches the messages it takes, so TRUE must keep the caller from
    // dispatching them again.
    return isInput && ::IsDialogMessageW(m_hWnd, pMsg);
}

// Offers a command to the dialog first, then to its parent, then to the thread, stopping at the
// first that handles it.
BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // Only commands (not control notifications, buttons below the command range or system
    // commands) go further.
    const UINT code = static_cast<UINT>(nCode);
    // IDs from 0x8000 up to 0xEFFF go on. IDOK (1) stops here, 0x8001 is passed to the parent, and
    // the system command 0xF060 stops.
    if ((code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) || nID < 0x8000 || nID >= 0xF000)
        return FALSE;
    if (CWnd* pOwner = GetParent()) {
        if (pOwner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    }
    if (CWinThread* pThread = AfxGetThread())
        return pThread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}
