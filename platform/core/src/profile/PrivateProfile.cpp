// The private-profile functions over ProfileDocument.
#include "win32/profile.h"

#include "core/StringConv.h"
#include "profile/AtomicFile.h"
#include "profile/ProfileDocument.h"
#include "win32/error.h"

#include <algorithm>
#include <cerrno>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

using platform::core::profile::ProfileDocument;

namespace {

// Serialises the read-modify-write of every write in the process.
std::mutex& WriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string FilePath(LPCWSTR fileName)
{
    return platform::core::WideToUtf8(fileName);
}

// The file's document; empty when the file is missing or cannot be read.
ProfileDocument LoadForReading(LPCWSTR fileName)
{
    std::string bytes;
    if (fileName != nullptr)
        platform::core::ReadWholeFile(FilePath(fileName), bytes);
    return ProfileDocument::FromBytes(bytes);
}

// Copies text as a value: at most size - 1 characters and a null; the number copied.
DWORD CopyValue(std::wstring_view text, LPWSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    size_t count = std::min<size_t>(text.size(), size - 1);
    text.copy(buffer, count);
    buffer[count] = L'\0';
    return static_cast<DWORD>(count);
}

// Copies names as a list of null-terminated names ended by one more null. When the list does
// not fit, the last name that partly fits is cut, two nulls end the buffer, and the result is
// size - 2.
DWORD CopyList(const std::vector<std::wstring>& names, LPWSTR buffer, DWORD size)
{
    if (buffer == nullptr || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = L'\0';
        return 0;
    }
    size_t used = 0;
    for (const std::wstring& name : names) {
        if (used + name.size() + 2 > size) {
            size_t room = used < size - 2 ? size - 2 - used : 0;
            name.copy(buffer + used, room);
            buffer[size - 2] = L'\0';
            buffer[size - 1] = L'\0';
            return size - 2;
        }
        name.copy(buffer + used, name.size());
        used += name.size();
        buffer[used++] = L'\0';
    }
    buffer[used] = L'\0';
    if (used == 0)
        buffer[1] = L'\0';
    return static_cast<DWORD>(used);
}

std::wstring DefaultText(LPCWSTR defaultText)
{
    std::wstring text = defaultText != nullptr ? defaultText : L"";
    size_t last = text.find_last_not_of(L" \t");
    text.resize(last == std::wstring::npos ? 0 : last + 1);
    return text;
}

// The number at the start of text: optional sign, then "0x" and hexadecimal digits or decimal
// digits; wraps modulo 2^32.
UINT ParseProfileInt(std::wstring_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    UINT value = 0;
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        for (i += 2; i < text.size(); ++i) {
            wchar_t c = text[i];
            UINT digit;
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else if (c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else
                break;
            value = value * 16u + digit;
        }
    } else {
        for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
            value = value * 10u + static_cast<UINT>(text[i] - L'0');
    }
    return negative ? 0u - value : value;
}

// Loads the file, applies edit and writes the result when it differs from what was read.
template <class Edit>
BOOL EditProfile(LPCWSTR fileName, Edit edit)
{
    if (fileName == nullptr || fileName[0] == L'\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string path = FilePath(fileName);
    std::lock_guard<std::mutex> lock(WriteMutex());
    std::string before;
    int err = platform::core::ReadWholeFile(path, before);
    if (err != 0 && err != ENOENT) {
        // A file that exists but cannot be read is not rewritten from nothing.
        platform::core::SetLastErrorFromErrno(err);
        return FALSE;
    }
    ProfileDocument doc = ProfileDocument::FromBytes(before);
    edit(doc);
    std::string after = doc.ToBytes();
    if (after == before && err == 0)
        return TRUE;
    if (after.empty() && err == ENOENT)
        return TRUE; // deleting from a missing file creates nothing
    err = platform::core::ReplaceWholeFile(path, after, false);
    if (err != 0) {
        platform::core::SetLastErrorFromErrno(err);
        return FALSE;
    }
    return TRUE;
}

} // namespace

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName)
{
    if (lpAppName == nullptr || lpKeyName == nullptr)
        return static_cast<UINT>(nDefault);
    std::optional<std::wstring> value = LoadForReading(lpFileName).FindValue(lpAppName, lpKeyName);
    if (!value || value->empty())
        return static_cast<UINT>(nDefault);
    return ParseProfileInt(*value);
}

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    if (lpReturnedString == nullptr || nSize == 0)
        return 0;
    ProfileDocument doc = LoadForReading(lpFileName);
    if (lpAppName == nullptr)
        return CopyList(doc.SectionNames(), lpReturnedString, nSize);
    if (lpKeyName == nullptr)
        return CopyList(doc.KeyNames(lpAppName), lpReturnedString, nSize);
    std::optional<std::wstring> value = doc.FindValue(lpAppName, lpKeyName);
    return CopyValue(value ? *value : DefaultText(lpDefault), lpReturnedString, nSize);
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName)
{
    if (lpAppName == nullptr) {
        // All arguments NULL asks to flush a cache; there is none.
        if (lpKeyName == nullptr && lpString == nullptr)
            return TRUE;
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return EditProfile(lpFileName, [&](ProfileDocument& doc) {
        if (lpKeyName == nullptr)
            doc.DeleteSection(lpAppName);
        else if (lpString == nullptr)
            doc.DeleteKey(lpAppName, lpKeyName);
        else
            doc.SetValue(lpAppName, lpKeyName, lpString);
    });
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName)
{
    return CopyList(LoadForReading(lpFileName).SectionNames(), lpszReturnBuffer, nSize);
}

DWORD GetPrivateProfileSectionW(LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize,
                                LPCWSTR lpFileName)
{
    if (lpAppName == nullptr)
        return CopyList({}, lpReturnedString, nSize);
    return CopyList(LoadForReading(lpFileName).SectionEntries(lpAppName), lpReturnedString, nSize);
}

BOOL WritePrivateProfileSectionW(LPCWSTR lpAppName, LPCWSTR lpString, LPCWSTR lpFileName)
{
    if (lpAppName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::wstring> entries;
    for (LPCWSTR entry = lpString; entry != nullptr && *entry != L'\0'; entry += wcslen(entry) + 1)
        entries.emplace_back(entry);
    return EditProfile(lpFileName, [&](ProfileDocument& doc) {
        if (lpString == nullptr)
            doc.DeleteSection(lpAppName);
        else
            doc.ReplaceSection(lpAppName, entries);
    });
}
