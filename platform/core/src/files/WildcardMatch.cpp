// Matching file names against search patterns.
#include "files/WildcardMatch.h"

#include "profile/CaseFold.h"

#include <algorithm>
#include <vector>

namespace platform::core {

namespace {

bool SameLetter(wchar_t a, wchar_t b)
{
    return a == b || FoldCase(a) == FoldCase(b);
}

} // namespace

// Dynamic programming over (pattern position, name position): reachable[j] says whether the
// pattern consumed so far can end at name position j.
bool MatchesWildcard(std::wstring_view pattern, std::wstring_view name)
{
    const size_t n = name.size();
    std::vector<char> reachable(n + 1, 0);
    std::vector<char> next(n + 1, 0);
    reachable[0] = 1;
    for (size_t p = 0; p < pattern.size(); ++p) {
        wchar_t c = pattern[p];
        bool dotBeforeWildcard = c == L'.' && p + 1 < pattern.size() &&
                                 (pattern[p + 1] == L'*' || pattern[p + 1] == L'?');
        std::fill(next.begin(), next.end(), 0);
        for (size_t j = 0; j <= n; ++j) {
            if (!reachable[j])
                continue;
            if (c == L'*') {
                for (size_t k = j; k <= n; ++k)
                    next[k] = 1;
                break; // every later position is reachable already
            }
            bool atEnd = j == n;
            if (c == L'?') {
                if (atEnd || name[j] == L'.')
                    next[j] = 1;
                else
                    next[j + 1] = 1;
            } else if (c == L'.') {
                if (!atEnd && name[j] == L'.')
                    next[j + 1] = 1;
                else if (atEnd && dotBeforeWildcard)
                    next[j] = 1;
            } else if (!atEnd && SameLetter(c, name[j])) {
                next[j + 1] = 1;
            }
        }
        reachable.swap(next);
    }
    return reachable[n] != 0;
}

} // namespace platform::core
