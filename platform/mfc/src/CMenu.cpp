// CMenu: menu objects over the window layer's menus, and their handle maps.
#include "mfc/CMenu.h"

#include "HandleMap.h"

#include "mfc/CWnd.h"

#include <algorithm>

namespace {

// Ties HMENU handles to CMenu objects and forwards menu operations to the window layer. A menu
// held through Attach is found in a process-wide permanent map; other handles, such as submenus,
// get wrappers from a per-thread temporary map that DeleteTempMap empties. FromHandle tries them
// in that order. Creation and loading pass their handle to Attach, while DestroyMenu and the
// destructor take it out through Detach before the menu is destroyed.
platform::mfc::PermanentHandleMap<CMenu>& PermanentMenus()
{
    static auto* map = new platform::mfc::PermanentHandleMap<CMenu>;
    return *map;
}

// A wrapper gives its menu up before it goes, so it never destroys it.
void ReleaseTemporaryMenu(CMenu* pMenu)
{
    // The destructor calls DestroyMenu, which does nothing once the handle is null.
    pMenu->m_hMenu = nullptr;
    delete pMenu;
}

platform::mfc::TemporaryHandleMap<CMenu, &ReleaseTemporaryMenu>& TemporaryMenus()
{
    thread_local platform::mfc::TemporaryHandleMap<CMenu, &ReleaseTemporaryMenu> map;
    return map;
}

} // namespace

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu() = default;

CMenu::~CMenu()
{
    DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU hMenu)
{
    return hMenu ? PermanentMenus().Find(hMenu) : nullptr;
}

CMenu* CMenu::FromHandle(HMENU hMenu)
{
    if (!hMenu)
        return nullptr;
    // The attached object wins over a wrapper, so callers get the same CMenu that owns the menu.
    if (CMenu* pMenu = FromHandlePermanent(hMenu))
        return pMenu;
    return TemporaryMenus().Find<CMenu>(
        hMenu, [](CMenu* pMenu, void* h) { pMenu->m_hMenu = static_cast<HMENU>(h); });
}

void CMenu::DeleteTempMap()
{
    TemporaryMenus().Clear();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // A null handle from a failed create or load ends here as FALSE. An object that already holds
    // a menu keeps it.
    if (!hMenu || m_hMenu)
        return FALSE;
    m_hMenu = hMenu;
    PermanentMenus().Set(hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    // An empty object has no map entry to remove, and the caller simply gets null.
    if (hMenu)
        PermanentMenus().Remove(hMenu, this);
    m_hMenu = nullptr;
    return hMenu;
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    // Checked before loading, since Attach would turn the new menu away and leave it without an
    // owner.
    if (m_hMenu)
        return FALSE;
    return Attach(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCEW(nIDResource));
}

BOOL CMenu::DestroyMenu()
{
    if (!m_hMenu)
        return FALSE;
    // The map entry is gone before the handle dies, so a later lookup of a reused handle value
    // cannot find this object.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    // This destroys a popup attached to the item too; RemoveMenu only unhooks it and leaves the
    // popup alive.
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    // The removed popup is no longer destroyed with this menu, so whoever keeps its handle has to
    // destroy it.
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    // The result is the item's previous check state, or -1 cast to UINT, 0xFFFFFFFF, when the item
    // does not exist.
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    return ::SetMenuDefaultItem(m_hMenu, uItem, static_cast<UINT>(fByPos));
}

UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos)
{
    // The window function takes the by-position flag before the search flags, the reverse of this
    // method's parameters.
    return ::GetMenuDefaultItem(m_hMenu, static_cast<UINT>(fByPos), gmdiFlags);
}

UINT CMenu::GetMenuItemCount() const
{
    // A failure gives -1, which becomes 0xFFFFFFFF here, so compare against that before using the
    // count as a loop limit.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    // An item that opens a popup has no command ID and yields 0xFFFFFFFF, as does a position out
    // of range.
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    // nMaxCount includes the terminating null, so a longer text is cut to nMaxCount - 1
    // characters.
    return ::GetMenuStringW(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // A text that fills the buffer may have been cut: read again into a larger one.
    for (int nSize = 256; nSize <= 65536; nSize *= 4) {
        // GetBuffer(nSize) has room for nSize characters plus the null, hence nSize + 1. A
        // 300-character text first returns 256, which fills the buffer, and the pass with 1024
        // returns all 300.
        const int nCopied =
            ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBuffer(nSize), nSize + 1, nFlags);
        // Each GetBuffer needs its ReleaseBuffer before the next pass; a failed call leaves the
        // string empty.
        rString.ReleaseBuffer(nCopied > 0 ? std::min(nCopied, nSize) : 0);
        if (nCopied < nSize)
            break;
    }
    return rString.GetLength();
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::GetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfoW(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    // Unless the popup has an attached CMenu, this is a temporary wrapper: do not delete it or
    // keep it beyond the next DeleteTempMap.
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}
