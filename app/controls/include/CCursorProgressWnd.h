// CCursorProgressWnd: the busy indicator, a small topmost tool window with a progress bar and
// its percentage that follows the pointer while the pointer is over the watched window (the
// busy dialog that covers the main window).
//
// It learns where the pointer is from the mouse-progress hook of libLatchkit.so, loaded from
// the program folder by its full path: the hook posts "MOUSEPROGRESS-MOUSE-MESSAGE-SHOW" while
// the pointer is over the watched window, its descendants or the indicator, which moves the
// indicator below the pointer, and "...-HIDE" otherwise, which hides it. When the library is
// missing or cannot set the hook, one message box says so and the indicator stays at the
// screen's top-left corner, showing the progress there.
//
// Ownership: the busy dialog owns it; it owns its window and the loaded library.
// Thread context: bound to the thread that creates it (the indicator's thread).
#pragma once

#include "ProgressBarPaint.h"

#include "win32/module.h"
#include "win32/window.h"

class CCursorProgressWnd {
public:
    static constexpr const wchar_t* kClassName = L"STATIC_MOUSE_CLASS_WINDOW";
    static constexpr const wchar_t* kTitle = L"No title";
    static constexpr const wchar_t* kHookLibrary = L"Latchkit.dll";
    enum class Placement { BelowPointer };

    CCursorProgressWnd(HINSTANCE hInstance, HWND hWatched);
    ~CCursorProgressWnd();
    CCursorProgressWnd(const CCursorProgressWnd&) = delete;
    CCursorProgressWnd& operator=(const CCursorProgressWnd&) = delete;

    // Hides the window, gives it the placement's size at (0, 0) and shows it without
    // activating it.
    void SetPlacement(Placement placement);
    void SetBarColor(COLORREF color) { m_colors.bar = color; }
    // Stores the percentage, clamped to 0..100, and repaints (erasing at 0).
    void SetProgress(int nPercent);

    HWND GetHwnd() const { return m_hWnd; }
    int GetProgress() const { return m_nPercent; }
    COLORREF GetBarColor() const { return m_colors.bar; }
    bool IsHooked() const { return m_pfnClear != nullptr; }

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool RegisterWindowClass();
    void LoadHook();
    void ShowBelowPointer();
    void Paint();

    HINSTANCE m_hInstance;
    HWND m_hWatched;
    HWND m_hWnd = nullptr;
    HMODULE m_hHookLibrary = nullptr;
    int (*m_pfnClear)(HWND) = nullptr;
    int m_nPercent = 0;
    appcontrols::ProgressColors m_colors;
    Placement m_placement = Placement::BelowPointer;
    UINT m_nShowMessage = 0;
    UINT m_nHideMessage = 0;
};
