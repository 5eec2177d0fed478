// CInstlaunchDlg: the "Installing" dialog (dialog 102), Instlaunch's main window. A second
// after it opens, its timer runs the application installer and then the driver installer of
// the system's bitness, each to its end, and closes the dialog, which ends the program. Its
// system menu carries the About entry.
// Thread context: bound to the user-interface thread; the installers run on it, so the dialog
// shows the wait cursor until they are done.
#pragma once

#include "Resource.h"

#include "mfc/CDialog.h"

class CInstlaunchDlg : public CDialog {
public:
    enum { IDD = IDD_INSTLAUNCH_DIALOG };
    static constexpr UINT_PTR kInstallTimer = 1;
    static constexpr UINT kInstallDelay = 1000; // ms

    explicit CInstlaunchDlg(CWnd* pParent = NULL);

    // The icon of the window; owned by the resource module.
    HICON Icon() const { return m_hIcon; }

protected:
    BOOL OnInitDialog() override;
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    void RunInstallers();

    HICON m_hIcon = nullptr;
};
