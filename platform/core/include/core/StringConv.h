// Conversions between the wide strings of the system (wchar_t, UTF-32 here), the UTF-8 of
// POSIX paths and text files, and the UTF-16LE of every file, wire and registry image.
// Invalid input never fails: each ill-formed sequence becomes U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::core {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

std::u16string WideToUtf16(std::wstring_view text);
std::wstring Utf16ToWide(std::u16string_view text);

// UTF-16LE byte images, as stored in files and records.
std::string WideToUtf16LeBytes(std::wstring_view text);
std::wstring Utf16LeBytesToWide(std::string_view bytes);

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or cut sequences).
bool IsValidUtf8(std::string_view text);

// 8-bit text of files that programs on Chinese systems wrote in the system code page: UTF-8
// when the bytes are valid UTF-8, else GB18030 (a superset of that code page); a byte sequence
// that is neither becomes U+FFFD. Thread-safe.
std::wstring EightBitTextToWide(std::string_view text);

} // namespace platform::core
