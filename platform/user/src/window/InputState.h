// The process's input state: focus, capture, active and foreground windows, the pointer and
// the cursor shape, and the key states. Thread-safe (one lock of its own, taken after the table
// lock when both are needed).
#pragma once

#include "win32/window.h"

#include <array>
#include <mutex>

namespace platform::user {

struct InputState {
    std::mutex lock;
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    HWND foreground = nullptr;
    HWND cursorWindow = nullptr; // the window the pointer was last over
    HCURSOR cursor = nullptr;
    int cursorShowCount = 0;
    POINT pointer{};
    std::array<BYTE, 256> asyncKeys{}; // bit 7: down now

    static InputState& Get();
};

} // namespace platform::user
