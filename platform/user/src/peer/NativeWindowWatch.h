// Top-level peers whose native window another program destroyed. A window manager asks a
// window to close (the peer's close event); a tool that destroys windows by their id does not
// ask, and the display forgets the window while the table still holds it, shown and in front,
// so that the pointer's input would go to a window nobody sees.
#pragma once

#include "win32/window.h"

namespace platform::user {

// Starts watching the display for destroyed peer windows: once, on the Qt thread, and only on
// the X platform (others never destroy a program's windows behind its back).
void WatchNativeWindows();

// What follows the loss of a top-level window's native window: the window gets the close
// request the window manager's close gives (SC_CLOSE), and a window that stays gets a new
// native window, shown as the table says. Any thread; the work is queued.
void NativeWindowLost(HWND hwnd);

} // namespace platform::user
