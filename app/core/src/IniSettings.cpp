// CIniSettings over the private-profile functions.
#include "IniSettings.h"

#include "ProgramFolders.h"

#include "win32/file.h"
#include "win32/profile.h"

#include <cwchar>
#include <locale.h>

namespace {

// Longest value text read by ReadString and ReadFloat, in characters.
constexpr DWORD kValueLength = 99;
// Longest path, in bytes of the ANSI code page, that CreateEmptyFile hands to OpenFile.
constexpr size_t kMaxAnsiPath = 511;
constexpr LPCTSTR kMissingText = L"NULL";

// Numbers in the files are read in the "C" locale whatever locale the program runs in.
locale_t NumericLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

} // namespace

CIniSettings::CIniSettings() : path(appcore::ConfigPath()) {}

CIniSettings::~CIniSettings() = default;

BOOL CIniSettings::WriteInt(int nValue, LPCTSTR lpszSection, LPCTSTR lpszKey)
{
    scratch.Format(L"%d", nValue);
    return WritePrivateProfileStringW(lpszSection, lpszKey, scratch, path);
}

BOOL CIniSettings::WriteFloat(float fValue, LPCTSTR lpszSection, LPCTSTR lpszKey)
{
    scratch.Format(L"%f", static_cast<double>(fValue));
    return WritePrivateProfileStringW(lpszSection, lpszKey, scratch, path);
}

BOOL CIniSettings::WriteString(LPCTSTR lpszValue, LPCTSTR lpszSection, LPCTSTR lpszKey)
{
    return WritePrivateProfileStringW(lpszSection, lpszKey, lpszValue, path);
}

BOOL CIniSettings::DeleteKey(LPCTSTR lpszSection, LPCTSTR lpszKey)
{
    return WritePrivateProfileStringW(lpszSection, lpszKey, nullptr, path);
}

int CIniSettings::ReadInt(int* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault)
{
    *pValue = static_cast<int>(GetPrivateProfileIntW(lpszSection, lpszKey, nDefault, path));
    return *pValue;
}

int CIniSettings::ReadByte(BYTE* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey, int nDefault)
{
    int nValue = static_cast<int>(GetPrivateProfileIntW(lpszSection, lpszKey, nDefault, path));
    *pValue = static_cast<BYTE>(nValue & 0xFF);
    return nValue;
}

void CIniSettings::ReadFloat(float* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey)
{
    WCHAR text[kValueLength + 1];
    GetPrivateProfileStringW(lpszSection, lpszKey, kMissingText, text, kValueLength + 1, path);
    *pValue = static_cast<float>(wcstod_l(text, nullptr, NumericLocale()));
}

void CIniSettings::ReadString(CString* pValue, LPCTSTR lpszSection, LPCTSTR lpszKey)
{
    WCHAR text[kValueLength + 1];
    GetPrivateProfileStringW(lpszSection, lpszKey, kMissingText, text, kValueLength + 1, path);
    *pValue = text;
}

void CIniSettings::ReadFontFaceName(LPTSTR lpszFaceName, LPCTSTR lpszSection, LPCTSTR lpszDefault,
                                    int nSize)
{
    if (nSize <= 0)
        return;
    GetPrivateProfileStringW(lpszSection, L"Fa", lpszDefault, lpszFaceName,
                             static_cast<DWORD>(nSize), path);
}

BOOL CIniSettings::FileExists()
{
    WIN32_FIND_DATAW data;
    HANDLE hFind = FindFirstFileW(path, &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(hFind);
    return TRUE;
}

BOOL CIniSettings::CreateEmptyFile()
{
    CStringA ansiPath(path);
    // A path that does not fit the ANSI buffer is refused rather than cut, which would create
    // a file at another path.
    if (ansiPath.IsEmpty() || static_cast<size_t>(ansiPath.GetLength()) > kMaxAnsiPath)
        return FALSE;
    OFSTRUCT record;
    HFILE hFile = OpenFile(ansiPath, &record, OF_CREATE);
    if (hFile == HFILE_ERROR)
        return FALSE;
    _lclose(hFile);
    return TRUE;
}
