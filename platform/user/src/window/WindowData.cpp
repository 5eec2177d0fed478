// Window data: the GWL/GWLP fields and extra bytes, properties, text, dialog ids.
#include "ipc/RemoteWindows.h"
#include "peer/PeerBridge.h"
#include "window/WindowInternal.h"

#include "win32/error.h"

#include <cstring>

using namespace platform::user;

namespace {

// The sign is tested first because the cast would make a negative index huge, and adding the size
// could then wrap round: -4 plus 8 would become 4 and pass. With 12 extra bytes, index 4 fits an
// 8-byte value (4 + 8 = 12), while index 8 fits only a 4-byte one.
bool ExtraInRange(const WindowObject& window, int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) + size <= window.extra.size();
}

// Reads one field with the table lock held. The named fields have negative indexes, so a
// non-negative index falls out of the switch and is taken as a byte offset into the extra bytes.
// ok separates a stored 0 from an index that matches nothing.
LONG_PTR ReadFieldLocked(const WindowObject& window, int index, bool* ok)
{
    *ok = true;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window.proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window.instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window.parent ? window.parent : window.owner);
    case GWL_STYLE:
        // Going through LONG sign-extends the 32 bits, so a style with WS_POPUP (0x80000000) comes
        // back as a negative LONG_PTR.
        return static_cast<LONG>(window.style);
    case GWL_EXSTYLE:
        return static_cast<LONG>(window.exStyle);
    case GWLP_USERDATA:
        return window.userData;
    case GWLP_ID:
        return window.id;
    default:
        break;
    }
    if (ExtraInRange(window, index, sizeof(LONG_PTR))) {
        LONG_PTR value = 0;
        // Extra bytes are addressed by byte offset, so the value may be unaligned; memcpy copes
        // with that where a pointer cast would not.
        std::memcpy(&value, window.extra.data() + index, sizeof(value));
        return value;
    }
    *ok = false;
    return 0;
}

// Writes a field; returns the PeerDirty bits the change needs.
unsigned WriteFieldLocked(WindowObject& window, int index, LONG_PTR value)
{
    // The caller must have checked the index through ReadFieldLocked, because the default case
    // copies without a range test. The two style indexes have no case here and must go to SetStyle
    // instead, or they would be used as negative offsets.
    switch (index) {
    case GWLP_WNDPROC:
        window.proc = reinterpret_cast<WNDPROC>(value);
        return 0;
    case GWLP_HINSTANCE:
        window.instance = reinterpret_cast<HINSTANCE>(value);
        return 0;
    case GWLP_HWNDPARENT:
        // For a window that has a parent the value is dropped; this index can replace only an
        // owner.
        if (!window.parent)
            window.owner = reinterpret_cast<HWND>(value);
        return 0;
    case GWLP_USERDATA:
        window.userData = value;
        return 0;
    case GWLP_ID:
        window.id = value;
        return 0;
    default:
        std::memcpy(window.extra.data() + index, &value, sizeof(value));
        return 0;
    }
}

unsigned StyleChangeDirty(DWORD oldStyle, DWORD newStyle, bool extended)
{
    // XOR leaves just the bits that flipped: going from WS_CHILD | WS_VISIBLE to WS_CHILD gives
    // WS_VISIBLE, which adds kPeerVisibility. The extended case returns first because the same bit
    // positions have other meanings in the extended style.
    DWORD changed = oldStyle ^ newStyle;
    if (extended)
        return (changed & WS_EX_LAYERED) ? (kPeerLayered | kPeerStyle) : kPeerStyle;
    unsigned dirty = kPeerStyle;
    if (changed & WS_VISIBLE)
        dirty |= kPeerVisibility;
    return dirty;
}

LONG_PTR SetStyle(HWND hwnd, int index, DWORD style)
{
    // The table lock is taken twice for short stretches and released around each SendMessageW, so
    // the window procedure runs without this function holding it.
    STYLESTRUCT change{};
    {
        auto window = LookupWindow(hwnd);
        if (!window)
            return 0;
        auto lock = WindowTable::Instance().Lock();
        change.styleOld = index == GWL_STYLE ? window->style : window->exStyle;
    }
    change.styleNew = style;
    SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&change));
    {
        // The WM_STYLECHANGING handler may have destroyed the window, so it is looked up afresh
        // before the write.
        auto window = LookupWindow(hwnd);
        if (!window)
            return 0;
        auto lock = WindowTable::Instance().Lock();
        DWORD& field = index == GWL_STYLE ? window->style : window->exStyle;
        bool wasVisible = (field & WS_VISIBLE) != 0;
        // The handler received a pointer to this structure, so what is stored is styleNew as the
        // handler left it, not necessarily the style the caller passed.
        field = change.styleNew;
        // Turning WS_VISIBLE on by a style change needs the whole client area painted, just as
        // showing through ApplyPositionLocked does.
        if (index == GWL_STYLE && !wasVisible && (field & WS_VISIBLE))
            InvalidateLocked(*window, ClientRegionLocked(*window), true);
        MarkPeerDirtyLocked(*window,
                            StyleChangeDirty(change.styleOld, field, index == GWL_EXSTYLE));
    }
    SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&change));
    if (index == GWL_STYLE)
        TopLevelVisibilityChanged(hwnd);
    return static_cast<LONG>(change.styleOld);
}

} // namespace

LONG_PTR GetWindowLongPtrW(HWND hWnd, int nIndex)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    bool ok = false;
    LONG_PTR value = ReadFieldLocked(*window, nIndex, &ok);
    if (!ok)
        SetLastError(ERROR_INVALID_INDEX);
    return value;
}

