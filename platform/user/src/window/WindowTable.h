// The process-wide window table: window handles, classes, the top-level Z order, and the
// geometry helpers every part of the layer shares.
//
// Thread-safe: one recursive lock guards every table record (WindowTable::Lock). Functions named
// ...Locked expect it held. No window procedure or Qt call that can block runs under it.
#pragma once

#include "window/WindowObject.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::user {

using TableLock = std::unique_lock<std::recursive_mutex>;

// Local window handles are even values from kFirstWindowHandle up; handles of windows of other
// processes are kRemoteHandleBase and up, so the two never collide.
constexpr uint32_t kFirstWindowHandle = 0x00020002;
constexpr uint32_t kRemoteHandleBase = 0x80000000;
// The desktop's pseudo window.
constexpr uint32_t kDesktopHandle = 0x00010010;

inline uint32_t HandleValue(HWND hwnd)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
}
inline HWND HandleFromValue(uint32_t value)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}
inline bool IsRemoteHandle(HWND hwnd)
{
    return HandleValue(hwnd) >= kRemoteHandleBase &&
           reinterpret_cast<uintptr_t>(hwnd) <= 0xFFFFFFFFu;
}
inline bool IsDesktopHandle(HWND hwnd)
{
    return HandleValue(hwnd) == kDesktopHandle &&
           reinterpret_cast<uintptr_t>(hwnd) == kDesktopHandle;
}

class WindowTable {
public:
    static WindowTable& Instance();

    TableLock Lock() { return TableLock(m_lock); }

    // Enters the window under a new handle (also stored in window->hwnd); nullptr when the value
    // space is used up.
    HWND Insert(const std::shared_ptr<WindowObject>& window);
    // The window of a live or dying handle; nullptr for any other value.
    std::shared_ptr<WindowObject> Find(HWND hwnd);
    void Erase(HWND hwnd);
    // Top-level windows in Z order, topmost first.
    std::vector<HWND>& TopLevels() { return m_topLevels; }
    std::vector<std::shared_ptr<WindowObject>> Snapshot();

    std::shared_ptr<WindowClass> FindClass(LPCWSTR name);
    bool AddClass(const std::shared_ptr<WindowClass>& cls);
    bool RemoveClass(const std::shared_ptr<WindowClass>& cls);

private:
    WindowTable() = default;
    std::recursive_mutex m_lock;
    std::map<uint32_t, std::shared_ptr<WindowObject>> m_windows;
    std::vector<HWND> m_topLevels;
    std::vector<std::shared_ptr<WindowClass>> m_classes;
    uint32_t m_nextHandle = kFirstWindowHandle;
    ATOM m_nextAtom = 0xC000;
};

// The window of a handle, or nullptr with ERROR_INVALID_WINDOW_HANDLE as last error. Dead
// windows are not found.
std::shared_ptr<WindowObject> LookupWindow(HWND hwnd);

// Frame parts of a style: the whole non-client inset, and the part of it the window manager draws
// for a decorated top-level window (caption and sizing frame).
struct FrameInsets {
    RECT total{};
    RECT managed{};
};
FrameInsets NonClientInsets(DWORD style, DWORD exStyle, bool topLevel);
// A decorated top-level window gets a frame from the window manager.
bool IsDecoratedTopLevel(DWORD style, bool topLevel);

// Geometry of a window, with the table lock held.
RECT ScreenRectLocked(const WindowObject& window);
POINT ClientOriginLocked(const WindowObject& window); // screen coordinates
SIZE ClientSizeLocked(const WindowObject& window);
RECT ClientRectInWindowLocked(const WindowObject& window); // client area, window coordinates
bool IsVisibleLocked(const WindowObject& window);          // it and its ancestors
std::vector<HWND>* SiblingListLocked(const WindowObject& window);
bool IsAncestorLocked(HWND ancestor, HWND hwnd);

// Case-insensitive comparison of class names and titles (ASCII and Latin letters).
bool EqualNoCase(const std::wstring& a, const std::wstring& b);
// A class name or MAKEINTATOM value as text ("#49153" for an atom).
std::wstring ClassNameText(LPCWSTR name);

} // namespace platform::user
