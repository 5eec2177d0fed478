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

} // namespace platform::core
