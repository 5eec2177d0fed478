// A visible top-level window of the window layer with the default procedure, for the tests
// that look at what a camera draws.
#pragma once

#include "user/Application.h"
#include "win32/window.h"

namespace netlynx::testing {

inline HWND MakeLiveWindow(int width, int height)
{
    platform::user::EnsureApplication();
    static const wchar_t* kClass = [] {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = L"NetlynxLiveTest";
        RegisterClassW(&windowClass);
        return L"NetlynxLiveTest";
    }();
    return CreateWindowExW(0, kClass, L"live", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
}

} // namespace netlynx::testing
