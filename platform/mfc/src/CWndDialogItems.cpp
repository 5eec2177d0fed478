// CWnd's dialog-item helpers, UpdateData and the update of child controls' command UI.
#include "WndInternal.h"

#include "mfc/AfxMessageBox.h"
#include "mfc/CCmdUI.h"
#include "mfc/CDataExchange.h"
#include "mfc/CUserException.h"

#include <algorithm>

namespace {

// Restores the notification lockout of the thread when UpdateData ends, however it ends.
class LockoutScope {
public:
    // The exchange stores the new window and keeps the old one, so an UpdateData run inside
    // another gives the outer lockout back when it ends.
    explicit LockoutScope(HWND hWnd)
        : m_hPrevious(std::exchange(platform::mfc::LockoutNotifyWindow(), hWnd))
    {}
    ~LockoutScope() { platform::mfc::LockoutNotifyWindow() = m_hPrevious; }
    LockoutScope(const LockoutScope&) = delete;
    LockoutScope& operator=(const LockoutScope&) = delete;

private:
    HWND m_hPrevious;
};

// Whether a button without a command handler is disabled by UpdateDialogControls: push
// buttons are, check boxes, radio buttons and group boxes that work by themselves are not.
bool DisablesWithoutHandler(HWND hWndChild)
{
    // A control that reports DLGC_BUTTON counts as a button whatever its class; the others are
    // judged by their class name.
    if ((::SendMessageW(hWndChild, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) == 0) {
        // Room for 15 characters is enough: a longer name is cut off and cannot equal "Button"
        // anyway.
        WCHAR className[16] = {};
        ::GetClassNameW(hWndChild, className, static_cast<int>(std::size(className)));
        if (!platform::mfc::SameClassName(className, WC_BUTTONW))
            return false;
    }
    // The button type is a number in the low bits, not a set of flags, so it is masked and
    // compared whole: 0x50010003 gives 3, BS_AUTOCHECKBOX. The plain BS_CHECKBOX and
    // BS_RADIOBUTTON are not exempt.
    const UINT nStyle = static_cast<UINT>(::GetWindowLongW(hWndChild, GWL_STYLE)) & BS_TYPEMASK;
    return nStyle != BS_AUTOCHECKBOX && nStyle != BS_AUTO3STATE && nStyle != BS_GROUPBOX &&
           nStyle != BS_AUTORADIOBUTTON;
}

} // namespace

CWnd* CWnd::GetDlgItem(int nID) const
{
    // Null if there is no such item. For a control without an attached object this is a temporary
    // wrapper that DeleteTempMap frees, so it must not be stored.
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    *phWnd = ::GetDlgItem(m_hWnd, nID);
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
    ::SetDlgItemTextW(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
    return static_cast<int>(::GetDlgItemTextW(m_hWnd, nID, lpStr, nMaxCount));
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    // Emptied first, so a missing item gives an empty string and 0.
    rString.Empty();
    if (HWND hWndItem = ::GetDlgItem(m_hWnd, nID)) {
        const int nLength = ::GetWindowTextLengthW(hWndItem);
        // The count includes the terminator: for "abc" the length is 3 and the count 4, and
        // GetBuffer reserves that extra place itself.
        const int nCopied = ::GetWindowTextW(hWndItem, rString.GetBuffer(nLength), nLength + 1);
        // The string is cut to what was really copied, as GetWindowTextLengthW may report more
        // than the text holds.
        rString.ReleaseBuffer(std::max(nCopied, 0));
    }
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    // Both ends are included, and ids in the range that belong to no checked button are passed
    // over. 0 means that none is checked.
    for (int nID = nIDFirstButton; nID <= nIDLastButton; ++nID) {
        if (IsDlgButtonChecked(nID))
            return nID;
    }
    return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageW(m_hWnd, nID, message, wParam, lParam);
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
    return FromHandle(
        ::GetNextDlgGroupItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // The controls' notifications of the values being set are not passed on meanwhile.
    LockoutScope lockout(m_hWnd);
    // CUserException derives from CException and so must be caught first, or its message would be
    // shown a second time. Exceptions come as pointers and are released with Delete.
    try {
        DoDataExchange(&dx);
        return TRUE;
    } catch (CUserException* e) {
        // The user has been told what is wrong.
        e->Delete();
    } catch (CException* e) {
        // Nobody has reported this one yet; the given id supplies the text if the exception has
        // none of its own.
        e->ReportError(MB_ICONEXCLAMATION, AFX_IDP_INTERNAL_FAILURE);
        e->Delete();
    }
    return FALSE;
}

// Nothing to exchange by default, so UpdateData returns TRUE. An override moves the data in the
// direction given by the CDataExchange and throws to make UpdateData fail.
void CWnd::DoDataExchange(CDataExchange* /*pDX*/) {}

void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    // One object serves all children; the id and the control are set anew for each of them.
    CCmdUI state;
    for (HWND hWndChild = ::GetTopWindow(m_hWnd); hWndChild;
         hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT)) {
        state.m_nID = static_cast<UINT>(::GetDlgCtrlID(hWndChild));
        state.m_pOther = FromHandle(hWndChild);
        // The control's own update handlers first, then this window's, then the target's.
        if (CWnd* pChild = FromHandlePermanent(hWndChild)) {
            // The qualified call passes by overrides of OnCmdMsg, so the child's own maps are
            // searched and its routing is not started. The code marks the update as a reflected
            // WM_COMMAND.
            if (pChild->CCmdTarget::OnCmdMsg(
                    0, static_cast<int>(MAKELONG(0xffff, WM_COMMAND + WM_REFLECT_BASE)), &state,
                    nullptr))
                continue;
        }
        if (CCmdTarget::OnCmdMsg(state.m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state,
                                 nullptr))
            continue;
        // The button test sends a message to the child, and is skipped when the caller did not ask
        // for disabling.
        state.DoUpdate(pTarget, bDisableIfNoHndler && DisablesWithoutHandler(hWndChild));
    }
}
