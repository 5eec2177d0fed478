// The one loader of string-table texts for the view and its bars.
#pragma once

#include "mfc/CString.h"

namespace shell {

// String nID of the loaded language library; empty when it has none.
CString LoadShellString(UINT nID);

} // namespace shell
