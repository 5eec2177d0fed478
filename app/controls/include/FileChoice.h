// The system file dialogs without parent and default extension, as the view's file commands
// and the analysis dialogs show them.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"

#include <vector>

namespace appcontrols {

// The open or save dialog with the filter (pairs of NUL-terminated texts) and the OFN_* flags;
// the chosen full paths (several with OFN_ALLOWMULTISELECT), none on Cancel.
std::vector<CString> ChooseFiles(bool bOpen, const wchar_t* pszFilter, unsigned long dwFlags);

} // namespace appcontrols
