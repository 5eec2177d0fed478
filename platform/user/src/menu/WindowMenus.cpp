// The menu of a top-level window and its system menu.
//
// A top-level window's menu is kept where CreateWindowExW keeps it (the window's id field), so
// a menu given at creation and one set later are the same to GetMenu.
#include "menu/MenuTable.h"

#include "win32/error.h"
#include "win32/winuser.h"

#include <map>

namespace {

// Attaches menus to windows and hands out system menus. A window's own menu lives in its id field,
// while system menus are built on demand and kept in a map from window to menu under a separate
// lock. That lock is taken before the menu lock, because menus are created and destroyed while it
// is held.
std::mutex& SystemMenuLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Access needs SystemMenuLock. The map owns its menus: they are destroyed on revert or once their
// window is gone.
std::map<HWND, HMENU>& SystemMenus()
{
    static std::map<HWND, HMENU>* menus = new std::map<HWND, HMENU>;
    return *menus;
}

// Child windows are excluded because their id field holds a control id, which must not be taken
// for a menu.
bool IsTopLevel(HWND hwnd)
{
    return IsWindow(hwnd) && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD);
}

HMENU StandardSystemMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, SC_RESTORE, L"&Restore");
    AppendMenuW(menu, MF_STRING, SC_MOVE, L"&Move");
    AppendMenuW(menu, MF_STRING, SC_SIZE, L"&Size");
    AppendMenuW(menu, MF_STRING, SC_MINIMIZE, L"Mi&nimize");
    AppendMenuW(menu, MF_STRING, SC_MAXIMIZE, L"Ma&ximize");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, SC_CLOSE, L"&Close\tAlt+F4");
    return menu;
}

} // namespace

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    if (!IsTopLevel(hWnd)) {
        SetLastError(IsWindow(hWnd) ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // IsMenu has already set the last error here. A null handle is allowed and takes the menu off
    // the window.
    if (hMenu && !IsMenu(hMenu))
        return FALSE;
    SetWindowLongPtrW(hWnd, GWLP_ID, reinterpret_cast<LONG_PTR>(hMenu));
    return TRUE;
}

HMENU GetMenu(HWND hWnd)
{
    if (!IsTopLevel(hWnd))
        return nullptr;
    auto menu = reinterpret_cast<HMENU>(GetWindowLongPtrW(hWnd, GWLP_ID));
    // The menu may have been destroyed since it was set, so the stored value is checked before it
    // is returned.
    return IsMenu(menu) ? menu : nullptr;
}

BOOL DrawMenuBar(HWND hWnd)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HMENU GetSystemMenu(HWND hWnd, BOOL bRevert)
{
    if (!IsWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::lock_guard guard(SystemMenuLock());
    auto& menus = SystemMenus();
    // Each call first drops the entries of windows that no longer exist, as nothing here is told
    // when a window dies.
    for (auto it = menus.begin(); it != menus.end();) {
        if (!IsWindow(it->first)) {
            DestroyMenu(it->second);
            it = menus.erase(it);
        } else {
            ++it;
        }
    }
    auto it = menus.find(hWnd);
    // Reverting discards the window's copy with any changes made to it and returns nullptr; the
    // next call without bRevert builds a standard one.
    if (bRevert) {
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return nullptr;
    }
    if (it != menus.end())
        return it->second;
    HMENU menu = StandardSystemMenu();
    menus[hWnd] = menu;
    return menu;
}
