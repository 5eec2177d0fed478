// CDialog: a dialog box from a template of the resource module (AfxGetResourceHandle), modal
// (DoModal) or modeless (Create).
//
// The dialog window is the window layer's dialog ("#32770", default procedure DefDlgProcW);
// the object is attached from its first message and its messages then go through the message
// map first, the dialog manager's handling second (Default). WM_INITDIALOG calls OnInitDialog,
// whose default loads the members into the controls (UpdateData(FALSE)). IDOK runs OnOK, which
// saves and validates them (UpdateData(TRUE)) and ends the dialog with IDOK only when that
// succeeds; IDCANCEL (Escape, the close box) runs OnCancel. A modeless dialog's EndDialog only
// hides it: a modeless dialog class overrides OnOK and OnCancel to call DestroyWindow.
//
// A modal dialog that is still hidden and where its template put it after OnInitDialog is
// centred on its owner (the screen without one), as the class library centres modal dialogs;
// one that OnInitDialog moved or showed stays where it is.
//
// DoModal goes through DialogBoxParamW, and with it through the window layer's dialog hook
// (user/DialogHook.h), which tests use to answer dialogs by template id. During the modal loop
// the thread's PreTranslateMessage chain still sees every message first, as in the class
// library's own loops.
//
// Commands the dialog has no handler for go on to its parent window and then to the thread's
// CWinThread (the application).
//
// Thread context: bound to the thread that creates the dialog.
#pragma once

#include "mfc/CWnd.h"

// The dialog procedure of the class library's dialogs.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    ~CDialog() override;

    // Modeless. pParentWnd NULL: the thread's main window.
    virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
    virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);

    // Modal. The template given here (kept by the caller while the dialog runs) replaces the
    // resource.
    BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL);
    // The EndDialog result: IDOK, IDCANCEL, ..., or -1 when the dialog could not be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    // Focus moves as the dialog manager moves it (WM_NEXTDLGCTL).
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;

    // Called at WM_INITDIALOG; returns TRUE to give the focus to the first control.
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    UINT m_nIDHelp = 0;
    LPCTSTR m_lpszTemplateName = nullptr;
    CWnd* m_pParentWnd = nullptr;

protected:
    DECLARE_MESSAGE_MAP()

    // The owner of the modal dialog: m_pParentWnd, else the thread's active or main window.
    HWND PreModal();

    INT_PTR m_nModalResult = -1;
    LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;

private:
    void SetTemplateName(LPCTSTR lpszTemplateName);
    BOOL CreateModeless(LPCTSTR lpszTemplateName, LPCDLGTEMPLATE lpDialogTemplate,
                        CWnd* pParentWnd);

    CString m_strTemplateName;    // keeps a text template name alive
    BOOL m_bRunningModal = FALSE; // inside DoModal

    friend INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
