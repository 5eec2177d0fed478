// Case-insensitive comparison of names, for the section, key and registry names that the system
// matches regardless of case. Letters beyond ASCII fold through the C library's Unicode tables.
#pragma once

#include <string>
#include <string_view>

namespace platform::core {

wchar_t FoldCase(wchar_t c);
std::wstring FoldCase(std::wstring_view text);
bool EqualsNoCase(std::wstring_view a, std::wstring_view b);

} // namespace platform::core
