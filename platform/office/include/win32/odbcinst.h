// The ODBC installer's driver list: the names of the installed drivers. The spreadsheet
// server of this layer installs one driver, "Excel Driver (*.xls, *.xlsx)"; tests replace the
// list.
// Thread context: any thread.
#pragma once

#include "win32/types.h"

#include <optional>
#include <string>
#include <vector>

// Copies the names into lpszBuf, each ending with a NUL and the list with an empty name, as
// far as cbBufMax bytes allow (names that do not fit whole are left out; the list stays
// terminated). *pcbBufOut gets the bytes used. FALSE for no buffer or a size below 2, or
// when the list cannot be read.
BOOL SQLGetInstalledDrivers(LPSTR lpszBuf, WORD cbBufMax, WORD* pcbBufOut);

namespace platform::office {

// Replaces the driver list; nullopt makes the list unreadable (SQLGetInstalledDrivers fails).
void SetInstalledDriversForTesting(std::optional<std::vector<std::string>> drivers);
// Back to the installed list.
void RestoreInstalledDrivers();

} // namespace platform::office
