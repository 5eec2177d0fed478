// Menus and their items: creation, destruction, the item calls and menus from resources.
#include "menu/MenuTable.h"

#include "controls/Control.h"

#include "win32/error.h"
#include "win32/winuser.h"

#include <map>

namespace platform::user {

namespace {

// Keeps the process's menus in one table that maps handle values to heap-allocated menu objects,
// and implements the menu calls on top of it. Most calls follow one path: take the menu lock,
// resolve the handle, find the item by position or by command, then read or change it in place.
// Submenus are linked by handle, not by pointer, so each step down is a fresh table lookup and a
// destroyed submenu is simply not found. Item and menu pointers hold only while the lock is held
// and the item list is not changed. Menus from resources are built through the same public calls a
// program would use.
constexpr uintptr_t kFirstMenu = 0x00080002;

// The mutex is recursive because locked calls nest, for example AppendMenuW holds it while Place
// takes it again. The map holds unique_ptrs, so a Menu* keeps its address while other menus are
// added or erased.
struct MenuStore {
    std::recursive_mutex lock;
    std::map<uintptr_t, std::unique_ptr<Menu>> menus;
    uintptr_t next = kFirstMenu;
};

// Created on first use and never deleted, so menu calls made while the process shuts down still
// find the table and its lock.
MenuStore& Store()
{
    static MenuStore* store = new MenuStore;
    return *store;
}

// Destroys a menu and, recursively, the menus its items open; the caller holds the lock. An
// unknown handle is ignored without an error.
void DestroyLocked(HMENU menu)
{
    auto& store = Store();
    auto it = store.menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == store.menus.end())
        return;
    // The menu leaves the table before its submenus are visited, so a menu reached again through
    // its own submenus is not found and the recursion ends.
    std::unique_ptr<Menu> owned = std::move(it->second);
    store.menus.erase(it);
    for (const MenuItem& item : owned->items) {
        if (item.submenu)
            DestroyLocked(item.submenu);
    }
}

// The item's flags in the MF_* form of GetMenuState.
UINT StateFlags(const MenuItem& item)
{
    // The MFS_* and MF_* bits share their values, so they are copied without translation. The
    // radio-check type bit is not part of the mask.
    UINT flags = (item.state & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT)) |
                 (item.type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBREAK |
                               MFT_MENUBARBREAK | MFT_RIGHTJUSTIFY));
    if (item.submenu)
        flags |= MF_POPUP;
    return flags;
}

// Fills an item from the MF_* flags of AppendMenu / InsertMenu / ModifyMenu.
bool ItemFromFlags(UINT flags, UINT_PTR idOrMenu, LPCWSTR content, MenuItem* item)
{
    *item = MenuItem{};
    // A popup item must name a live menu, otherwise the call fails. Its id stays 0, as the handle
    // takes the place of the command.
    if (flags & MF_POPUP) {
        auto submenu = reinterpret_cast<HMENU>(idOrMenu);
        if (!FindMenu(submenu))
            return false;
        item->submenu = submenu;
    } else {
        item->id = static_cast<UINT>(idOrMenu);
    }
    // One kind is picked in the order separator, owner-draw, bitmap, text. The same content
    // argument is therefore read as caller data, as a bitmap handle or as a string, depending on
    // the flags.
    if (flags & MF_SEPARATOR) {
        item->type = MFT_SEPARATOR;
    } else if (flags & MF_OWNERDRAW) {
        item->type = MFT_OWNERDRAW;
        item->data = reinterpret_cast<ULONG_PTR>(content);
    } else if (flags & MF_BITMAP) {
        item->type = MFT_BITMAP;
        item->bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(content));
    } else {
        // A null or integer-valued pointer is not a string to read and gives an empty text.
        item->text = IS_INTRESOURCE(content) ? std::wstring() : TextIn(content);
    }
    item->type |= flags & (MF_MENUBREAK | MF_MENUBARBREAK | MF_RIGHTJUSTIFY);
    item->state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
    return true;
}

