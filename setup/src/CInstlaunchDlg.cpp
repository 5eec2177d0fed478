// The "Installing" dialog: the About entry, the icon and the timer that runs the installers.
#include "CInstlaunchDlg.h"

#include "CAboutDlg.h"
#include "InstallerCommands.h"

#include "mfc/AfxWin.h"
#include "mfc/CMenu.h"
#include "mfc/CWinApp.h"
#include "mfc/CWindowDCs.h"

BEGIN_MESSAGE_MAP(CInstlaunchDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_TIMER()
END_MESSAGE_MAP()

CInstlaunchDlg::CInstlaunchDlg(CWnd* pParent) : CDialog(IDD, pParent)
{
    m_hIcon = AfxGetApp() != nullptr
                  ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                  : ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
}

BOOL CInstlaunchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CStringA strAboutMenu; // 8-bit, as the program keeps its texts
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    CMenu* pSysMenu = GetSystemMenu(FALSE);
    if (pSysMenu != nullptr && !strAboutMenu.IsEmpty()) {
        pSysMenu->AppendMenu(MF_SEPARATOR);
        pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, CString(strAboutMenu));
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    SetTimer(kInstallTimer, kInstallDelay, nullptr);
    return TRUE;
}

void CInstlaunchDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout;
        dlgAbout.DoModal();
    } else {
        CDialog::OnSysCommand(nID, lParam);
    }
}

// Minimised, the dialog draws its icon in the middle of its client area.
void CInstlaunchDlg::OnPaint()
{
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    CRect rect;
    GetClientRect(&rect);
    const int x = (rect.Width() - cxIcon + 1) / 2;
    const int y = (rect.Height() - cyIcon + 1) / 2;
    ::DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CInstlaunchDlg::OnQueryDragIcon()
{
    return static_cast<HCURSOR>(m_hIcon);
}

void CInstlaunchDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kInstallTimer) {
        KillTimer(kInstallTimer);
        CWinApp* app = AfxGetApp();
        if (app != nullptr) {
            app->DoWaitCursor(1);
        }
        RunInstallers();
        EndDialog(IDOK);
        if (app != nullptr) {
            app->DoWaitCursor(-1);
        }
    }
    CDialog::OnTimer(nIDEvent);
}

// The application installer first, then the driver installer; one that cannot be started is
// skipped, and neither's exit code is looked at.
void CInstlaunchDlg::RunInstallers()
{
    const CStringA folder = instlaunch::LauncherFolder();
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    instlaunch::RunAndWait(instlaunch::ApplicationInstaller(folder), NORMAL_PRIORITY_CLASS,
                           &startup);
    instlaunch::RunAndWait(instlaunch::DriverInstaller(folder, instlaunch::IsSystem64Bit()), 0,
                           &startup);
}
