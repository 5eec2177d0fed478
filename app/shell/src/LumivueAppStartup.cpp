// The application's start-up: InitInstance and its steps, in the order they run.
#include "LumivueApp.h"

#include "CFileAssociation.h"
#include "CLumivueDoc.h"
#include "CLumivueView.h"
#include "CMainFrame.h"
#include "CommandLineHandOver.h"
#include "GigEStartup.h"
#include "OfficeVersion.h"
#include "canvas/CImageCanvas.h"

#include "mfc/CCommandLineInfo.h"
#include "mfc/CDocTemplate.h"
#include "win32/com.h"
#include "win32/error.h"
#include "win32/module.h"
#include "win32/resource.h"
#include "win32/sync.h"
#include "win32/window.h"

namespace {

// The resource id of the document template: its menu, accelerators and strings.
constexpr UINT IDR_MAINFRAME = 128;

} // namespace

// The component model is initialised first, for the Office exports' automation objects; the
// canvas learns the installed Excel's version from the Office layer when it first asks.
BOOL CLumivueApp::InitInstance()
{
    CoInitialize(nullptr);
    canvas::SetExcelVersionProbe(&analysis::ProbeExcelVersion);
    StartGigE();
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ClaimSingleInstance() || !LoadLanguageLibrary())
        return FALSE;
    m_settings.path = GetAppFolder() + L"Config.ini";
    // MFC's profile (the recent-file list) lives in the registry. ActiveX containment and the
    // 3-D control look have no counterpart here.
    SetRegistryKey(L"Local AppWizard-Generated Applications");
    LoadStdProfileSettings(4);
    RegisterDocumentTemplate();
    CString strReduced;
    if (!RunShellCommand(&strReduced))
        return FALSE;
    GetConfigPath();
    GetVideoFolder();
    GetPictureFolder();
    GetExportFolder();
    RegisterAssociationIfMissing();
    HandMeasurementFileToView(strReduced);
    ReadExportOptions();
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

void CLumivueApp::StartGigE()
{
    if (shell::IsGigEEnabled(GetAppFolder()))
        shell::StartGigECameras(GetModuleHandleW(L"Netlynx.dll"));
}

BOOL CLumivueApp::ClaimSingleInstance()
{
    m_hMutex = CreateMutexW(nullptr, TRUE, kMainWindowTitle);
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return TRUE;
    // A second instance: the first one's window gets the command line. Without such a window
    // the flash and the message have no receiver.
    HWND hWndFirst = FindWindowW(nullptr, kMainWindowTitle);
    const CString strCommandLine(m_lpCmdLine);
    if (hWndFirst) {
        FlashWindow(hWndFirst, TRUE);
        if (!strCommandLine.IsEmpty()) {
            shell::CommandLineRecord record(strCommandLine);
            SendMessageW(hWndFirst, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(record.Get()));
        }
    }
    return FALSE;
}

// The library is taken from the program folder only, never from the system's search path, so
// that no other file of that name can stand in for it.
BOOL CLumivueApp::LoadLanguageLibrary()
{
    m_settings.ReadInt(&m_nLanguage, L"Option", L"LAN", 0);
    CString strName;
    strName.Format(L"Lan_%d.dll", m_nLanguage);
    m_hLanguageDll = LoadLibraryW(GetAppFolder() + strName);
    if (!m_hLanguageDll)
        return FALSE;
    AfxSetResourceHandle(m_hLanguageDll);
    return TRUE;
}

void CLumivueApp::RegisterDocumentTemplate()
{
    AddDocTemplate(new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CLumivueDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CLumivueView)));
}

BOOL CLumivueApp::RunShellCommand(CString* pReducedCommandLine)
{
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    *pReducedCommandLine = shell::ReduceCommandLine(CString(m_lpCmdLine));
    cmdInfo.m_strFileName = *pReducedCommandLine;
    return ProcessShellCommand(cmdInfo) && m_pMainWnd != nullptr;
}

void CLumivueApp::RegisterAssociationIfMissing()
{
    const CString strExtension(shell::kMeasurementExtension);
    const CString strFolder = GetAppFolder();
    CFileAssociation association(strExtension, strFolder);
    if (!association.GetRegistered())
        association.Register(strExtension, strFolder);
}

void CLumivueApp::HandMeasurementFileToView(const CString& strReducedCommandLine)
{
    if (!shell::NamesMeasurementFile(strReducedCommandLine))
        return;
    auto* pFrame = static_cast<CFrameWnd*>(m_pMainWnd);
    CView* pView = pFrame->GetActiveView();
    if (!pView)
        return;
    shell::CommandLineRecord record(strReducedCommandLine);
    pView->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(record.Get()));
}
