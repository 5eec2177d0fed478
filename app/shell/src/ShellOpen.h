// Opening a document with the desktop's program for its type, in place of the shell's "open"
// verb.
//
// OpenWithDesktop hands an existing file to ShellExecuteW (win32/shellapi.h), which gives it to
// xdg-open as a single argument and returns without waiting for the viewer. Tests replace the
// opener with their own, so that nothing is launched.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"

#include <functional>

namespace shell {

using DocumentOpener = std::function<bool(const CString& strPath)>;

// Opens the path with the current opener; true when it was handed over (not that a viewer
// showed it), false also when no file is there.
bool OpenWithDesktop(const CString& strPath);

// Replaces the opener; an empty one restores the desktop's.
void SetDocumentOpenerForTesting(DocumentOpener opener);

} // namespace shell
