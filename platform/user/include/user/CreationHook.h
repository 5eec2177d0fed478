// The creation-time hook through which a class library attaches its window object to a new
// window before the window's first message (WM_GETMINMAXINFO, WM_NCCREATE, WM_CREATE).
#pragma once

#include "win32/window.h"

namespace platform::user {

// Called on the creating thread once CreateWindowExW has entered the new window in the table,
// before any message reaches it: the handle is valid and the window procedure is its class's.
// The hook may replace the window procedure (SetWindowLongPtrW with GWLP_WNDPROC) and set window
// data; it must not send messages to the window.
using WindowCreationHook = void (*)(HWND hwnd, void* context);

struct PendingWindowCreation {
    WindowCreationHook hook = nullptr;
    void* context = nullptr;
};

// Sets the calling thread's hook for the next window it creates and returns the one it replaces.
// The next CreateWindowExW on the thread that makes a handle takes the hook (clears it) before it
// calls it, so windows created meanwhile, by the hook or by the new window's creation messages,
// never see it. A creation that fails before a handle is made leaves the hook set: the caller
// puts back the returned value when its creation call has returned.
PendingWindowCreation SetWindowCreationHook(PendingWindowCreation pending);

} // namespace platform::user
