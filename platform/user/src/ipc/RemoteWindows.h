// Windows of the user's other processes: finding them, and the few calls that reach them
// (WM_COPYDATA, FlashWindow, IsWindow, the window text) over the per-user window sockets.
#pragma once

#include "win32/window.h"

namespace platform::user {

// FindWindowW in the other processes of the user; NULL when none has a matching visible
// top-level window.
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR title);
// SendMessageW to a remote window: only WM_COPYDATA crosses (the record is copied), waiting for
// the answer while sends to the caller's own windows are answered. Other messages fail with
// ERROR_ACCESS_DENIED.
LRESULT SendRemoteMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* ok);
BOOL IsRemoteWindowAlive(HWND hwnd);
BOOL FlashRemoteWindow(HWND hwnd, BOOL invert);
int RemoteWindowText(HWND hwnd, LPWSTR buffer, int maxCount);
DWORD RemoteWindowThreadProcess(HWND hwnd, LPDWORD processId);

} // namespace platform::user
