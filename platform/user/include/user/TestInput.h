// Input injection for tests: synthetic mouse and key input that takes the same route as input
// from a window's peer (hit testing, capture, WM_SETCURSOR, double clicks, key state), without
// going through Qt.
#pragma once

#include "win32/window.h"

namespace platform::user {

enum class MouseAction {
    Move,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    MiddleDown,
    MiddleUp,
    Wheel,
};

// Mouse input at a screen point. wheelDelta is used for Wheel (multiples of WHEEL_DELTA).
// modifiers are MK_SHIFT / MK_CONTROL. The messages are posted to the owning threads' queues;
// the pointer position (GetCursorPos) becomes the point. Thread-safe.
void InjectMouse(POINT screenPoint, MouseAction action, int wheelDelta = 0, UINT modifiers = 0);

// A key press or release of a virtual key, for the focus window (or the active window when no
// window has focus). ch is the character the key gives (0 for none), used by TranslateMessage.
// With alt down the keys become WM_SYSKEYDOWN / WM_SYSKEYUP. Thread-safe.
void InjectKey(UINT vk, bool down, WCHAR ch = 0, bool alt = false);

} // namespace platform::user
