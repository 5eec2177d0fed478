// The application object: program folder, settings file, working folders, exit, About and Help.
#include "LumivueApp.h"

#include "CAboutDlg.h"
#include "ProgramFolders.h"
#include "ShellOpen.h"
#include "win32/com.h"

#include "mfc/FrameDefs.h"
#include "win32/file.h"
#include "win32/module.h"
#include "win32/resource.h"

#include <vector>

CLumivueApp theApp;

namespace {

constexpr WCHAR kOption[] = L"Option";

} // namespace

BEGIN_MESSAGE_MAP(CLumivueApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, &CLumivueApp::OnAppAbout)
ON_COMMAND(ID_HELP, &CLumivueApp::OnHelp)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

// m_strConfigPath is declared before m_settings, so it exists when the settings object asks
// for the path.
CLumivueApp::CLumivueApp() = default;

CLumivueApp::~CLumivueApp() = default;

CString CLumivueApp::GetAppFolder()
{
    return appcore::ProgramFolder();
}

CString CLumivueApp::GetConfigPath()
{
    m_strConfigPath = appcore::ConfigPath();
    return m_strConfigPath;
}

void CLumivueApp::SetAppFolderForTesting(const CString& folder)
{
    appcore::SetProgramFolderForTesting(folder);
    // The settings follow the folder, so that a test never reads or writes the build's own file.
    m_settings.path = GetConfigPath();
}

CString CLumivueApp::GetVideoFolder()
{
    m_strVideoFolder = appcore::VideoFolder(m_settings);
    return m_strVideoFolder;
}

CString CLumivueApp::GetPictureFolder()
{
    m_strPictureFolder = appcore::PictureFolder(m_settings);
    return m_strPictureFolder;
}

CString CLumivueApp::GetExportFolder()
{
    m_strExportFolder = appcore::ExportFolder(m_settings);
    return m_strExportFolder;
}

CString CLumivueApp::GetFileVersion()
{
    const CString strProgram = appcore::ProgramFilePath();
    DWORD dwHandle = 0;
    const DWORD dwSize = GetFileVersionInfoSizeW(strProgram, &dwHandle);
    if (dwSize == 0)
        return CString();
    std::vector<BYTE> block(dwSize);
    LPVOID pValue = nullptr;
    UINT uLength = 0;
    if (!GetFileVersionInfoW(strProgram, dwHandle, dwSize, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", &pValue, &uLength) ||
        uLength < sizeof(VS_FIXEDFILEINFO))
        return CString();
    const auto* pInfo = static_cast<const VS_FIXEDFILEINFO*>(pValue);
    CString strVersion;
    strVersion.Format(L"%d.%d.%d.%d", HIWORD(pInfo->dwFileVersionMS),
                      LOWORD(pInfo->dwFileVersionMS), HIWORD(pInfo->dwFileVersionLS),
                      LOWORD(pInfo->dwFileVersionLS));
    return strVersion;
}

void CLumivueApp::OnAppAbout()
{
    CAboutDlg dlg(GetFileVersion());
    dlg.DoModal();
}

void CLumivueApp::OnHelp()
{
    CString strHelp;
    strHelp.Format(L"Help/HELP_%d.chm", m_nLanguage);
    strHelp = GetAppFolder() + strHelp;
    // A help file that is not installed has nothing to show; a failure is not reported.
    if (GetFileAttributesW(strHelp) == INVALID_FILE_ATTRIBUTES)
        return;
    shell::OpenWithDesktop(strHelp);
}

int CLumivueApp::ExitInstance()
{
    if (m_hMutex) {
        CloseHandle(m_hMutex);
        m_hMutex = nullptr;
    }
    if (m_hLanguageDll) {
        // Nothing may look up resources in the library once it is gone.
        AfxSetResourceHandle(m_hInstance);
        FreeLibrary(m_hLanguageDll);
        m_hLanguageDll = nullptr;
    }
    if (m_bExportOptionsRead)
        WriteExportOptions();
    CoUninitialize(); // the start-up's first step
    return CWinApp::ExitInstance();
}

void CLumivueApp::ReadExportOptions()
{
    m_settings.ReadInt(&m_bExportWordPicAutoSize, kOption, L"ExportWordPicAutoSize", 0);
    m_settings.ReadInt(&m_bDrawAD, kOption, L"DrawAD", 0);
    m_settings.ReadInt(&m_bExportExcelPic, kOption, L"ExportExcelPic", 0);
    m_settings.ReadInt(&m_bExportExcelOne, kOption, L"ExportExcelOne", 0);
    m_settings.ReadInt(&m_bExportExcelOneDefault, kOption, L"ExportExcelOneDefault", 0);
    m_settings.ReadString(&m_strExportExcelOneFile, kOption, L"ExportExcelOneFile");
    m_bExportOptionsRead = true;
}

// "ExportWordPicAutoSize" and "DrawAD" are not written back here.
void CLumivueApp::WriteExportOptions()
{
    m_settings.WriteInt(m_bExportExcelPic, kOption, L"ExportExcelPic");
    m_settings.WriteInt(m_bExportExcelOne, kOption, L"ExportExcelOne");
    m_settings.WriteInt(m_bExportExcelOneDefault, kOption, L"ExportExcelOneDefault");
    m_settings.WriteString(m_strExportExcelOneFile, kOption, L"ExportExcelOneFile");
}