// Inserts a copy of the item, either at a position or in front of the item with a given command.
// Inserting can move the list's storage, so item pointers found earlier must not be used
// afterwards.
bool Place(HMENU menu, UINT position, UINT flags, const MenuItem& item)
{
    auto lock = MenuLock();
    Menu* target = FindMenu(menu);
    if (!target)
        return false;
    size_t index = target->items.size();
    // Position -1 or one past the end appends: with 3 items, 1 inserts before the second item,
    // while 3 and 7 both add at the end.
    if (flags & MF_BYPOSITION) {
        if (position != static_cast<UINT>(-1) && position < target->items.size())
            index = position;
    } else {
        // The command may sit in a submenu, in which case the new item goes into that submenu. If
        // it is not found, the item is appended to the menu that was passed in.
        HMENU holder = nullptr;
        int at = -1;
        if (FindItem(menu, position, false, &holder, &at)) {
            target = FindMenu(holder);
            index = static_cast<size_t>(at);
        }
    }
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), item);
    return true;
}

// Appends the template's entries in order, recursing for popups. The masked kMenuItem bits are
// passed on unchanged as MF_* flags.
void AppendTemplate(HMENU menu, const std::vector<MenuItemTemplate>& items)
{
    for (const MenuItemTemplate& entry : items) {
        UINT state = entry.flags & (kMenuItemGrayed | kMenuItemDisabled | kMenuItemChecked |
                                    kMenuItemBreak | kMenuItemBarBreak | kMenuItemHelp);
        if (entry.IsSeparator()) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        } else if (entry.IsPopup()) {
            // The submenu has to exist before the item that refers to it, because ItemFromFlags
            // rejects a handle without a menu.
            HMENU popup = CreatePopupMenu();
            AppendTemplate(popup, entry.items);
            AppendMenuW(menu, MF_POPUP | MF_STRING | state, reinterpret_cast<UINT_PTR>(popup),
                        entry.text.c_str());
        } else {
            AppendMenuW(menu, MF_STRING | state, entry.id, entry.text.c_str());
        }
    }
}

// Copies a menu into plain records, one per item and in item order, so an index in the result is
// also the item's position. Fill relies on this when it asks GetSubMenu for the same index.
void TreeOf(HMENU menu, std::vector<ShownMenuItem>* out, int depth)
{
    Menu* data = FindMenu(menu);
    // The depth limit ends the walk for menus that contain themselves; a submenu that no longer
    // exists gives an empty list.
    if (!data || depth > 16)
        return;
    for (const MenuItem& item : data->items) {
        ShownMenuItem shown;
        shown.id = item.submenu ? 0 : item.id;
        shown.flags = StateFlags(item) & (MF_CHECKED | MF_GRAYED | MF_POPUP | MF_SEPARATOR);
        shown.text = item.text;
        if (item.submenu)
            TreeOf(item.submenu, &shown.items, depth + 1);
        out->push_back(std::move(shown));
    }
}

} // namespace

// The lock is released when the returned object goes out of scope, so the caller must keep it in a
// named variable for as long as it uses menu pointers.
std::unique_lock<std::recursive_mutex> MenuLock()
{
    return std::unique_lock<std::recursive_mutex>(Store().lock);
}

// A null handle fails like any unknown one, since handle values start at kFirstMenu. The pointer
// stays valid until the menu is destroyed, which the held lock prevents other threads from doing.
Menu* FindMenu(HMENU menu)
{
    auto& store = Store();
    auto it = store.menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == store.menus.end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return it->second.get();
}

// Handles count up in steps of 2 (0x80002, 0x80004, ...) and are not reused, so a stale handle
// does not come to mean a newer menu.
HMENU AddMenu(bool popup)
{
    auto lock = MenuLock();
    auto& store = Store();
    uintptr_t value = store.next;
    store.next += 2;
    auto menu = std::make_unique<Menu>();
    menu->popup = popup;
    store.menus[value] = std::move(menu);
    return reinterpret_cast<HMENU>(value);
}

