// The system file dialogs of the view's file commands, without parent and default extension.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"

#include <vector>

namespace shell {

// The open or save dialog with the filter (pairs of NUL-terminated texts) and the OFN_* flags;
// the chosen full paths (several with OFN_ALLOWMULTISELECT), none on Cancel.
std::vector<CString> ChooseFiles(bool bOpen, const wchar_t* pszFilter, unsigned long dwFlags);

} // namespace shell
