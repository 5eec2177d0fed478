// The mouse-progress hook: the two entry points that tell a busy indicator where the pointer
// is, exported by libLatchkit.so and, with the same body, by the Lumivue program.
//
// No process watches another's input here, so the hook polls in place of a message hook:
// setMouseProgressHook keeps the indicator and the watched window in the calling module's own
// state and starts a timer of kPollTimerMs on the indicator window (the indicator's thread).
// At each tick the window under the pointer is looked up: when it is the watched window, one
// of its descendants or the indicator itself, the registered message kShowMessageName is posted
// to the indicator (wParam WM_MOUSEMOVE), otherwise kHideMessageName (wParam 0); lParam is 0.
// clearMouseProgressHook stops the poll.
//
// Thread context: both entry points are called on the indicator window's thread.
#pragma once

#include "win32/window.h"

namespace latchkit {

// The names of the two registered messages the poll posts.
inline constexpr wchar_t kShowMessageName[] = L"MOUSEPROGRESS-MOUSE-MESSAGE-SHOW";
inline constexpr wchar_t kHideMessageName[] = L"MOUSEPROGRESS-MOUSE-MESSAGE-HIDE";
// The poll: a timer of the indicator window with this id and period.
inline constexpr UINT_PTR kPollTimerId = 0x4C4B; // 'LK'
inline constexpr UINT kPollTimerMs = 10;

// The entry points as GetProcAddress gives them.
using SetMouseProgressHookProc = int (*)(HWND hIndicator, HWND hWatched);
using ClearMouseProgressHookProc = int (*)(HWND hIndicator);

} // namespace latchkit

extern "C" {
// 1 when the poll runs for the two windows (a poll for an earlier pair stops); 0 when either
// is not a window or the indicator's timer cannot be set.
__attribute__((visibility("default"))) int setMouseProgressHook(HWND hIndicator, HWND hWatched);
// 0 when hIndicator is null or not the indicator of the running poll (which then goes on);
// otherwise the poll stops, the state is cleared and the result is 1.
__attribute__((visibility("default"))) int clearMouseProgressHook(HWND hIndicator);
}