// By position only the given menu is looked at. By command the search goes depth first in item
// order and the first match wins, so a duplicate id further on is not reached. On failure holder
// and position keep their old values.
MenuItem* FindItem(HMENU menu, UINT item, bool byPosition, HMENU* holder, int* position)
{
    Menu* data = FindMenu(menu);
    if (!data)
        return nullptr;
    if (byPosition) {
        if (item >= data->items.size())
            return nullptr;
        *holder = menu;
        *position = static_cast<int>(item);
        return &data->items[item];
    }
    for (size_t i = 0; i < data->items.size(); ++i) {
        MenuItem& entry = data->items[i];
        // A popup has no command of its own, so it is matched by its submenu handle instead.
        // Separators never match, which keeps their id of 0 from answering a search for command 0.
        bool popupMatch = entry.submenu && reinterpret_cast<uintptr_t>(entry.submenu) == item;
        if ((!entry.submenu && !(entry.type & MFT_SEPARATOR) && entry.id == item) || popupMatch) {
            *holder = menu;
            *position = static_cast<int>(i);
            return &entry;
        }
        // The recursive call fills holder with the submenu that really contains the item; callers
        // that erase or insert must use it rather than the menu they started from.
        if (entry.submenu) {
            if (MenuItem* inner = FindItem(entry.submenu, item, false, holder, position))
                return inner;
        }
    }
    return nullptr;
}

// Returns a copy that can be used without the lock. An unknown handle gives an empty tree.
std::vector<ShownMenuItem> MenuTree(HMENU menu)
{
    auto lock = MenuLock();
    std::vector<ShownMenuItem> tree;
    TreeOf(menu, &tree, 0);
    return tree;
}

bool IsChoosableCommand(HMENU menu, UINT id)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* item = FindItem(menu, id, false, &holder, &position);
    // The submenu test is needed because FindItem also matches a popup by its handle value.
    // MFS_GRAYED covers both the grayed and the disabled bit, so either one rules the item out.
    return item && !item->submenu && !(item->type & MFT_SEPARATOR) && !(item->state & MFS_GRAYED);
}

} // namespace platform::user

using namespace platform::user;

HMENU CreateMenu()
{
    return AddMenu(false);
}

HMENU CreatePopupMenu()
{
    return AddMenu(true);
}

// The handle is checked first so that an unknown one fails with the last error set; DestroyLocked
// would pass over it silently. Submenus are destroyed along with the menu.
BOOL DestroyMenu(HMENU hMenu)
{
    auto lock = MenuLock();
    if (!FindMenu(hMenu))
        return FALSE;
    DestroyLocked(hMenu);
    return TRUE;
}

// Through FindMenu a negative answer also sets ERROR_INVALID_MENU_HANDLE, which SetMenu depends on
// for its own failure.
BOOL IsMenu(HMENU hMenu)
{
    auto lock = MenuLock();
    return FindMenu(hMenu) ? TRUE : FALSE;
}

// The template is read completely before a menu is created, so a failed load leaves nothing
// behind. The caller owns the returned menu and, through it, the submenus.
HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName)
{
    MenuTemplate menuTemplate;
    if (!LoadMenuTemplate(hInstance, lpMenuName, &menuTemplate))
        return nullptr;
    HMENU menu = CreateMenu();
    AppendTemplate(menu, menuTemplate.items);
    return menu;
}

// Returns nullptr for a position out of range and also for an item that opens no submenu;
// PrepareSubmenus uses this to skip plain items.
HMENU GetSubMenu(HMENU hMenu, int nPos)
{
    auto lock = MenuLock();
    Menu* menu = FindMenu(hMenu);
    if (!menu || nPos < 0 || nPos >= static_cast<int>(menu->items.size()))
        return nullptr;
    return menu->items[static_cast<size_t>(nPos)].submenu;
}

