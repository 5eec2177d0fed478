// The file names of a long movie that the camera libraries split into numbered parts.
#pragma once

#include <string>

namespace writers {

// The name of part number (1, 2, ...) of a recording started as baseName: everything from the
// last dot of the file name on is replaced by "(number).avi". A dot inside a folder name does
// not count; a name without a dot gets "(number).avi" appended, so no part replaces another.
// Both '/' and '\' end a folder name.
std::wstring SplitPartName(const std::wstring& baseName, int number);

} // namespace writers
