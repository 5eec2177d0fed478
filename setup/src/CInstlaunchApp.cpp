// Instlaunch's application object.
#include "CInstlaunchApp.h"

#include "CInstlaunchDlg.h"

CInstlaunchApp::CInstlaunchApp() : CWinApp(L"Instlaunch") {}

BOOL CInstlaunchApp::InitInstance()
{
    CInstlaunchDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    // The dialog has closed: end the program rather than run its message loop.
    return FALSE;
}
