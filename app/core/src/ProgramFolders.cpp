// The program file and folder, the settings path and the working folders.
#include "ProgramFolders.h"

#include "IniSettings.h"

#include "win32/file.h"
#include "win32/module.h"
#include "win32/profile.h"

#include <vector>

namespace appcore {

namespace {

// Longest program path tried; a path longer than the first buffer is read again in a larger one.
constexpr DWORD kMaxProgramPath = 32768;
constexpr WCHAR kOption[] = L"Option";

// The folder set by SetProgramFolderForTesting. A function-local object, so that it exists
// already while the application object is being built and its settings object asks for it.
CString& TestProgramFolder()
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

// One working folder: the value of key (strRead, "NULL" when missing), or the fallback under
// the program folder.
CString SettleFolder(CIniSettings& settings, LPCTSTR lpszKey, LPCTSTR lpszFallbackName,
                     CString strFolder)
{
    // A folder typed without its trailing separator would otherwise be searched as a name
    // prefix and the paths built on it would run into the file names.
    if (!strFolder.IsEmpty() && strFolder != L"NULL" && strFolder.Right(1) != L"/")
        strFolder += L"/";
    if (strFolder.IsEmpty() || strFolder == L"NULL" || !FolderHasEntries(strFolder)) {
        strFolder = ProgramFolder() + lpszFallbackName + L"/";
        settings.WriteString(strFolder, kOption, lpszKey);
    }
    return strFolder;
}

} // namespace

// A path that does not fit MAX_PATH characters is read again into a larger buffer: cut, it
// would name some other folder.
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

CString ProgramFolder()
{
    if (!TestProgramFolder().IsEmpty())
        return TestProgramFolder();
    CString strPath = ProgramFilePath();
    return strPath.Left(strPath.ReverseFind(L'/') + 1);
}

void SetProgramFolderForTesting(const CString& folder)
{
    TestProgramFolder() = folder;
}

CString ConfigPath()
{
    return ProgramFolder() + L"Config.ini";
}

CString VideoFolder(CIniSettings& settings)
{
    CString strFolder;
    settings.ReadString(&strFolder, kOption, L"AviF");
    return SettleFolder(settings, L"AviF", L"Video Capture", strFolder);
}

CString PictureFolder(CIniSettings& settings)
{
    CString strFolder;
    settings.ReadString(&strFolder, kOption, L"PicF");
    return SettleFolder(settings, L"PicF", L"Photos", strFolder);
}

// The export folder is read whole, however long (a cut path would name another folder), and
// created when it is missing, so that the exports have somewhere to save.
CString ExportFolder(CIniSettings& settings)
{
    std::vector<WCHAR> buffer(kMaxProgramPath);
    GetPrivateProfileStringW(kOption, L"XWF", L"NULL", buffer.data(),
                             static_cast<DWORD>(buffer.size()), settings.path);
    const CString strFolder = SettleFolder(settings, L"XWF", L"Files", CString(buffer.data()));
    if (!FolderHasEntries(strFolder))
        CreateDirectoryW(strFolder, nullptr);
    return strFolder;
}

} // namespace appcore