int GetMenuItemCount(HMENU hMenu)
{
    auto lock = MenuLock();
    Menu* menu = FindMenu(hMenu);
    return menu ? static_cast<int>(menu->items.size()) : -1;
}

// A popup gives -1, the same as a bad position, while a separator gives 0, so 0 does not prove
// that a command was found.
UINT GetMenuItemID(HMENU hMenu, int nPos)
{
    auto lock = MenuLock();
    Menu* menu = FindMenu(hMenu);
    if (!menu || nPos < 0 || nPos >= static_cast<int>(menu->items.size()))
        return static_cast<UINT>(-1);
    const MenuItem& item = menu->items[static_cast<size_t>(nPos)];
    if (item.submenu)
        return static_cast<UINT>(-1);
    return (item.type & MFT_SEPARATOR) ? 0 : item.id;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* item = FindItem(hMenu, uId, (uFlags & MF_BYPOSITION) != 0, &holder, &position);
    if (!item)
        return static_cast<UINT>(-1);
    UINT flags = StateFlags(*item);
    if (item->submenu) {
        Menu* sub = FindMenu(item->submenu);
        // For a popup the second byte holds the number of items in the submenu: a checked popup
        // with 3 items gives 0x8 | 0x10 | 0x300 = 0x318. The count is cut to 8 bits.
        flags |= (sub ? static_cast<UINT>(sub->items.size()) & 0xFF : 0) << 8;
    }
    return flags;
}

// A null buffer asks for the text length without the terminator. When the item is missing, a
// usable buffer is set to the empty string.
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* item = FindItem(hMenu, uIDItem, (flags & MF_BYPOSITION) != 0, &holder, &position);
    if (!item) {
        if (lpString && cchMax > 0)
            lpString[0] = 0;
        return 0;
    }
    if (!lpString)
        return static_cast<int>(item->text.size());
    return CopyTextOut(item->text, lpString, cchMax);
}

// The lock spans both steps, so a submenu checked by ItemFromFlags cannot be destroyed by another
// thread before the item is in place.
BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    auto lock = MenuLock();
    MenuItem item;
    if (!ItemFromFlags(uFlags, uIDNewItem, lpNewItem, &item))
        return FALSE;
    return Place(hMenu, static_cast<UINT>(-1), MF_BYPOSITION, item) ? TRUE : FALSE;
}

// The same flags word describes the new item and tells whether uPosition is a position or a
// command.
BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    auto lock = MenuLock();
    MenuItem item;
    if (!ItemFromFlags(uFlags, uIDNewItem, lpNewItem, &item))
        return FALSE;
    return Place(hMenu, uPosition, uFlags, item) ? TRUE : FALSE;
}

// Replaces the whole item, state included. The new item is built before the old one is touched, so
// a failed call changes nothing.
BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* target = FindItem(hMnu, uPosition, (uFlags & MF_BYPOSITION) != 0, &holder, &position);
    MenuItem item;
    if (!target || !ItemFromFlags(uFlags, uIDNewItem, lpNewItem, &item))
        return FALSE;
    // The replaced submenu is destroyed with its item unless the caller passes the same handle
    // again, for example to change only the popup's text.
    if (target->submenu && target->submenu != item.submenu)
        DestroyLocked(target->submenu);
    *target = item;
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* item = FindItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, &holder, &position);
    if (!item)
        return FALSE;
    // The submenu handle is copied first because erasing the item invalidates the pointer to it.
    HMENU submenu = item->submenu;
    Menu* menu = FindMenu(holder);
    menu->items.erase(menu->items.begin() + position);
    if (submenu)
        DestroyLocked(submenu);
    return TRUE;
}

