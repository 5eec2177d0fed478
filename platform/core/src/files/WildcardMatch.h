// File name patterns as folder searches read them.
#pragma once

#include <string_view>

namespace platform::core {

// True when name matches pattern, compared without regard to case:
// - '*' matches any run of characters, including none;
// - '?' matches one character other than '.', or nothing where the name has a '.' or ends,
//   so "???.txt" also finds "a.txt";
// - a '.' followed by '?' or '*' also matches the end of a name, so "*.*" finds every name,
//   those without a dot included, and "readme.*" finds "readme".
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name);

} // namespace platform::core
