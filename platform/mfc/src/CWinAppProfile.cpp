// CWinApp's profile: settings in the registry under the application's key, or in its private
// profile file when no registry key is set.
#include "mfc/CWinApp.h"

#include "win32/error.h"
#include "win32/profile.h"

#include <vector>

namespace {

// Closes a registry key when the scope ends.
class KeyHolder {
public:
    // Takes over the key. Null is accepted and stands for a key that could not be opened, so
    // callers test Get() before using it.
    explicit KeyHolder(HKEY hKey) : m_hKey(hKey) {}
    ~KeyHolder()
    {
        if (m_hKey)
            ::RegCloseKey(m_hKey);
    }
    // A copy would close the same key a second time.
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey;
};

// Opens the key or creates it when missing, so even reading a setting can leave an empty key
// behind. The caller owns the result and must close it; null means failure.
HKEY CreateSubKey(HKEY hParent, LPCWSTR lpszSubKey)
{
    HKEY hKey = nullptr;
    if (::RegCreateKeyExW(hParent, lpszSubKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

// A REG_SZ value; false when the value is missing or of another type.
bool QueryText(HKEY hKey, LPCWSTR lpszEntry, CString& strValue)
{
    DWORD dwType = 0;
    DWORD cbData = 0;
    // Without a buffer this call only reports type and size, which sizes the buffer for the second
    // call.
    if (::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType, nullptr, &cbData) != ERROR_SUCCESS ||
        dwType != REG_SZ)
        return false;
    // Room for the stored characters and a terminator, whatever the size says.
    std::vector<WCHAR> buffer(cbData / sizeof(WCHAR) + 1, L'\0');
    // A stored "abc" with its terminator is 4 characters, so the buffer has 5 and this is their
    // size in bytes.
    DWORD cbBuffer = static_cast<DWORD>(buffer.size() * sizeof(WCHAR));
    // The value can change between the two calls, so status and type are checked again; one that
    // has outgrown the buffer fails here.
    if (::RegQueryValueExW(hKey, lpszEntry, nullptr, &dwType,
                           reinterpret_cast<BYTE*>(buffer.data()), &cbBuffer) != ERROR_SUCCESS ||
        dwType != REG_SZ)
        return false;
    // Registry text may be stored without a terminator; this one ends it in any case.
    buffer.back() = L'\0';
    strValue = buffer.data();
    return true;
}

} // namespace

// Switches the profile methods from the private file to the registry, and the profile name from a
// file name to a subkey name. Call it once the application name is set and before settings are
// loaded.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    // Kept in a member because m_pszRegistryKey points into it, while the overload below passes a
    // string that dies on return.
    m_strRegistryKey = lpszRegistryKey;
    m_pszRegistryKey = m_strRegistryKey;
    // The application's settings are kept under its name.
    m_strProfileName = m_pszAppName ? m_pszAppName : L"";
    m_pszProfileName = m_strProfileName;
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

// With key "Vendor" and profile name "Notes" this opens Software\Vendor\Notes for the current
// user. The caller closes the key; null is returned when no registry key is set.
HKEY CWinApp::GetAppRegistryKey()
{
    if (!m_pszRegistryKey || !m_pszProfileName)
        return nullptr;
    CString strPath;
    strPath.Format(L"Software\\%s\\%s", m_pszRegistryKey, m_pszProfileName);
    return CreateSubKey(HKEY_CURRENT_USER, strPath);
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    KeyHolder appKey(GetAppRegistryKey());
    // The section key stays usable after the application key closes at the end of this scope, and
    // the caller must close it.
    return appKey.Get() && lpszSection ? CreateSubKey(appKey.Get(), lpszSection) : nullptr;
}

// A missing value, a value of another type and an unopenable key all give the default. A negative
// default comes back as a large UINT, and casting it to int, as LoadStdProfileSettings does,
// restores it.
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (!m_pszRegistryKey)
        return ::GetPrivateProfileIntW(lpszSection, lpszEntry, nDefault, m_pszProfileName);
    KeyHolder sectionKey(GetSectionKey(lpszSection));
    if (!sectionKey.Get())
        return static_cast<UINT>(nDefault);
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD cbData = sizeof(dwValue);
    if (::RegQueryValueExW(sectionKey.Get(), lpszEntry, nullptr, &dwType,
                           reinterpret_cast<BYTE*>(&dwValue), &cbData) != ERROR_SUCCESS ||
        dwType != REG_DWORD || cbData != sizeof(dwValue))
        return static_cast<UINT>(nDefault);
    return dwValue;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!m_pszRegistryKey) {
        CString strValue;
        // The private file holds text only, so the number goes in as decimal digits.
        strValue.Format(L"%d", nValue);
        return ::WritePrivateProfileStringW(lpszSection, lpszEntry, strValue, m_pszProfileName);
    }
    KeyHolder sectionKey(GetSectionKey(lpszSection));
    if (!sectionKey.Get())
        return FALSE;
    // Negative numbers keep their bit pattern: -1 is stored as 0xFFFFFFFF, and GetProfileInt
    // returns the same bits.
    const DWORD dwValue = static_cast<DWORD>(nValue);
    return ::RegSetValueExW(sectionKey.Get(), lpszEntry, 0, REG_DWORD,
                            reinterpret_cast<const BYTE*>(&dwValue),
                            sizeof(dwValue)) == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    const CString strDefault(lpszDefault);
    if (!m_pszRegistryKey) {
        // The private profile reader cuts at its buffer; read again larger until it fits.
        for (DWORD nSize = 256; nSize <= 65536; nSize *= 4) {
            CString strValue;
            DWORD nCopied = ::GetPrivateProfileStringW(lpszSection, lpszEntry, strDefault,
                                                       strValue.GetBuffer(static_cast<int>(nSize)),
                                                       nSize, m_pszProfileName);
            strValue.ReleaseBuffer(static_cast<int>(nCopied));
            // The count leaves out the terminator, and a cut value fills nSize - 1 characters. At
            // 256, a count of 254 is accepted, while 255 may be cut and is read again at 1024.
            if (nCopied + 1 < nSize)
                return strValue;
        }
        // Reached when the value does not fit even 65536 characters; the default is returned
        // rather than a cut text.
        return strDefault;
    }
    KeyHolder sectionKey(GetSectionKey(lpszSection));
    CString strValue;
    if (sectionKey.Get() && QueryText(sectionKey.Get(), lpszEntry, strValue))
        return strValue;
    return strDefault;
}

// Null arguments delete: a null entry removes the whole section, a null value removes that one
// entry. In the registry, removing something already absent counts as success.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!m_pszRegistryKey)
        return ::WritePrivateProfileStringW(lpszSection, lpszEntry, lpszValue, m_pszProfileName);
    if (!lpszSection)
        return FALSE;
    if (!lpszEntry) {
        KeyHolder appKey(GetAppRegistryKey());
        if (!appKey.Get())
            return FALSE;
        const LONG status = ::RegDeleteKeyW(appKey.Get(), lpszSection);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    KeyHolder sectionKey(GetSectionKey(lpszSection));
    if (!sectionKey.Get())
        return FALSE;
    if (!lpszValue) {
        const LONG status = ::RegDeleteValueW(sectionKey.Get(), lpszEntry);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    // The registry wants the size in bytes with the terminator, so "abc" counts as 4 characters.
    const DWORD cbData = static_cast<DWORD>((wcslen(lpszValue) + 1) * sizeof(WCHAR));
    return ::RegSetValueExW(sectionKey.Get(), lpszEntry, 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(lpszValue), cbData) == ERROR_SUCCESS;
}
