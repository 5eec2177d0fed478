// GUIDs as registry texts: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#include "win32/com.h"

#include <cstdio>
#include <cwchar>

namespace {

// Converts GUIDs to their braced registry text and back. Both parsing functions go through
// ParseGuid, which checks the fixed layout before ReadHex reads the digit groups, and they parse
// into a local GUID so that a half-read value does not reach the caller. They differ in how they
// report bad text.
constexpr int kGuidTextChars = 38; // braces included, terminator not

// The value of digits hexadecimal characters at text; false when one is not a digit.
bool ReadHex(const OLECHAR* text, int digits, unsigned long long* value)
{
    *value = 0;
    for (int i = 0; i < digits; ++i) {
        const OLECHAR c = text[i];
        // The range test must come before the cast: narrowing 0x0141 to char could give 0x41,
        // which is the digit A.
        if (c > 0x7F || platform::core::HexDigit(static_cast<char>(c)) < 0)
            return false;
        *value = *value * 16 +
                 static_cast<unsigned long long>(platform::core::HexDigit(static_cast<char>(c)));
    }
    return true;
}

bool ParseGuid(LPCOLESTR text, GUID* guid)
{
    // The length test runs before the indexing, so text[37] is read only in a string of exactly 38
    // characters.
    if (text == nullptr || std::wcslen(text) != kGuidTextChars || text[0] != L'{' ||
        text[37] != L'}' || text[9] != L'-' || text[14] != L'-' || text[19] != L'-' ||
        text[24] != L'-')
        return false;
    unsigned long long value = 0;
    if (!ReadHex(text + 1, 8, &value))
        return false;
    guid->Data1 = static_cast<DWORD>(value);
    if (!ReadHex(text + 10, 4, &value))
        return false;
    guid->Data2 = static_cast<WORD>(value);
    if (!ReadHex(text + 15, 4, &value))
        return false;
    guid->Data3 = static_cast<WORD>(value);
    // Offsets of the digit pairs of Data4; the step from 22 to 25 skips the dash at 24.
    const int offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(text + offsets[i], 2, &value))
            return false;
        guid->Data4[i] = static_cast<BYTE>(value);
    }
    return true;
}

} // namespace

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax)
{
    // The terminator needs a place too, so a buffer of 38 gets nothing and 39 is enough.
    if (lpsz == nullptr || cchMax < kGuidTextChars + 1)
        return 0;
    std::swprintf(lpsz, static_cast<size_t>(cchMax),
                  L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(rguid.Data1), rguid.Data2, rguid.Data3, rguid.Data4[0],
                  rguid.Data4[1], rguid.Data4[2], rguid.Data4[3], rguid.Data4[4], rguid.Data4[5],
                  rguid.Data4[6], rguid.Data4[7]);
    return kGuidTextChars + 1;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid)
{
    if (pclsid == nullptr)
        return E_INVALIDARG;
    GUID guid{};
    // Bad or null text gives the caller GUID_NULL here, while IIDFromString leaves its output
    // untouched.
    if (!ParseGuid(lpsz, &guid)) {
        *pclsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    *pclsid = guid;
    return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid)
{
    if (lpiid == nullptr)
        return E_INVALIDARG;
    GUID guid{};
    if (!ParseGuid(lpsz, &guid))
        return E_INVALIDARG;
    *lpiid = guid;
    return S_OK;
}
