/*
 * Splits delimited text into fields and strips blanks, tabs and line ends around each. Empty
 * fields are kept, so n separators give n + 1 parts: " a ;; b" split on ';' gives "a", "" and "b",
 * and empty text gives one empty part.
 */
#include "core/TextFields.h"

namespace platform::core {

std::wstring TrimBlanks(std::wstring_view text)
{
    size_t begin = text.find_first_not_of(L" \t\r\n");
    if (begin == std::wstring_view::npos) {
        return {};
    }
    size_t end = text.find_last_not_of(L" \t\r\n");
    return std::wstring(text.substr(begin, end - begin + 1));
}

std::vector<std::wstring> SplitTrimmed(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(
            TrimBlanks(text.substr(start, at == std::wstring_view::npos ? at : at - start)));
        if (at == std::wstring_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

} // namespace platform::core