// Unlike DeleteMenu this leaves a submenu alive; the caller still has its handle to reuse or
// destroy.
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    if (!FindItem(hMenu, uPosition, (uFlags & MF_BYPOSITION) != 0, &holder, &position))
        return FALSE;
    Menu* menu = FindMenu(holder);
    menu->items.erase(menu->items.begin() + position);
    return TRUE;
}

// Returns the old check bit (MF_CHECKED or 0), or -1 when there is no such item. The other state
// bits stay as they are.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* item =
        FindItem(hMenu, uIDCheckItem, (uCheck & MF_BYPOSITION) != 0, &holder, &position);
    if (!item)
        return static_cast<DWORD>(-1);
    DWORD previous = item->state & MF_CHECKED;
    item->state = (item->state & ~MFS_CHECKED) | (uCheck & MF_CHECKED);
    return previous;
}

BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable)
{
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* item =
        FindItem(hMenu, uIDEnableItem, (uEnable & MF_BYPOSITION) != 0, &holder, &position);
    if (!item)
        return -1;
    // The old grayed and disabled bits are returned together and both cleared before the requested
    // ones are set. An item in state 3 given MF_GRAYED returns 3 and is left with 1; MF_ENABLED
    // leaves neither.
    BOOL previous = static_cast<BOOL>(item->state & MFS_GRAYED);
    item->state &= ~MFS_GRAYED;
    if (uEnable & (MF_GRAYED | MF_DISABLED))
        item->state |= uEnable & (MF_GRAYED | MF_DISABLED);
    return previous;
}

// Checks one item of a group and unchecks the rest of the range. With first 10, last 12 and check
// 11, items 10 and 12 lose their mark and 11 gets a radio mark. The result is TRUE only if the
// item to check was found within the range.
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags)
{
    auto lock = MenuLock();
    bool byPosition = (flags & MF_BYPOSITION) != 0;
    bool found = false;
    if (byPosition) {
        Menu* menu = FindMenu(hmenu);
        if (!menu)
            return FALSE;
        for (UINT i = first; i <= last && i < menu->items.size(); ++i) {
            MenuItem& item = menu->items[i];
            if (i == check) {
                item.state |= MFS_CHECKED;
                item.type |= MFT_RADIOCHECK;
                found = true;
            } else {
                item.state &= ~MFS_CHECKED;
            }
        }
        return found ? TRUE : FALSE;
    }
    for (UINT id = first; id <= last; ++id) {
        HMENU holder = nullptr;
        int position = -1;
        MenuItem* item = FindItem(hmenu, id, false, &holder, &position);
        if (!item)
            continue;
        if (id == check) {
            item->state |= MFS_CHECKED;
            item->type |= MFT_RADIOCHECK;
            found = true;
        } else {
            item->state &= ~MFS_CHECKED;
        }
        if (id == last)
            break;
    }
    return found ? TRUE : FALSE;
}

BOOL GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii)
{
    if (!lpmii)
        return FALSE;
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* entry = FindItem(hmenu, item, fByPosition != 0, &holder, &position);
    if (!entry)
        return FALSE;
    // The mask chooses which fields are written; the others keep what the caller had in them.
    UINT mask = lpmii->fMask;
    if (mask & (MIIM_TYPE | MIIM_FTYPE))
        lpmii->fType = entry->type;
    if (mask & MIIM_STATE)
        lpmii->fState = entry->state;
    if (mask & MIIM_ID)
        lpmii->wID = entry->id;
    if (mask & MIIM_SUBMENU)
        lpmii->hSubMenu = entry->submenu;
    if (mask & MIIM_DATA)
        lpmii->dwItemData = entry->data;
    if (mask & MIIM_BITMAP)
        lpmii->hbmpItem = entry->bitmap;
    // Text is given only for string items, because the other kinds have no text to return.
    if ((mask & (MIIM_STRING | MIIM_TYPE)) &&
        !(entry->type & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW))) {
        // Without a buffer cch receives the text length, not counting the terminator, so a caller
        // can ask first and then pass a buffer one character larger.
        if (!lpmii->dwTypeData || lpmii->cch == 0) {
            lpmii->cch = static_cast<UINT>(entry->text.size());
        } else {
            lpmii->cch = static_cast<UINT>(
                CopyTextOut(entry->text, lpmii->dwTypeData, static_cast<int>(lpmii->cch)));
        }
    }
    return TRUE;
}

