// The application object: program folder and settings file.
#include "LumivueApp.h"

#include "win32/module.h"

#include <vector>

CLumivueApp theApp;

namespace {

// Longest program path tried; a path longer than the first buffer is read again in a larger one.
constexpr DWORD kMaxProgramPath = 32768;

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

} // namespace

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
}
