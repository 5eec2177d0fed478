// Where the parameter sets of each camera family live, and which names they may have.
#include "params/ParamFiles.h"

#include "ProgramFolders.h"

#include "win32/file.h"
#include "win32/profile.h"

#include <cwchar>
#include <vector>

namespace params {

namespace {

constexpr int kExtensionLength = 4; // ".ini"
// Room for the entries of a set's section; a longer section is read as far as it fits.
constexpr size_t kSectionChars = 16384;

bool IsDotEntry(const WIN32_FIND_DATAW& data)
{
    const CString strName(data.cFileName);
    return strName == L"." || strName == L"..";
}

} // namespace

CString ParamSection(WCHAR chKind)
{
    switch (chKind) {
    case L'0':
    case L'3':
        return L"CMOSE";
    case L'1':
        return L"CCD";
    case L'2':
        return L"GIGE";
    default:
        return CString();
    }
}

CString ParamRootFolder()
{
    return appcore::ProgramFolder() + L"Params/";
}

CString ParamFolder(WCHAR chKind)
{
    const CString strSection = ParamSection(chKind);
    if (strSection.IsEmpty())
        return CString();
    return ParamRootFolder() + strSection + L"/";
}

bool IsValidParamName(const CString& strName)
{
    return !strName.IsEmpty() && strName.FindOneOf(L"/\\") < 0 && strName.Find(L"..") < 0;
}

std::vector<CString> ScanParamFiles(const CString& strFolder)
{
    std::vector<CString> names;
    if (strFolder.IsEmpty())
        return names;
    WIN32_FIND_DATAW data{};
    HANDLE hFind = ::FindFirstFileW(strFolder + L"*.ini", &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (IsDotEntry(data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const CString strFile(data.cFileName);
        if (strFile.GetLength() > kExtensionLength)
            names.push_back(strFile.Left(strFile.GetLength() - kExtensionLength));
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
    return names;
}

namespace {

// An optional sign and one digit or more, as a parameter set writes its values.
bool IsWholeNumber(const wchar_t* pszText)
{
    const wchar_t* p = pszText;
    if (*p == L'-' || *p == L'+')
        ++p;
    if (*p < L'0' || *p > L'9')
        return false;
    while (*p >= L'0' && *p <= L'9')
        ++p;
    return *p == L'\0';
}

} // namespace

bool IsDamagedParamFile(const CString& strPath, const CString& strSection)
{
    const DWORD dwAttributes =
        strPath.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(strPath.GetString());
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    std::vector<WCHAR> entries(kSectionChars, L'\0');
    const DWORD dwLength = GetPrivateProfileSectionW(strSection, entries.data(),
                                                     static_cast<DWORD>(entries.size()), strPath);
    if (dwLength == 0)
        return true;
    // "key=value" texts, each ended by a zero, the list by a second zero.
    for (const WCHAR* pEntry = entries.data(); *pEntry != L'\0'; pEntry += wcslen(pEntry) + 1) {
        const WCHAR* pEqual = wcschr(pEntry, L'=');
        if (pEqual == nullptr || !IsWholeNumber(pEqual + 1))
            return true;
    }
    return false;
}

CString ParamFilePath(WCHAR chKind, const CString& strName)
{
    const CString strFolder = ParamFolder(chKind);
    if (strFolder.IsEmpty() || !IsValidParamName(strName))
        return CString();
    return strFolder + strName + L".ini";
}

} // namespace params
