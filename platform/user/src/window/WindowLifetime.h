// Creation and destruction steps shared inside the window layer.
#pragma once

#include "window/WindowObject.h"

namespace platform::user {

// Removes a window, its children and its owned windows from the table without calling their
// procedures (their thread has ended).
void ForgetWindow(HWND hwnd);

} // namespace platform::user
