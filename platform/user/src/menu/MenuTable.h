// The menu objects behind HMENU handles, for the menu API, popup menus and accelerators.
//
// Thread-safe: one lock guards every menu. Functions taking a Menu& expect it held (MenuLock).
#pragma once

#include "user/DialogHook.h"

#include "win32/menu.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::user {

struct MenuItem {
    UINT type = MFT_STRING; // MFT_* (separator, bitmap, owner-draw, breaks, radio check)
    UINT state = 0;         // MFS_* (checked, grayed, default, hilite)
    UINT id = 0;
    HMENU submenu = nullptr;
    std::wstring text;
    ULONG_PTR data = 0;
    HBITMAP bitmap = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
    UINT defaultItem = static_cast<UINT>(-1); // position
};

std::unique_lock<std::recursive_mutex> MenuLock();
// The menu of a handle (lock held); nullptr with ERROR_INVALID_MENU_HANDLE.
Menu* FindMenu(HMENU menu);
HMENU AddMenu(bool popup);

// An item by position or command (searching submenus for a command); menu receives the menu
// that holds it. nullptr when there is none. Lock held.
MenuItem* FindItem(HMENU menu, UINT item, bool byPosition, HMENU* holder, int* position);

// The menu as the hook records it (lock taken inside).
std::vector<ShownMenuItem> MenuTree(HMENU menu);
// Whether id is a command of the menu or its submenus that the user could choose.
bool IsChoosableCommand(HMENU menu, UINT id);

} // namespace platform::user
