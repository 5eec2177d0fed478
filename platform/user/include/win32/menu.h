// Menus: menu objects built in code or from menu resources, their items and states, popup
// menus tracked with TrackPopupMenu, the menu of a window, and accelerator tables.
//
// A menu is a list of items; an item is a command (an id and a text, which keeps its '&'
// mnemonic and its "\t" accelerator text), a separator or a popup (a submenu). Menu handles are
// never reused in a process. Menus may be used from any thread (thread-safe).
//
// TrackPopupMenu sends WM_INITMENUPOPUP for the menu and its submenus to the owner before it
// shows them, so that the owner can check and gray items; the chosen command then goes to the
// owner as a posted WM_COMMAND (MAKEWPARAM(id, 0), lParam 0), or is returned with
// TPM_RETURNCMD. Before the menu is shown to the user it goes through the dialog hook
// (user/DialogHook.h), which lets tests choose a command.
#pragma once

#include "win32/message.h"
#include "win32/window.h"

typedef struct HACCEL__* HACCEL;
typedef struct HBITMAP__* HBITMAP;

#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L

#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY

#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT

#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100

typedef struct tagMENUITEMINFOW {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPWSTR dwTypeData;
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOW, *LPMENUITEMINFOW;
typedef const MENUITEMINFOW* LPCMENUITEMINFOW;

// Menu objects. DestroyMenu destroys the submenus too. A menu given to a window with SetMenu
// is destroyed with the window.
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// A menu built from the module's menu resource (a bar whose items are popups, for a context
// menu usually one popup); NULL with the resource errors of win32/resource.h.
HMENU LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName);
HMENU GetSubMenu(HMENU hMenu, int nPos);
int GetMenuItemCount(HMENU hMenu); // -1 for an invalid menu
// The command id at a position; -1 for a popup, 0 for a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos);
// The MF_* state flags of an item (for a popup the item count in the high byte); -1 when the
// item does not exist. uFlags MF_BYCOMMAND searches submenus too, as every by-command call.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
int GetMenuStringW(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags);
// lpNewItem is the text for MF_STRING; uIDNewItem is the submenu handle for MF_POPUP.
BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL InsertMenuW(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
BOOL ModifyMenuW(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem);
// DeleteMenu destroys a popup item's submenu; RemoveMenu keeps it.
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// Return the previous state (MF_CHECKED / MF_GRAYED | MF_DISABLED), -1 when there is no item.
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
BOOL CheckMenuRadioItem(HMENU hmenu, UINT first, UINT last, UINT check, UINT flags);
BOOL GetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii);
BOOL SetMenuItemInfoW(HMENU hmenu, UINT item, BOOL fByPositon, LPCMENUITEMINFOW lpmii);
BOOL InsertMenuItemW(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi);
BOOL SetMenuDefaultItem(HMENU hMenu, UINT uItem, UINT fByPos);
UINT GetMenuDefaultItem(HMENU hMenu, UINT fByPos, UINT gmdiFlags);

// The menu of a top-level window. The window layer keeps it with the window; the menu bar
// itself is drawn by the frame that shows it (the class library's frame windows).
BOOL SetMenu(HWND hWnd, HMENU hMenu);
HMENU GetMenu(HWND hWnd);
BOOL DrawMenuBar(HWND hWnd);
// The window's system menu (restore, move, size, minimise, maximise, close), made on first use;
// bRevert TRUE restores the standard one.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);

// Popup menus.
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L

typedef struct tagTPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

// Shows hMenu at (x, y) in screen coordinates and returns once the user chose an item or
// dismissed the menu: with TPM_RETURNCMD the chosen command id (0 for none), else TRUE
// when a command was chosen. Runs a nested loop on the calling thread, which must own hWnd.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd,
                    const RECT* prcRect);
BOOL TrackPopupMenuEx(HMENU hMenu, UINT uFlags, int x, int y, HWND hwnd, LPTPMPARAMS lptpm);
// Closes the popup menu the calling thread tracks.
BOOL EndMenu();

// Accelerators.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

typedef struct tagACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

HACCEL LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName);
HACCEL CreateAcceleratorTableW(LPACCEL paccel, int cAccel);
BOOL DestroyAcceleratorTable(HACCEL hAccel);
// Copies at most cAccelEntries entries; with lpAccelDst NULL returns the count.
int CopyAcceleratorTableW(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries);
// A WM_KEYDOWN / WM_SYSKEYDOWN (FVIRTKEY entries, with the Shift, Ctrl and Alt state of the
// message) or WM_CHAR / WM_SYSCHAR (character entries) that matches an entry becomes
// WM_COMMAND (MAKEWPARAM(cmd, 1), 0) sent to hWnd, unless the command is a disabled or grayed
// item of hWnd's menu; returns TRUE for every matched message, which the caller must then not
// dispatch.
int TranslateAcceleratorW(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

// The generic names; functions rather than macros, since the class library's CMenu and frame
// windows have members of the same names.
#ifndef WIN32_TCHAR_IS_CHAR
typedef MENUITEMINFOW MENUITEMINFO;
typedef LPMENUITEMINFOW LPMENUITEMINFO;
typedef LPCMENUITEMINFOW LPCMENUITEMINFO;
inline HMENU LoadMenu(HINSTANCE hInstance, LPCWSTR lpMenuName)
{
    return LoadMenuW(hInstance, lpMenuName);
}
inline int GetMenuString(HMENU hMenu, UINT uIDItem, LPWSTR lpString, int cchMax, UINT flags)
{
    return GetMenuStringW(hMenu, uIDItem, lpString, cchMax, flags);
}
inline BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem)
{
    return AppendMenuW(hMenu, uFlags, uIDNewItem, lpNewItem);
}
inline BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                       LPCWSTR lpNewItem)
{
    return InsertMenuW(hMenu, uPosition, uFlags, uIDNewItem, lpNewItem);
}
inline BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem,
                       LPCWSTR lpNewItem)
{
    return ModifyMenuW(hMnu, uPosition, uFlags, uIDNewItem, lpNewItem);
}
inline BOOL GetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPosition, LPMENUITEMINFOW lpmii)
{
    return GetMenuItemInfoW(hmenu, item, fByPosition, lpmii);
}
inline BOOL SetMenuItemInfo(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmii)
{
    return SetMenuItemInfoW(hmenu, item, fByPosition, lpmii);
}
inline BOOL InsertMenuItem(HMENU hmenu, UINT item, BOOL fByPosition, LPCMENUITEMINFOW lpmi)
{
    return InsertMenuItemW(hmenu, item, fByPosition, lpmi);
}
inline HACCEL LoadAccelerators(HINSTANCE hInstance, LPCWSTR lpTableName)
{
    return LoadAcceleratorsW(hInstance, lpTableName);
}
inline HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel)
{
    return CreateAcceleratorTableW(paccel, cAccel);
}
inline int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    return CopyAcceleratorTableW(hAccelSrc, lpAccelDst, cAccelEntries);
}
inline int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    return TranslateAcceleratorW(hWnd, hAccTable, lpMsg);
}
#endif
