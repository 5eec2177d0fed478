// Handles for windows of other processes: each (process, window) pair gets one local value in
// the remote range, never reused.
#pragma once

#include "win32/window.h"

#include <sys/types.h>

namespace platform::user::ipc {

HWND MapRemote(pid_t pid, uint32_t window, DWORD threadId);
bool LookupRemote(HWND hwnd, pid_t* pid, uint32_t* window, DWORD* threadId);

} // namespace platform::user::ipc
