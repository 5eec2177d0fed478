// The application object: program folder, settings file, working folders, exit, About and Help.
#include "LumivueApp.h"

#include "CAboutDlg.h"
#include "ShellOpen.h"

#include "mfc/FrameDefs.h"
#include "win32/file.h"
#include "win32/module.h"
#include "win32/resource.h"

#include <vector>

CLumivueApp theApp;

namespace {

// Longest program path tried; a path longer than the first buffer is read again in a larger one.
constexpr DWORD kMaxProgramPath = 32768;
constexpr WCHAR kOption[] = L"Option";

// The program file's full path. A path that does not fit MAX_PATH characters is read again
// into a larger buffer: cut, it would name some other folder.
CString ProgramFilePath()
{
    std::vector<WCHAR> buffer(MAX_PATH);
    for (;;) {
        DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return CString();
        if (length < buffer.size())
            return CString(buffer.data(), static_cast<int>(length));
        if (buffer.size() >= kMaxProgramPath)
            return CString();
        buffer.resize(buffer.size() * 2);
    }
}

// The folder set by SetAppFolderForTesting. A function-local object, so that it exists already
// while theApp is being built and its settings object asks for the folder.
CString& TestAppFolder()
{
    static CString folder;
    return folder;
}

// Whether a search for the folder's entries finds any (an existing folder has "." at least).
bool FolderHasEntries(const CString& strFolder)
{
    WIN32_FIND_DATAW data{};
    HANDLE hFind = FindFirstFileW(strFolder + L"*.*", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    FindClose(hFind);
    return true;
}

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
    if (!TestAppFolder().IsEmpty())
        return TestAppFolder();
    CString strPath = ProgramFilePath();
    return strPath.Left(strPath.ReverseFind(L'/') + 1);
}

CString CLumivueApp::GetConfigPath()
{
    m_strConfigPath = GetAppFolder() + L"Config.ini";
    return m_strConfigPath;
}

void CLumivueApp::SetAppFolderForTesting(const CString& folder)
{
    TestAppFolder() = folder;
    // The settings follow the folder, so that a test never reads or writes the build's own file.
    m_settings.path = GetConfigPath();
}

CString CLumivueApp::SettleFolder(LPCTSTR lpszKey, LPCTSTR lpszFallbackName, CString* pCache)
{
    m_settings.ReadString(pCache, kOption, lpszKey);
    // A folder typed without its trailing separator would otherwise be searched as a name
    // prefix and the paths built on it would run into the file names.
    if (!pCache->IsEmpty() && *pCache != L"NULL" && pCache->Right(1) != L"/")
        *pCache += L"/";
    if (pCache->IsEmpty() || *pCache == L"NULL" || !FolderHasEntries(*pCache)) {
        *pCache = GetAppFolder() + lpszFallbackName + L"/";
        m_settings.WriteString(*pCache, kOption, lpszKey);
    }
    return *pCache;
}

CString CLumivueApp::GetVideoFolder()
{
    return SettleFolder(L"AviF", L"Video Capture", &m_strVideoFolder);
}

CString CLumivueApp::GetPictureFolder()
{
    return SettleFolder(L"PicF", L"Photos", &m_strPictureFolder);
}

CString CLumivueApp::GetExportFolder()
{
    return SettleFolder(L"XWF", L"Files", &m_strExportFolder);
}

CString CLumivueApp::GetFileVersion()
{
    const CString strProgram = ProgramFilePath();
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
