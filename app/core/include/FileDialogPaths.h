// The paths a file dialog wrote into its name buffer: one full path, or, for several chosen
// files, the folder followed by each name (each null-terminated, the list ended by a second
// null).
#pragma once

#include "mfc/CString.h"

#include <string>
#include <vector>

namespace appcore {

// Every chosen path, in the dialog's order; empty for an empty buffer.
std::vector<CString> FileDialogPaths(const std::wstring& buffer);

} // namespace appcore
