// CAboutDlg: Instlaunch's About box (dialog 100): the icon, the version line, a notice and OK.
// Thread context: bound to the user-interface thread.
#pragma once

#include "Resource.h"

#include "mfc/CDialog.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };

    CAboutDlg() : CDialog(IDD) {}
};
