// The shell's document opener: ShellExecuteW with the verb "open" hands a file to the
// desktop's program for its type.
//
// The file goes to xdg-open as a single argument (no shell parses it), and the call returns
// without waiting for the viewer. Tests replace the opener with their own, so that nothing is
// launched.
// Thread context: any thread.
#pragma once

#include "win32/types.h"
#include "win32/window.h"

#include <functional>
#include <string>

#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

// A value above 32 when the file was handed over (not that a viewer showed it); SE_ERR_FNF
// when no file is at lpFile, SE_ERR_NOASSOC when the desktop has no opener for it or the verb
// is not "open" (or empty), SE_ERR_ACCESSDENIED when the opener could not be started. The
// window, parameters, folder and show command are not used.
HINSTANCE ShellExecuteW(HWND hwnd, LPCWSTR lpOperation, LPCWSTR lpFile, LPCWSTR lpParameters,
                        LPCWSTR lpDirectory, INT nShowCmd);

namespace platform::user {

// Answers for an existing file in place of the desktop's opener: true when handed over.
using ShellOpener = std::function<bool(const std::wstring& path)>;

// Replaces the opener; an empty one restores the desktop's.
void SetShellOpenerForTesting(ShellOpener opener);

} // namespace platform::user
