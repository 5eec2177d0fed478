// Dialog boxes built from templates, the dialog manager (keyboard navigation, default button,
// dialog items), modal loops and message boxes.
//
// A dialog template gives the dialog's style, caption, font and controls in dialog units
// (win32/resource.h, platform::user::DialogTemplate). One horizontal dialog unit is a quarter
// of the dialog font's average character width, one vertical unit an eighth of its height
// (MapDialogRect). The dialog window is of the class "#32770" (WC_DIALOG), whose procedure is
// DefDlgProcW; it calls the dialog procedure given at creation first.
//
// The Indirect functions take a parsed template (LPCDLGTEMPLATEW is a pointer to a
// platform::user::DialogTemplate) rather than the bytes of a resource.
//
// Modal dialogs (DialogBoxParamW, DialogBoxIndirectParamW) and message boxes run a nested
// message loop on the calling thread until EndDialog; the owner is disabled meanwhile. Before
// they are shown to the user they go through the dialog hook (user/DialogHook.h), which lets
// tests answer them by template id.
//
// Threads: a dialog belongs to the thread that created it, like every window.
#pragma once

#include "win32/controls.h"
#include "win32/resource.h"

typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef const platform::user::DialogTemplate* LPCDLGTEMPLATEW;
typedef LPCDLGTEMPLATEW LPCDLGTEMPLATE;

#define WC_DIALOG WC_DIALOGW
#define WC_DIALOGW L"#32770"

// Dialog styles.
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_3DLOOK 0x04L
#define DS_FIXEDSYS 0x08L
#define DS_NOFAILCREATE 0x10L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

// Dialog window data (GetWindowLongPtrW of a dialog): the result a dialog procedure gives for
// a message it handled (returning TRUE), its procedure, and a slot for the procedure's use.
#define DWLP_DLGPROC (DWLP_MSGRESULT + sizeof(LRESULT))
#define DWLP_USER (DWLP_DLGPROC + sizeof(DLGPROC))
#define DLGWINDOWEXTRA (DWLP_USER + sizeof(LONG_PTR))

// Command ids of the standard buttons, and the results of message boxes.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// Dialog messages.
#define WM_NEXTDLGCTL 0x0028      // wParam the control (lParam TRUE) or FALSE next / TRUE previous
#define DM_GETDEFID (WM_USER + 0) // MAKELONG(id, DC_HASDEFID), 0 when there is none
#define DM_SETDEFID (WM_USER + 1)
#define DM_REPOSITION (WM_USER + 2)
#define DC_HASDEFID 0x534B

// WM_GETDLGCODE results: what a control handles itself.
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// Creation. The dialog receives WM_SETFONT (with DS_SETFONT), its controls are created in
// template order with the dialog font, then WM_INITDIALOG (wParam the first WS_TABSTOP
// control, lParam dwInitParam) is sent; TRUE from it puts the focus on that control. A
// modeless dialog is shown when its template has WS_VISIBLE. A control of an unknown class
// makes creation fail unless the template has DS_NOFAILCREATE. hInstance is the module of the
// template (NULL: the program's); controls get it as their instance.
HWND CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate, HWND hWndParent,
                                DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define CreateDialogW(h, t, p, f) CreateDialogParamW(h, t, p, f, 0)
// Returns the EndDialog result, or -1 when the dialog cannot be created.
INT_PTR DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName, HWND hWndParent,
                        DLGPROC lpDialogFunc, LPARAM dwInitParam);
INT_PTR DialogBoxIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW hDialogTemplate,
                                HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
#define DialogBoxW(h, t, p, f) DialogBoxParamW(h, t, p, f, 0)
// Ends a modal dialog once its procedure returns: the modal loop hides and destroys it and
// returns nResult. For a modeless dialog it only hides the dialog and records the result.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);

// The default dialog procedure: the handling a dialog gets when its procedure returns FALSE
// (default button, Escape and WM_CLOSE as IDCANCEL, focus kept over deactivation, the
// WM_CTLCOLORDLG background).
LRESULT DefDlgProcW(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);

// Keyboard handling of a dialog: Tab and Shift+Tab through WS_TABSTOP controls, arrow keys
// within a WS_GROUP group (moving onto an auto radio button checks it), Enter for the default
// button (or the focused push button; IDOK when there is none), Escape for IDCANCEL, and
// mnemonics ('&' in control texts, with or without Alt). Other messages for the dialog and its
// controls are translated and dispatched. Returns FALSE for messages of other windows.
BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg);
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

// Dialog items.
BOOL SetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPCWSTR lpString);
UINT GetDlgItemTextW(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax);
BOOL SetDlgItemInt(HWND hDlg, int nIDDlgItem, UINT uValue, BOOL bSigned);
// Reads a decimal number (leading blanks allowed, a sign when bSigned); *lpTranslated is FALSE
// and the result 0 for any other text or a value out of range.
UINT GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
// Checks nIDCheckButton and unchecks the other buttons with ids in nIDFirstButton..Last.
BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
LRESULT SendDlgItemMessageW(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);

// Dialog units: lpRect in the dialog's units becomes pixels with the dialog's font.
BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
// The base units of dialogs without DS_SETFONT: average width in the low word, height in the
// high word, of the system font.
LONG GetDialogBaseUnits();

// Message boxes: a modal dialog with the text, an icon for MB_ICON*, and the buttons of the
// MB_* kind; Enter presses the default button, Escape the cancelling one (when the box has
// one). Returns the id of the pressed button, 0 when the box cannot be shown.
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_DEFMASK 0x00000F00L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_NOFOCUS 0x00008000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_SERVICE_NOTIFICATION 0x00200000L
// MB_OK and MB_ICON* are in win32/window.h.
int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType);
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType); // UTF-8 texts

namespace platform::user {

// The Indirect calls for a template that came from resource templateId (LoadDialogTemplate), so
// that the dialog hook (user/DialogHook.h) knows the dialog by its id; the class library's
// dialogs use these.
HWND CreateDialogTemplate(HINSTANCE instance, const DialogTemplate& dialog, int templateId,
                          HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxTemplate(HINSTANCE instance, const DialogTemplate& dialog, int templateId,
                          HWND parent, DLGPROC proc, LPARAM param);

} // namespace platform::user

// The generic names; functions rather than macros where the class library has members of the
// same name (CWnd::MessageBox, CWnd::SetDlgItemText...).
#define CreateDialogParam CreateDialogParamW
#define CreateDialogIndirectParam CreateDialogIndirectParamW
#define CreateDialog CreateDialogW
#define DialogBoxParam DialogBoxParamW
#define DialogBoxIndirectParam DialogBoxIndirectParamW
#define DialogBox DialogBoxW
#ifndef WIN32_TCHAR_IS_CHAR
inline LRESULT DefDlgProc(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return DefDlgProcW(hDlg, Msg, wParam, lParam);
}
inline BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg)
{
    return IsDialogMessageW(hDlg, lpMsg);
}
inline BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCWSTR lpString)
{
    return SetDlgItemTextW(hDlg, nIDDlgItem, lpString);
}
inline UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPWSTR lpString, int cchMax)
{
    return GetDlgItemTextW(hDlg, nIDDlgItem, lpString, cchMax);
}
inline LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return SendDlgItemMessageW(hDlg, nIDDlgItem, Msg, wParam, lParam);
}
inline int MessageBox(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    return MessageBoxW(hWnd, lpText, lpCaption, uType);
}
#else
inline int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    return MessageBoxA(hWnd, lpText, lpCaption, uType);
}
#endif
