// Integer settings in a private-profile file.
#include "writers/CConfigFile.h"

#include "win32/file.h"
#include "win32/handle.h"
#include "win32/profile.h"

#include <string>

// Keeps integer settings in a private-profile file whose path is joined from a folder and the name
// given here. SetFileFolder has to come first, since the other methods treat an empty path as no
// file.
CConfigFile::CConfigFile(LPCWSTR fileName) : m_fileName(fileName ? fileName : L"") {}

CConfigFile::~CConfigFile() = default;

void CConfigFile::SetFileFolder(LPCWSTR folder)
{
    m_path = folder ? folder : L"";
    // "cfg" and "cfg/" both give "cfg/AWB.ini"; a null or empty folder gives "/AWB.ini".
    if (m_path.empty() || m_path.back() != L'/')
        m_path += L'/';
    m_path += m_fileName;
}

BOOL CConfigFile::Exists() const
{
    if (m_path.empty())
        return FALSE;
    const DWORD attributes = GetFileAttributesW(m_path.c_str());
    // A folder of the same name does not count as the file.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CConfigFile::Create()
{
    if (m_path.empty())
        return FALSE;
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    // Closed at once, because the handle was opened without sharing and would block the profile
    // functions.
    CloseHandle(file);
    return TRUE;
}

BOOL CConfigFile::WriteInt(int value, LPCWSTR section, LPCWSTR key)
{
    if (m_path.empty())
        return FALSE;
    return WritePrivateProfileStringW(section, key, std::to_wstring(value).c_str(), m_path.c_str());
}

int CConfigFile::ReadInt(int* value, LPCWSTR section, LPCWSTR key, int defaultValue) const
{
    int result = defaultValue;
    if (!m_path.empty())
        result =
            static_cast<int>(GetPrivateProfileIntW(section, key, defaultValue, m_path.c_str()));
    if (value)
        *value = result;
    return result;
}
