// The part names of a split movie.
#include "writers/MovieFileNames.h"

#include <cwchar>

namespace writers {

// Builds a part's name by replacing the extension of the base name with the bracketed number and
// .avi: clip.avi and 2 give clip(2).avi.
std::wstring SplitPartName(const std::wstring& baseName, int number)
{
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L"(%d).avi", number);
    const size_t folderEnd = baseName.find_last_of(L"/\\");
    const size_t nameStart = folderEnd == std::wstring::npos ? 0 : folderEnd + 1;
    const size_t dot = baseName.find_last_of(L'.');
    // A dot before nameStart belongs to a folder, as in v1.2/clip.
    if (dot == std::wstring::npos || dot < nameStart)
        return baseName + suffix;
    return baseName.substr(0, dot) + suffix;
}

} // namespace writers
