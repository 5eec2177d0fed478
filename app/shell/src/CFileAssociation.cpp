// The measurement-file association in the registry and on the desktop.
#include "CFileAssociation.h"

#include "DesktopIntegration.h"
#include "ProgramFolders.h"

#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/registry.h"

#include <vector>

namespace {

// Registers, tests and removes a file type's association with the running program, in the registry
// and on the desktop. Registry access under HKEY_CLASSES_ROOT goes through one current key,
// m_hKey: OpenKey replaces it, and the setters write to whichever key was opened last, so the
// order of calls decides where a value lands. Register first removes an old registration, then
// writes the registry entries and the desktop files. The test and the removal both start from the
// type name stored in the extension key.
constexpr WCHAR kTypeName[] = L"Qmmk File";
constexpr DWORD kBrowserFlags = 8;
constexpr DWORD kEditFlags = 0;
// Key names as RegEnumKeyExW hands them to the deletion: at most 256 characters.
constexpr DWORD kMaxKeyName = 256;
// Longest string value read back. The stored command is the program path and a few
// characters, so anything longer is not a registration of ours.
constexpr DWORD kMaxValueChars = 32768;
// Deletes the key name under parent with all its subkeys: takes the first subkey again and
// again and deletes it the same way until none is left, then the key itself. The first failure
// ends it and is returned.
LONG DeleteKeyTree(HKEY parent, LPCWSTR name)
{
    // RegDeleteKeyW refuses a key that still has subkeys, so the tree is emptied from the leaves
    // upwards.
    HKEY key = nullptr;
    LONG status =
        RegOpenKeyExW(parent, name, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, &key);
    if (status != ERROR_SUCCESS)
        return status;
    for (;;) {
        WCHAR child[kMaxKeyName + 1] = {};
        // The call overwrites length with the length of the name it found, so the full size, with
        // room for the terminating null, is set again in each round.
        DWORD length = kMaxKeyName + 1;
        // The index stays 0 because each deletion moves the remaining subkeys up; a rising index
        // would skip some of them.
        status = RegEnumKeyExW(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        if (status == ERROR_SUCCESS)
            status = DeleteKeyTree(key, child);
        if (status != ERROR_SUCCESS) {
            RegCloseKey(key);
            return status;
        }
    }
    RegCloseKey(key);
    return RegDeleteKeyW(parent, name);
}

std::string Utf8(const CString& text)
{
    return platform::core::WideToUtf8(std::wstring_view(text.GetString(), text.GetLength()));
}

} // namespace

CFileAssociation::CFileAssociation() : m_hKey(nullptr), m_bRegistered(false) {}

CFileAssociation::CFileAssociation(LPCTSTR lpszExtension, LPCTSTR lpszMarker)
    : m_hKey(nullptr), m_bRegistered(false), m_strMarker(lpszMarker)
{
    IsRegistered(lpszExtension);
}

CFileAssociation::~CFileAssociation()
{
    CloseKey();
}

bool CFileAssociation::IsRegistered(LPCTSTR lpszExtension)
{
    // Cleared first, so every early return leaves GetRegistered at false.
    m_bRegistered = false;
    if (m_strMarker.IsEmpty() || lpszExtension == nullptr)
        return false;
    CString strTypeName, strCommand;
    if (!QueryTypeName(lpszExtension, &strTypeName) ||
        !QueryDefault(strTypeName + L"\\shell\\open\\command", &strCommand))
        return false;
    // The desktop files are looked up after the marker has been found in the command, so a
    // registration by a program elsewhere fails without that test.
    m_bRegistered = strCommand.Find(m_strMarker) >= 0 &&
                    shell::IsDesktopAssociationInstalled(Utf8(lpszExtension));
    return m_bRegistered;
}

bool CFileAssociation::Register(LPCTSTR lpszExtension, LPCTSTR lpszMarker)
{
    m_bRegistered = false;
    if (lpszExtension == nullptr || lpszExtension[0] == 0 || lpszMarker == nullptr ||
        lpszMarker[0] == 0)
        return false;
    m_strMarker = lpszMarker;
    m_strTypeName = kTypeName;
    // The result is ignored because false is normal here: on a first registration there is no
    // extension key to remove.
    Unregister(lpszExtension);
    if (!WriteEntries(lpszExtension))
        return false;
    // WriteEntries leaves the command key open as the current key.
    CloseKey();
    const CString strProgram = appcore::ProgramFilePath();
    if (!shell::InstallDesktopAssociation(Utf8(lpszExtension), Utf8(m_strTypeName),
                                          Utf8(strProgram)))
        return false;
    // Set after both places have been written; a failure in between leaves it false although
    // registry entries may already exist.
    m_bRegistered = true;
    return true;
}

bool CFileAssociation::Unregister(LPCTSTR lpszExtension)
{
    if (lpszExtension == nullptr || lpszExtension[0] == 0)
        return false;
    // The type name has to be read before anything is deleted, since the extension key is the
    // place that stores it.
    CString strTypeName;
    if (!QueryTypeName(lpszExtension, &strTypeName))
        return false;
    // QueryTypeName leaves the extension key open, and that key is about to be deleted.
    CloseKey();
    // The type key goes first: if this fails, the extension key still names it and a later call
    // can find it and try again.
    if (DeleteKeyTree(HKEY_CLASSES_ROOT, strTypeName) != ERROR_SUCCESS)
        return false;
    if (DeleteKeyTree(HKEY_CLASSES_ROOT, lpszExtension) != ERROR_SUCCESS)
        return false;
    return shell::RemoveDesktopAssociation(Utf8(lpszExtension));
}

// The entries in their order: the extension key; the type key with its default value, the two
// flags and the default value once more; the icon; the three command keys and the command.
bool CFileAssociation::WriteEntries(LPCTSTR lpszExtension)
{
    const CString strProgram = appcore::ProgramFilePath();
    if (strProgram.IsEmpty())
        return false;
    // The second call makes the type key the current key, so the two flags and the repeated
    // default value go into it. Opening another key in between would send them elsewhere.
    if (CreateKeyWithDefault(lpszExtension, m_strTypeName) != ERROR_SUCCESS ||
        CreateKeyWithDefault(m_strTypeName, m_strTypeName) != ERROR_SUCCESS ||
        SetDword(L"BrowserFlags", kBrowserFlags) != ERROR_SUCCESS ||
        SetDword(L"EditFlags", kEditFlags) != ERROR_SUCCESS ||
        SetString(nullptr, m_strTypeName) != ERROR_SUCCESS)
        return false;
    // The marker and the file name are joined without a separator, so the marker has to end with a
    // backslash: "C:\App\" gives "C:\App\qmmk.ico".
    if (CreateKeyWithDefault(m_strTypeName + L"\\DefaultIcon", m_strMarker + L"qmmk" + L".ico") !=
        ERROR_SUCCESS)
        return false;
    if (OpenKey(m_strTypeName + L"\\shell", true) != ERROR_SUCCESS ||
        OpenKey(m_strTypeName + L"\\shell\\open", true) != ERROR_SUCCESS)
        return false;
    // The shell puts the opened file's path in place of %1; the quotes keep a path with spaces
    // together as one argument.
    return CreateKeyWithDefault(m_strTypeName + L"\\shell\\open\\command",
                                strProgram + L" \"%1\"") == ERROR_SUCCESS;
}

LONG CFileAssociation::OpenKey(const CString& strSubKey, bool bCreate)
{
    CloseKey();
    if (bCreate) {
        return RegCreateKeyExW(HKEY_CLASSES_ROOT, strSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                               KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr);
    }
    // Read access is enough for the queries, so testing a registration needs no right to change
    // the registry.
    return RegOpenKeyExW(HKEY_CLASSES_ROOT, strSubKey, 0, KEY_READ, &m_hKey);
}

void CFileAssociation::CloseKey()
{
    if (m_hKey != nullptr) {
        RegCloseKey(m_hKey);
        m_hKey = nullptr;
    }
}

// String data is stored whole with its terminating null: (characters + 1) WCHARs.
LONG CFileAssociation::SetString(LPCWSTR lpszValueName, const CString& strText)
{
    // For "Qmmk File" this counts 9 + 1 = 10 WCHARs.
    const DWORD cbData = static_cast<DWORD>((strText.GetLength() + 1) * sizeof(WCHAR));
    return RegSetValueExW(m_hKey, lpszValueName, 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(strText.GetString()), cbData);
}

LONG CFileAssociation::SetDword(LPCWSTR lpszValueName, DWORD dwValue)
{
    return RegSetValueExW(m_hKey, lpszValueName, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
}

LONG CFileAssociation::CreateKeyWithDefault(const CString& strSubKey, const CString& strText)
{
    // On success the key stays open as the current key, so further values can be added to it with
    // SetString and SetDword.
    LONG status = OpenKey(strSubKey, true);
    return status != ERROR_SUCCESS ? status : SetString(nullptr, strText);
}

bool CFileAssociation::QueryDefault(const CString& strSubKey, CString* pText)
{
    // Emptied first, so a caller never finds an old text after a failure.
    pText->Empty();
    if (OpenKey(strSubKey, false) != ERROR_SUCCESS)
        return false;
    DWORD dwType = REG_NONE;
    DWORD cbData = 0;
    // The first query passes no buffer and gets just the type and the size, which are checked
    // before any memory is allocated.
    if (RegQueryValueExW(m_hKey, nullptr, nullptr, &dwType, nullptr, &cbData) != ERROR_SUCCESS ||
        (dwType != REG_SZ && dwType != REG_EXPAND_SZ) || cbData > kMaxValueChars * sizeof(WCHAR))
        return false;
    // One WCHAR more than the data needs, because a registry string may be stored without its
    // terminating null.
    std::vector<WCHAR> buffer(cbData / sizeof(WCHAR) + 1, 0);
    DWORD cbBuffer = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
    if (RegQueryValueExW(m_hKey, nullptr, nullptr, &dwType, reinterpret_cast<BYTE*>(buffer.data()),
                         &cbBuffer) != ERROR_SUCCESS)
        return false;
    // Ends the text even if the data filled the whole buffer.
    buffer.back() = 0;
    *pText = buffer.data();
    return true;
}

bool CFileAssociation::QueryTypeName(LPCTSTR lpszExtension, CString* pTypeName)
{
    if (!QueryDefault(lpszExtension, pTypeName))
        return false;
    // With a backslash the name would lead to a key further down, and Unregister would delete that
    // whole tree.
    if (pTypeName->IsEmpty() || pTypeName->Find(L'\\') >= 0) {
        pTypeName->Empty();
        return false;
    }
    return true;
}
