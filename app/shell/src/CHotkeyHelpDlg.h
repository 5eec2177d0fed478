// CHotkeyHelpDlg: the keys of the full-screen window (template 139 "全屏快捷键" of the language
// library): static texts only, closed with its button.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"

class CHotkeyHelpDlg : public CDialog {
public:
    enum { IDD = 139 };

    explicit CHotkeyHelpDlg(CWnd* pParent = NULL) : CDialog(IDD, pParent) {}
};
