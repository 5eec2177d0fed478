// Code-page conversion: every supported code page is UTF-8 here.
#include "core/StringConv.h"
#include "win32/error.h"
#include "win32/strings.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// Converts text between UTF-8 bytes and wide characters. Both public functions work in the same
// order: they check code page and flags, then the buffers, convert into a temporary string, and
// leave it to StoreResult to measure, refuse or copy. A failed check sets the last error and makes
// the call return 0. These masks hold the flags accepted for the code pages other than CP_UTF8.
constexpr DWORD kMbAnsiFlags = MB_PRECOMPOSED | MB_COMPOSITE | MB_ERR_INVALID_CHARS;
constexpr DWORD kWcAnsiFlags = WC_COMPOSITECHECK | WC_NO_BEST_FIT_CHARS | WC_ERR_INVALID_CHARS;

bool IsUtf8CodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP ||
           codePage == CP_UTF8;
}

// Checks the code page and flags; sets the last error and returns false when they are wrong.
bool CheckCodePage(UINT codePage, DWORD flags, DWORD utf8Flags, DWORD ansiFlags)
{
    if (!IsUtf8CodePage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // CP_UTF8 accepts just the flag for invalid characters; the other pages accept more flags,
    // though their text is converted in the same way.
    DWORD allowed = codePage == CP_UTF8 ? utf8Flags : ansiFlags;
    if ((flags & ~allowed) != 0 ||
        (flags & (MB_PRECOMPOSED | MB_COMPOSITE)) == (MB_PRECOMPOSED | MB_COMPOSITE)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return false;
    }
    return true;
}

// Checks source and destination by the shared length rules.
bool CheckBuffers(const void* source, int sourceLength, const void* target, int targetLength)
{
    // A source length of -1 means terminated text, while 0 and anything below -1 are refused. A
    // target length of 0 asks for the needed size, so the target may then be null. Converting in
    // place is refused.
    bool valid = source && sourceLength != 0 && sourceLength >= -1 && targetLength >= 0 &&
                 (targetLength == 0 || target) && source != target;
    if (!valid)
        SetLastError(ERROR_INVALID_PARAMETER);
    return valid;
}

// Stores the converted text by the destination rules; returns the result of the call.
template <class Char>
int StoreResult(const std::basic_string<Char>& text, Char* target, int targetLength)
{
    if (text.size() > static_cast<size_t>(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int needed = static_cast<int>(text.size());
    if (targetLength == 0)
        return needed;
    // Nothing is cut short: if 5 units are needed and 4 fit, the target stays as it was and the
    // result is 0.
    if (needed > targetLength) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, text.data(), text.size() * sizeof(Char));
    return needed;
}

bool IsScalar(wchar_t c)
{
    // The unsigned cast turns a negative wchar_t into a large value, which the upper bound then
    // rejects.
    auto value = static_cast<uint32_t>(c);
    return value < 0x110000 && (value < 0xD800 || value > 0xDFFF);
}

} // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    if (!CheckCodePage(CodePage, dwFlags, MB_ERR_INVALID_CHARS, kMbAnsiFlags) ||
        !CheckBuffers(lpMultiByteStr, cbMultiByte, lpWideCharStr, cchWideChar))
        return 0;
    // With -1 the terminator belongs to the source, so "Hi" counts as 3 bytes. With an explicit 2
    // it does not, and StoreResult adds none.
    size_t length = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : size_t(cbMultiByte);
    std::string_view source(lpMultiByteStr, length);
    std::wstring wide = platform::core::Utf8ToWide(source);
    // Well-formed UTF-8 comes back byte for byte; anything else was replaced.
    if ((dwFlags & MB_ERR_INVALID_CHARS) && platform::core::WideToUtf8(wide) != source) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return StoreResult(wide, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar,
                        LPBOOL lpUsedDefaultChar)
{
    if (!CheckCodePage(CodePage, dwFlags, WC_ERR_INVALID_CHARS, kWcAnsiFlags) ||
        !CheckBuffers(lpWideCharStr, cchWideChar, lpMultiByteStr, cbMultiByte))
        return 0;
    // The default-character arguments are accepted for the ANSI pages only; with CP_UTF8 either
    // one fails the call.
    if (CodePage == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = cchWideChar == -1 ? std::wcslen(lpWideCharStr) + 1 : size_t(cchWideChar);
    std::wstring_view source(lpWideCharStr, length);
    if (dwFlags & WC_ERR_INVALID_CHARS) {
        // Each character is judged by itself, so one surrogate half is enough to fail the call.
        for (wchar_t c : source) {
            if (!IsScalar(c)) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
        }
    }
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;
    return StoreResult(platform::core::WideToUtf8(source), lpMultiByteStr, cbMultiByte);
}