LONG_PTR SetWindowLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    // Style changes send messages and so cannot run under the lock taken below.
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
        return SetStyle(hWnd, nIndex, static_cast<DWORD>(dwNewLong));
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    bool ok = false;
    LONG_PTR old = ReadFieldLocked(*window, nIndex, &ok);
    if (!ok) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The old value may itself be 0. Clearing the last error lets a caller tell that result from a
    // failure.
    SetLastError(ERROR_SUCCESS);
    WriteFieldLocked(*window, nIndex, dwNewLong);
    return old;
}

LONG GetWindowLongW(HWND hWnd, int nIndex)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    // Takes the 4-byte path only where a LONG fits and a LONG_PTR does not: with 12 extra bytes
    // and an 8-byte LONG_PTR, that is index 5 to 8. Other indexes go through the pointer-sized
    // function and are truncated.
    if (nIndex >= 0 && ExtraInRange(*window, nIndex, sizeof(LONG)) &&
        !ExtraInRange(*window, nIndex, sizeof(LONG_PTR))) {
        LONG value = 0;
        std::memcpy(&value, window->extra.data() + nIndex, sizeof(value));
        return value;
    }
    // The lock is still held here and the callee takes it again, so the table lock must be
    // re-entrant.
    return static_cast<LONG>(GetWindowLongPtrW(hWnd, nIndex));
}

LONG SetWindowLongW(HWND hWnd, int nIndex, LONG dwNewLong)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    {
        auto lock = WindowTable::Instance().Lock();
        if (nIndex >= 0 && ExtraInRange(*window, nIndex, sizeof(LONG)) &&
            !ExtraInRange(*window, nIndex, sizeof(LONG_PTR))) {
            LONG old = 0;
            std::memcpy(&old, window->extra.data() + nIndex, sizeof(old));
            std::memcpy(window->extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
            return old;
        }
    }
    // Styles are widened without sign, as they are bit masks; other values keep their sign, so -1
    // in GWLP_USERDATA stays -1 at pointer size.
    LONG_PTR value = (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE)
                         ? static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong))
                         : dwNewLong;
    return static_cast<LONG>(SetWindowLongPtrW(hWnd, nIndex, value));
}

BOOL SetPropW(HWND hWnd, LPCWSTR lpString, HANDLE hData)
{
    auto window = LookupWindow(hWnd);
    if (!window || !lpString)
        return FALSE;
    std::wstring name = ClassNameText(lpString);
    auto lock = WindowTable::Instance().Lock();
    for (auto& prop : window->props) {
        // Names match without regard to case, and a match is overwritten in place. That keeps one
        // entry per name, which RemovePropW relies on, since it erases just the first match.
        if (EqualNoCase(prop.first, name)) {
            prop.second = hData;
            return TRUE;
        }
    }
    window->props.emplace_back(name, hData);
    return TRUE;
}

HANDLE GetPropW(HWND hWnd, LPCWSTR lpString)
{
    auto window = LookupWindow(hWnd);
    if (!window || !lpString)
        return nullptr;
    std::wstring name = ClassNameText(lpString);
    auto lock = WindowTable::Instance().Lock();
    for (auto& prop : window->props) {
        if (EqualNoCase(prop.first, name))
            return prop.second;
    }
    // A missing property and one stored with a null handle give the same result.
    return nullptr;
}

HANDLE RemovePropW(HWND hWnd, LPCWSTR lpString)
{
    auto window = LookupWindow(hWnd);
    if (!window || !lpString)
        return nullptr;
    std::wstring name = ClassNameText(lpString);
    auto lock = WindowTable::Instance().Lock();
    for (auto it = window->props.begin(); it != window->props.end(); ++it) {
        if (EqualNoCase(it->first, name)) {
            // The handle is copied out before erase destroys the entry. It is returned without
            // being freed, so releasing it is up to the caller.
            HANDLE data = it->second;
            window->props.erase(it);
            return data;
        }
    }
    return nullptr;
}

BOOL SetWindowTextW(HWND hWnd, LPCWSTR lpString)
{
    if (!LookupWindow(hWnd))
        return FALSE;
    return SendMessageW(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : L""))
               ? TRUE
               : FALSE;
}

int GetWindowTextW(HWND hWnd, LPWSTR lpString, int nMaxCount)
{
    if (!lpString || nMaxCount <= 0)
        return 0;
    // Terminating the buffer first leaves the caller an empty string if the window turns out not
    // to exist.
    lpString[0] = 0;
    // Handles of windows in other processes are sorted out before the local lookup.
    if (IsRemoteHandle(hWnd))
        return RemoteWindowText(hWnd, lpString, nMaxCount);
    if (!LookupWindow(hWnd))
        return 0;
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                         reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLengthW(HWND hWnd)
{
    if (!LookupWindow(hWnd))
        return 0;
    return static_cast<int>(SendMessageW(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem)
{
    auto window = LookupWindow(hDlg);
    if (!window)
        return nullptr;
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    // Searches direct children only, from the top of the Z order down, so among duplicate ids the
    // topmost child wins.
    for (HWND child : window->children) {
        auto item = table.Find(child);
        if (item && item->state != WindowState::Dead && static_cast<int>(item->id) == nIDDlgItem)
            return child;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    // For a top-level window the id field holds the menu handle given at creation (see NewWindow),
    // so it is not reported as a control id.
    return window->parent ? static_cast<int>(window->id) : 0;
}
