// Accelerator tables and TranslateAcceleratorW.
#include "menu/MenuTable.h"

#include "win32/error.h"
#include "win32/winuser.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr uintptr_t kFirstTable = 0x00090002;

struct AccelStore {
    std::mutex lock;
    std::map<uintptr_t, std::vector<ACCEL>> tables;
    uintptr_t next = kFirstTable;
};

AccelStore& Store()
{
    // Never deleted, so the tables stay usable while other static objects are destroyed at exit.
    static AccelStore* store = new AccelStore;
    return *store;
}

HACCEL AddTable(std::vector<ACCEL> entries)
{
    auto& store = Store();
    std::lock_guard guard(store.lock);
    uintptr_t value = store.next;
    // Handles are counter values, not pointers: 0x00090002, then 0x00090004. Destroying a table
    // does not give its value back, so a stale handle does not find a newer table.
    store.next += 2;
    store.tables[value] = std::move(entries);
    return reinterpret_cast<HACCEL>(value);
}

bool TableOf(HACCEL table, std::vector<ACCEL>* entries)
{
    auto& store = Store();
    std::lock_guard guard(store.lock);
    auto it = store.tables.find(reinterpret_cast<uintptr_t>(table));
    if (it == store.tables.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    *entries = it->second;
    return true;
}

bool Down(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

bool Matches(const ACCEL& entry, const MSG& msg)
{
    bool keyMessage = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    bool system = msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR;
    // Bit 29 of lParam is the context code, set when Alt was held as the key was pressed. Only the
    // system messages consult it; the others rely on the key state alone.
    bool alt = system ? (msg.lParam & (1 << 29)) != 0 || Down(VK_MENU) : Down(VK_MENU);
    if (entry.fVirt & FVIRTKEY) {
        if (!keyMessage || entry.key != msg.wParam)
            return false;
        // Modifiers must match exactly, both ways: an entry for Ctrl+S does not fire on
        // Ctrl+Shift+S, nor on S alone.
        return ((entry.fVirt & FSHIFT) != 0) == Down(VK_SHIFT) &&
               ((entry.fVirt & FCONTROL) != 0) == Down(VK_CONTROL) &&
               ((entry.fVirt & FALT) != 0) == alt;
    }
    // An entry without FVIRTKEY compares a character, so it needs WM_CHAR or WM_SYSCHAR. Shift and
    // Ctrl are not compared, as they have already shaped the character; only Alt is.
    if (keyMessage || entry.key != msg.wParam)
        return false;
    return ((entry.fVirt & FALT) != 0) == alt;
}

bool HoldsItem(HMENU menu, WORD command)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // For an item that opens a popup the id is 0xFFFFFFFF, which no 16-bit command can equal.
        if (GetMenuItemID(menu, i) == command)
            return true;
    }
    return false;
}

// The popup of menu (at any depth) that holds the command as its own item, and the popup's
// position in its parent.
HMENU PopupHolding(HMENU menu, WORD command, UINT* position)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub)
            continue;
        // A popup's own items are tried before its nested popups. The position is set only on a
        // match and counts within the direct parent, not from the menu bar.
        if (HoldsItem(sub, command)) {
            *position = static_cast<UINT>(i);
            return sub;
        }
        if (HMENU deeper = PopupHolding(sub, command, position))
            return deeper;
    }
    return nullptr;
}

// A command that is an item of the window's menu is sent only while it is enabled there. The
// window brings the item up to date as when the user opens its popup: WM_INITMENU for the menu,
// then WM_INITMENUPOPUP for the popup that holds the item.
bool EnabledInMenu(HWND hwnd, WORD command)
{
    HMENU menu = GetMenu(hwnd);
    if (!menu)
        return true;
    UINT state = GetMenuState(menu, command, MF_BYCOMMAND);
    // The menu does not know the command, so it cannot disable it, and no init messages are sent.
    if (state == static_cast<UINT>(-1))
        return true;
    SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    UINT position = 0;
    // A command directly on the menu bar has no popup, so it gets WM_INITMENU alone.
    if (HMENU popup = PopupHolding(menu, command, &position))
        SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
                     MAKELPARAM(position, FALSE));
    // Read again, because the handlers of the two messages may have enabled or grayed the item. If
    // they removed it, the state is all ones and the command counts as disabled.
    state = GetMenuState(menu, command, MF_BYCOMMAND);
    return !(state & (MF_GRAYED | MF_DISABLED));
}

} // namespace

HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName)
{
    platform::user::AcceleratorTable table;
    if (!platform::user::LoadAcceleratorTable(hInstance, lpTableName, &table))
        return nullptr;
    std::vector<ACCEL> entries;
    for (const auto& entry : table.entries)
        entries.push_back(ACCEL{entry.fVirt, entry.key, entry.cmd});
    return AddTable(std::move(entries));
}

HACCEL CreateAcceleratorTableW(LPACCEL paccel, int cAccel)
{
    if (!paccel || cAccel <= 0 || cAccel > 0x10000) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return AddTable(std::vector<ACCEL>(paccel, paccel + cAccel));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    auto& store = Store();
    std::lock_guard guard(store.lock);
    return store.tables.erase(reinterpret_cast<uintptr_t>(hAccel)) ? TRUE : FALSE;
}

int CopyAcceleratorTableW(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    std::vector<ACCEL> entries;
    if (!TableOf(hAccelSrc, &entries))
        return 0;
    // A null destination asks for the number of entries, so a caller can size its buffer first.
    if (!lpAccelDst)
        return static_cast<int>(entries.size());
    int count = std::min(cAccelEntries, static_cast<int>(entries.size()));
    for (int i = 0; i < count; ++i)
        lpAccelDst[i] = entries[static_cast<size_t>(i)];
    return count;
}

int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!lpMsg || !IsWindow(hWnd))
        return 0;
    UINT message = lpMsg->message;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN && message != WM_CHAR &&
        message != WM_SYSCHAR)
        return 0;
    std::vector<ACCEL> entries;
    if (!TableOf(hAccTable, &entries))
        return 0;
    for (const ACCEL& entry : entries) {
        // The first matching entry decides; later ones for the same key are not tried.
        if (!Matches(entry, *lpMsg))
            continue;
        // The 1 in the high word marks the command as coming from an accelerator: command 100
        // arrives as wParam 0x00010064.
        if (EnabledInMenu(hWnd, entry.cmd))
            SendMessageW(hWnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
        // A disabled command still counts as translated, so the caller does not pass the keystroke
        // on as ordinary input.
        return 1;
    }
    return 0;
}