namespace {

// Copies the fields selected by the mask into an item and leaves the rest alone. SetMenuItemInfoW
// applies it to a live item, InsertMenuItemW to a fresh one, where unselected fields keep their
// defaults. The caller holds the lock.
void ApplyInfo(MenuItem* entry, const MENUITEMINFOW& info)
{
    UINT mask = info.fMask;
    // MIIM_TYPE carries type and text together, while MIIM_FTYPE and MIIM_STRING below set them
    // separately.
    if (mask & MIIM_TYPE) {
        entry->type = info.fType;
        if (!(info.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW)))
            entry->text = TextIn(info.dwTypeData);
    }
    if (mask & MIIM_FTYPE)
        entry->type = (entry->type & MFT_STRING) | info.fType;
    if (mask & MIIM_STRING)
        entry->text = TextIn(info.dwTypeData);
    if (mask & MIIM_STATE)
        entry->state = info.fState;
    if (mask & MIIM_ID)
        entry->id = info.wID;
    // A handle without a menu is stored as no submenu. A submenu replaced here is not destroyed,
    // unlike in ModifyMenuW.
    if (mask & MIIM_SUBMENU)
        entry->submenu = FindMenu(info.hSubMenu) ? info.hSubMenu : nullptr;
    if (mask & MIIM_DATA)
        entry->data = info.dwItemData;
    if (mask & MIIM_BITMAP)
        entry->bitmap = info.hbmpItem;
}

} // namespace

BOOL SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii)
{
    if (!lpmii)
        return FALSE;
    auto lock = MenuLock();
    HMENU holder = nullptr;
    int position = -1;
    MenuItem* entry = FindItem(hmenu, item, fByPositon != 0, &holder, &position);
    if (!entry)
        return FALSE;
    ApplyInfo(entry, *lpmii);
    return TRUE;
}

BOOL InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi)
{
    if (!lpmi)
        return FALSE;
    auto lock = MenuLock();
    MenuItem entry;
    ApplyInfo(&entry, *lpmi);
    return Place(hmenu, item, fByPosition ? MF_BYPOSITION : MF_BYCOMMAND, entry) ? TRUE : FALSE;
}

// Searches this menu's own items, not its submenus. The position is stored even when the item was
// named by command.
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos)
{
    auto lock = MenuLock();
    Menu* menu = FindMenu(hMenu);
    if (!menu)
        return FALSE;
    // The old mark is cleared first so that at most one item carries MFS_DEFAULT.
    for (MenuItem& entry : menu->items)
        entry.state &= ~MFS_DEFAULT;
    if (uItem == static_cast<UINT>(-1)) {
        menu->defaultItem = uItem;
        return TRUE;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& entry = menu->items[i];
        if (fByPos ? i == uItem : (!entry.submenu && entry.id == uItem)) {
            entry.state |= MFS_DEFAULT;
            menu->defaultItem = static_cast<UINT>(i);
            return TRUE;
        }
    }
    return FALSE;
}

UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT /*gmdiFlags*/)
{
    auto lock = MenuLock();
    Menu* menu = FindMenu(hMenu);
    // The stored position is -1 when no default is set, which as an unsigned value exceeds any
    // size, so one comparison covers both that case and a position past the end.
    if (!menu || menu->defaultItem >= menu->items.size())
        return static_cast<UINT>(-1);
    return fByPos ? menu->defaultItem : menu->items[menu->defaultItem].id;
}
