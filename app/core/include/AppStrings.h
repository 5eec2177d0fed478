// The one loader of string-table texts for the modules of Lumivue.
#pragma once

#include "mfc/CString.h"

namespace appcore {

// String nID of the loaded language library; empty when it has none.
CString LoadAppString(UINT nID);

} // namespace appcore
