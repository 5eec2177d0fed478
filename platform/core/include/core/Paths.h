// The folders the suite keeps its files in.
#pragma once

#include <string>

namespace platform::core {

// The private per-user folder for runtime data (locks, sockets, history, temporary files),
// with a trailing '/': $XDG_RUNTIME_DIR when it is an absolute path to a folder of this user
// that no one else may enter; otherwise "lumivue-<uid>" in $TMPDIR (or /tmp), created with mode
// 0700 on first use. An existing folder of that name is used only when it is a real folder (not
// a link) owned by this user with no access for others. Empty, with ERROR_ACCESS_DENIED or the
// error of the failed creation as last error, when there is no usable folder. Thread-safe.
std::wstring UserRuntimeFolder();

// The folder that UserRuntimeFolder takes or would take, with a trailing '/', whether or not it
// is usable: the name a message gives when the folder is refused. Thread-safe.
std::wstring UserRuntimeFolderName();

// The folder of the running program file, with a trailing '/'. Thread-safe.
std::wstring ProgramFolder();

} // namespace platform::core
