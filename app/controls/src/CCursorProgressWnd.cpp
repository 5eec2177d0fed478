// The busy indicator: its window, the hook library and the show and hide messages.
#include "CCursorProgressWnd.h"

#include "ProgramFolders.h"
#include "latchkit/MouseProgressHook.h"

#include "mfc/CString.h"

#include "win32/error.h"
#include "win32/file.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/message.h"
#include "win32/winuser.h"

#include <algorithm>

using namespace appcontrols;

namespace {

// Shows a small topmost progress window at the mouse pointer when a hook library asks for it. The
// constructor registers two messages and the class, creates the window and loads the hook; a
// failing step shows a message box and skips the rest, so SetPlacement and SetProgress test
// m_hWnd. WindowProc finds its object through the window's user data, positions or hides the
// window on the registered messages and sends painting to Paint. SetProgress stores the percentage
// that Paint draws.
constexpr wchar_t kFatal[] = L"Fatal error!";

void Report(LPCWSTR text, LPCWSTR caption, UINT icon)
{
    ::MessageBoxW(nullptr, text, caption, MB_OK | icon);
}

// Whether the loader finds a file for the library name in the folder.
bool LibraryFileExists(const CString& folder, LPCWSTR name)
{
    // The name must end in a four-character extension: "Name.dll" is looked for as "libName.so"
    // and then "Name.so".
    CString base(name);
    base = base.Left(base.GetLength() - 4); // without ".dll"
    for (const CString& file : {L"lib" + base + L".so", base + L".so"}) {
        // Folder and file are joined as they are, so the folder must end with a separator.
        if (::GetFileAttributesW(folder + file) != INVALID_FILE_ATTRIBUTES)
            return true;
    }
    return false;
}

} // namespace

CCursorProgressWnd::CCursorProgressWnd(HINSTANCE hInstance, HWND hWatched)
    : m_hInstance(hInstance), m_hWatched(hWatched)
{
    // Registering the same name gives the same number in every process of the session, so the
    // sender needs only the name.
    m_nShowMessage = ::RegisterWindowMessageW(latchkit::kShowMessageName);
    m_nHideMessage = ::RegisterWindowMessageW(latchkit::kHideMessageName);
    if (!RegisterWindowClass()) {
        Report(L"Unable to register mouseprogress class!", kFatal, MB_ICONERROR);
        return;
    }
    // Without WS_VISIBLE the window starts hidden; WS_EX_TOOLWINDOW keeps it off the taskbar.
    m_hWnd = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, kTitle, WS_POPUP, 0, 0,
                               60, 60, nullptr, nullptr, m_hInstance, nullptr);
    if (!m_hWnd) {
        Report(L"Unable to create main mouseprogress window!", kFatal, MB_ICONERROR);
        return;
    }
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Comes after the user data is set, so that messages caused by the hook already find the
    // object.
    LoadHook();
}

CCursorProgressWnd::~CCursorProgressWnd()
{
    // The hook goes first, while its window and the library holding this function still exist; the
    // library is freed last.
    if (m_pfnClear && m_hWnd)
        m_pfnClear(m_hWnd);
    // Clearing the user data sends the messages of the destruction to the default procedure
    // instead of an object being torn down.
    if (m_hWnd) {
        ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
    }
    // Fails while another indicator's window exists, which then keeps the class.
    ::UnregisterClassW(kClassName, m_hInstance);
    if (m_hHookLibrary)
        ::FreeLibrary(m_hHookLibrary);
}

bool CCursorProgressWnd::RegisterWindowClass()
{
    WNDCLASSW wc{};
    wc.style = CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &CCursorProgressWnd::WindowProc;
    wc.hInstance = m_hInstance;
    wc.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kClassName;
    // A second indicator finds the class registered already, which counts as success.
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The hook library comes from the program folder only, by its full path.
void CCursorProgressWnd::LoadHook()
{
    const CString folder = appcore::ProgramFolder();
    if (!LibraryFileExists(folder, kHookLibrary)) {
        Report(L"Can't find Latchkit.dll\n", L"Error", MB_ICONERROR);
        return;
    }
    m_hHookLibrary = ::LoadLibraryW(folder + kHookLibrary);
    if (!m_hHookLibrary) {
        Report(L"Error loading library..", kFatal, MB_ICONERROR);
        return;
    }
    const auto set = reinterpret_cast<latchkit::SetMouseProgressHookProc>(
        ::GetProcAddress(m_hHookLibrary, "setMouseProgressHook"));
    const auto clear = reinterpret_cast<latchkit::ClearMouseProgressHookProc>(
        ::GetProcAddress(m_hHookLibrary, "clearMouseProgressHook"));
    if (!set || !clear || !set(m_hWnd, m_hWatched)) {
        Report(L"Could not set hook, should not happen...", kFatal, MB_ICONERROR);
        return;
    }
    // Kept only once the hook is set, so the destructor never clears one that failed; the library
    // is freed either way.
    m_pfnClear = clear;
}

void CCursorProgressWnd::SetPlacement(Placement placement)
{
    m_placement = placement;
    // With a window, it is hidden while size and region change. The system owns the region after
    // SetWindowRgn, so it is not deleted here.
    if (!m_hWnd)
        return;
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, kIndicatorWidth, kIndicatorHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowRgn(m_hWnd, ::CreateRectRgn(0, 0, kIndicatorWidth, kIndicatorHeight), TRUE);
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
}

void CCursorProgressWnd::SetProgress(int nPercent)
{
    // Values outside the range are cut: 130 becomes 100 and -5 becomes 0. UpdateWindow then paints
    // at once, even if the caller is too busy to fetch messages.
    m_nPercent = std::clamp(nPercent, 0, 100);
    if (!m_hWnd)
        return;
    ::InvalidateRect(m_hWnd, nullptr, m_nPercent == 0);
    ::UpdateWindow(m_hWnd);
}

// The position is taken once per show message; the window does not follow the pointer by itself.
void CCursorProgressWnd::ShowBelowPointer()
{
    POINT pointer{};
    ::GetCursorPos(&pointer);
    const POINT origin = IndicatorOrigin(
        pointer, SIZE{::GetSystemMetrics(SM_CXCURSOR), ::GetSystemMetrics(SM_CYCURSOR)});
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, origin.x, origin.y, kIndicatorWidth, kIndicatorHeight,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// Paints into an off-screen bitmap first, then copies it to the window in one go.
void CCursorProgressWnd::Paint()
{
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HDC memory = ::CreateCompatibleDC(hdc);
    // Made from the window's context, because a new memory context holds a monochrome bitmap and
    // would yield another one.
    HBITMAP bitmap = ::CreateCompatibleBitmap(hdc, client.right, client.bottom);
    // The original bitmap must be selected again before the new one is deleted.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    PaintProgressBar(memory, client, m_nPercent, m_colors);
    ::BitBlt(hdc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CALLBACK CCursorProgressWnd::WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                                LPARAM lParam)
{
    // Null during CreateWindowExW and again once the destructor has cleared it; the default
    // procedure handles those messages.
    auto* self = reinterpret_cast<CCursorProgressWnd*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // Registered numbers are known only at run time, so they cannot be case labels.
    if (message == self->m_nShowMessage) {
        self->ShowBelowPointer();
        return 0;
    }
    if (message == self->m_nHideMessage) {
        ::ShowWindow(hwnd, SW_HIDE);
        return 0;
    }
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased; Paint covers the whole client area, and skipping the
        // erase avoids flicker.
        return 1;
    case WM_PAINT:
        self->Paint();
        return 0;
    default:
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
