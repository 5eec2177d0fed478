// CAboutDlg: the About box (dialog 224 of the language library). It shows "Version: " and the
// program file's version in control 1123 and "Scopyra Viewer" in control 1124; the template
// supplies the icon, the other texts and the OK button.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CDialog.h"
#include "mfc/CString.h"

class CAboutDlg : public CDialog {
public:
    enum { IDD = 224 };
    static constexpr int IDC_VERSION = 1123;
    static constexpr int IDC_PRODUCT = 1124;

    // strVersion is the program file's version text ("" when it has none).
    explicit CAboutDlg(CString strVersion, CWnd* pParent = NULL);
    ~CAboutDlg() override;

protected:
    BOOL OnInitDialog() override;

private:
    CString m_strVersion;
};
