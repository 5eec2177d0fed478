// Fields of one-line settings texts ("a, b; c=d"): blanks trimmed, fields split at a separator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::core {

// text without its leading and trailing spaces, tabs and line ends.
std::wstring TrimBlanks(std::wstring_view text);
// The fields of text between separators, each trimmed; one empty field for an empty text.
std::vector<std::wstring> SplitTrimmed(std::wstring_view text, wchar_t separator);

} // namespace platform::core
