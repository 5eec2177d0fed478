// IsDialogMessageW: the keyboard interface of dialogs.
#include "dialog/DialogInternal.h"
#include "dialog/DialogNavigation.h"

#include "controls/Control.h"

#include "win32/winuser.h"

#include <cwctype>

namespace platform::user {

namespace {

// Turns keyboard messages for a dialog into focus moves, button clicks and WM_COMMAND.
// IsDialogMessageW turns away messages for other windows, asks the target control through
// WM_GETDLGCODE which keys it wants for itself, and gives the others to Tab, Arrow, Escape, Enter
// or Mnemonic. Messages that none of these consume are translated and dispatched here, so a
// message loop must not dispatch a message again after TRUE. The dialog code comes from the
// message's target, while moves start from the control that has the focus.
UINT DlgCode(HWND hwnd, const MSG* msg)
{
    if (!hwnd)
        return 0;
    return static_cast<UINT>(
        SendMessageW(hwnd, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// The control of the dialog that has the focus (or the one the message is for).
HWND FocusIn(HWND dialog, const MSG* msg)
{
    HWND focus = GetFocus();
    if (focus && (focus == dialog || IsChild(dialog, focus)))
        return focus;
    return msg->hwnd;
}

void Tab(HWND dialog, HWND focus)
{
    bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    // A null start makes the search begin at the first tab stop, or at the last one when going
    // back, which is right when the dialog itself has the focus.
    HWND next = GetNextDlgTabItem(dialog, focus == dialog ? nullptr : focus, back ? TRUE : FALSE);
    if (next)
        SetDialogFocus(next);
}

void Arrow(HWND dialog, HWND focus, WPARAM key)
{
    if (!focus || focus == dialog)
        return;
    bool back = key == VK_LEFT || key == VK_UP;
    HWND next = GetNextDlgGroupItem(dialog, focus, back ? TRUE : FALSE);
    // The search wraps round, so a group with one usable control returns that same control.
    if (!next || next == focus)
        return;
    SetFocus(next);
    // Moving onto an auto radio button checks it, as a click would.
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(next, GWL_STYLE));
    // The dialog code is tested as well because the low style bits mean something else in other
    // window classes.
    if ((DlgCode(next, nullptr) & DLGC_RADIOBUTTON) && (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessageW(next, BM_CLICK, 0, 0);
}

void Command(HWND dialog, int id, HWND control)
{
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control));
}

// A disabled Cancel button blocks the key with a beep. With no such button the command is still
// sent, with a null control handle.
void Escape(HWND dialog)
{
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return;
    }
    Command(dialog, IDCANCEL, cancel);
}

void Enter(HWND dialog, HWND focus)
{
    UINT code = focus && focus != dialog ? DlgCode(focus, nullptr) : 0;
    // An enabled push button that has the focus takes precedence over the dialog's default button.
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(focus)) {
        Command(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    // A reply of 0 lacks the DC_HASDEFID mark and falls back to IDOK; MAKELONG(5, DC_HASDEFID)
    // gives id 5.
    int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) {
        MessageBeep(0);
        return;
    }
    Command(dialog, id, button);
}

// A control whose text's mnemonic is ch: buttons are clicked, a static or group box passes
// the focus to the next control that can take it.
bool Mnemonic(HWND dialog, WCHAR ch)
{
    WCHAR wanted = static_cast<WCHAR>(std::towupper(static_cast<wint_t>(ch)));
    // MnemonicOf returns 0 for a text without a mnemonic, so a zero character would otherwise
    // match the first such control.
    if (!wanted)
        return false;
    std::vector<HWND> controls = ChildrenInOrder(dialog);
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        if (!IsWindowVisible(control))
            continue;
        UINT code = DlgCode(control, nullptr);
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(control, GWL_STYLE));
        // A static with SS_NOPREFIX shows '&' as plain text. Button types are exempt because that
        // style bit has another meaning for them.
        if ((code & DLGC_STATIC) && (style & SS_NOPREFIX) && !(code & DLGC_BUTTON))
            continue;
        if (MnemonicOf(WindowTextOf(control)) != wanted)
            continue;
        if (code & DLGC_STATIC) {
            for (size_t j = i + 1; j < controls.size(); ++j) {
                if (CanTakeFocus(controls[j]) && !(DlgCode(controls[j], nullptr) & DLGC_STATIC)) {
                    SetDialogFocus(controls[j]);
                    return true;
                }
            }
            // The key counts as used even when no later control can take the focus.
            return true;
        }
        // A disabled match ends the search, so a later control with the same mnemonic is not
        // tried.
        if (!IsWindowEnabled(control))
            return true;
        if (code & DLGC_BUTTON) {
            SendMessageW(control, BM_CLICK, 0, 0);
            return true;
        }
        SetDialogFocus(control);
        return true;
    }
    return false;
}

} // namespace

} // namespace platform::user

using namespace platform::user;

BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg)
{
    if (!lpMsg || !hDlg || !IsWindow(hDlg))
        return FALSE;
    if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd))
        return FALSE;
    HWND focus = FocusIn(hDlg, lpMsg);
    switch (lpMsg->message) {
    case WM_KEYDOWN: {
        UINT code = DlgCode(lpMsg->hwnd, lpMsg);
        // Leaving the switch leads to the dispatch at the end, so the control receives the key
        // itself.
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        switch (lpMsg->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            Tab(hDlg, focus);
            return TRUE;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS)
                break;
            Arrow(hDlg, focus, lpMsg->wParam);
            return TRUE;
        case VK_ESCAPE:
        case VK_CANCEL:
            Escape(hDlg);
            return TRUE;
        case VK_RETURN:
            Enter(hDlg, focus);
            return TRUE;
        default:
            break;
        }
        break;
    }
    case WM_CHAR: {
        UINT code = DlgCode(lpMsg->hwnd, lpMsg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        // These keys are handled on WM_KEYDOWN. As characters they are swallowed, reaching neither
        // the mnemonic search nor a control that did not ask for characters.
        if (lpMsg->wParam == L'\t' || lpMsg->wParam == L'\r' || lpMsg->wParam == 0x1B)
            return TRUE;
        if (Mnemonic(hDlg, static_cast<WCHAR>(lpMsg->wParam)))
            return TRUE;
        break;
    }
    // The control's dialog code is not consulted, so Alt with a letter works even while an edit
    // control has the focus.
    case WM_SYSCHAR:
        if (Mnemonic(hDlg, static_cast<WCHAR>(lpMsg->wParam)))
            return TRUE;
        break;
    default:
        break;
    }
    TranslateMessage(lpMsg);
    DispatchMessageW(lpMsg);
    return TRUE;
}
