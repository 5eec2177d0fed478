// Where the parameter sets of each camera family live, and which names they may have.
#include "params/ParamFiles.h"

#include "ProgramFolders.h"

#include "win32/file.h"

namespace params {

namespace {

constexpr int kExtensionLength = 4; // ".ini"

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

CString ParamFilePath(WCHAR chKind, const CString& strName)
{
    const CString strFolder = ParamFolder(chKind);
    if (strFolder.IsEmpty() || !IsValidParamName(strName))
        return CString();
    return strFolder + strName + L".ini";
}

} // namespace params
