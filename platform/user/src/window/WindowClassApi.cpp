// Window classes: registration, queries and the class data of a window.
#include "window/WindowTable.h"

#include "win32/error.h"

#include <algorithm>
#include <cstring>

using namespace platform::user;

namespace {

std::shared_ptr<WindowClass> ClassFromRecord(const WNDCLASSEXW& wc)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = wc.lpszClassName;
    cls->style = wc.style;
    cls->proc = wc.lpfnWndProc;
    // Negative extra sizes count as 0, so the cast to size_t below cannot turn them into a huge
    // allocation.
    cls->clsExtra = std::max(0, wc.cbClsExtra);
    cls->wndExtra = std::max(0, wc.cbWndExtra);
    cls->instance = wc.hInstance;
    cls->icon = wc.hIcon;
    cls->iconSmall = wc.hIconSm;
    cls->cursor = wc.hCursor;
    cls->background = wc.hbrBackground;
    auto menu = reinterpret_cast<uintptr_t>(wc.lpszMenuName);
    // Values up to 0xFFFF are resource numbers, or null, and are kept as they are. Anything above
    // is a real string and is copied, since the caller's buffer may go away. menuName then points
    // into menuNameText, so that string must not change or move while the class is in use.
    if (menu > 0xFFFF) {
        cls->menuNameText = wc.lpszMenuName;
        cls->menuName = cls->menuNameText.c_str();
    } else {
        cls->menuName = wc.lpszMenuName;
    }
    cls->extra.assign(static_cast<size_t>(cls->clsExtra), 0);
    return cls;
}

// The menu and class name pointers lead into the class's own strings and hold only as long as the
// class does. cbSize is left as the caller set it.
void RecordFromClass(const WindowClass& cls, WNDCLASSEXW* wc)
{
    wc->style = cls.style;
    wc->lpfnWndProc = cls.proc;
    wc->cbClsExtra = cls.clsExtra;
    wc->cbWndExtra = cls.wndExtra;
    wc->hInstance = cls.instance;
    wc->hIcon = cls.icon;
    wc->hCursor = cls.cursor;
    wc->hbrBackground = cls.background;
    wc->lpszMenuName = cls.menuName;
    wc->lpszClassName = cls.name.c_str();
    wc->hIconSm = cls.iconSmall;
}

} // namespace

ATOM RegisterClassExW(const WNDCLASSEXW* lpwcx)
{
    // The name's pointer value is tested before the name is read: up to 0xFFFF it is an atom, not
    // an address, and reading through it would crash. An empty name is refused as well.
    if (!lpwcx || lpwcx->cbSize != sizeof(WNDCLASSEXW) || !lpwcx->lpszClassName ||
        reinterpret_cast<uintptr_t>(lpwcx->lpszClassName) <= 0xFFFF || !*lpwcx->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto cls = ClassFromRecord(*lpwcx);
    if (!WindowTable::Instance().AddClass(cls)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // ClassFromRecord does not set the atom, so it is read only after the table has accepted the
    // class.
    return cls->atom;
}

ATOM RegisterClassW(const WNDCLASSW* lpWndClass)
{
    if (!lpWndClass) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The fields are given in the order of WNDCLASSEXW; the older record has no small icon, so the
    // last one is null. The class name is checked in RegisterClassExW.
    WNDCLASSEXW wc{sizeof(WNDCLASSEXW),      lpWndClass->style,         lpWndClass->lpfnWndProc,
                   lpWndClass->cbClsExtra,   lpWndClass->cbWndExtra,    lpWndClass->hInstance,
                   lpWndClass->hIcon,        lpWndClass->hCursor,       lpWndClass->hbrBackground,
                   lpWndClass->lpszMenuName, lpWndClass->lpszClassName, nullptr};
    return RegisterClassExW(&wc);
}

BOOL UnregisterClassW(LPCWSTR lpClassName, HINSTANCE /*hInstance*/)
{
    auto& table = WindowTable::Instance();
    // Held across the lookup, the window count test and the removal, so the class found is still
    // the one tested when it is removed.
    auto lock = table.Lock();
    auto cls = table.FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (cls->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    table.RemoveClass(cls);
    return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE /*hInstance*/, LPCWSTR lpszClass, LPWNDCLASSEXW lpwcx)
{
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    auto cls = table.FindClass(lpszClass);
    if (!cls || !lpwcx) {
        // A missing class is reported ahead of a missing output record.
        SetLastError(cls ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    RecordFromClass(*cls, lpwcx);
    // Like Windows, the class name pointer returned is the caller's own.
    lpwcx->lpszClassName = lpszClass;
    // The atom serves as the nonzero success value.
    return cls->atom;
}

BOOL GetClassInfoW(HINSTANCE hInstance, LPCWSTR lpClassName, LPWNDCLASSW lpWndClass)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The query fills a local record, so a null lpWndClass still tells the caller whether the
    // class exists.
    BOOL found = GetClassInfoExW(hInstance, lpClassName, &wc);
    if (!found || !lpWndClass)
        return found;
    *lpWndClass =
        WNDCLASSW{wc.style, wc.lpfnWndProc, wc.cbClsExtra,    wc.cbWndExtra,   wc.hInstance,
                  wc.hIcon, wc.hCursor,     wc.hbrBackground, wc.lpszMenuName, wc.lpszClassName};
    return found;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount)
{
    auto window = LookupWindow(hWnd);
    if (!window || !lpClassName || nMaxCount <= 0)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    const std::wstring& name = window->cls->name;
    // One place is kept for the terminator: "Button" with nMaxCount 4 gives "But" and returns 3.
    // With nMaxCount 1 the result is an empty string and 0.
    size_t count = std::min(name.size(), static_cast<size_t>(nMaxCount - 1));
    std::wmemcpy(lpClassName, name.data(), count);
    lpClassName[count] = 0;
    return static_cast<int>(count);
}

ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    const WindowClass& cls = *window->cls;
    switch (nIndex) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(cls.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(cls.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(cls.icon);
    case GCLP_HICONSM:
        return reinterpret_cast<ULONG_PTR>(cls.iconSmall);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(cls.proc);
    case GCL_STYLE:
        return cls.style;
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(cls.wndExtra);
    default:
        break;
    }
    // Indexes from 0 up are byte offsets into the class's extra bytes, and the whole value must
    // fit. With 16 extra bytes and 8-byte values, offset 8 is the last one accepted; 9 would end
    // at 17.
    if (nIndex >= 0 && static_cast<size_t>(nIndex) + sizeof(ULONG_PTR) <= cls.extra.size()) {
        ULONG_PTR value = 0;
        // Copied bytewise because the offset need not be aligned.
        std::memcpy(&value, cls.extra.data() + nIndex, sizeof(value));
        return value;
    }
    // 0 can also be a stored value, so the last error is what marks a bad index.
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}

ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    auto window = LookupWindow(hWnd);
    if (!window)
        return 0;
    auto lock = WindowTable::Instance().Lock();
    WindowClass& cls = *window->cls;
    // Read before anything is overwritten, since each successful path returns the previous value.
    // The call takes the table lock again on this thread, so it relies on that lock being
    // re-entrant.
    ULONG_PTR old = GetClassLongPtrW(hWnd, nIndex);
    switch (nIndex) {
    // These writes change the shared class record, so they affect every window that refers to this
    // class, not just hWnd.
    case GCLP_HBRBACKGROUND:
        cls.background = reinterpret_cast<HBRUSH>(dwNewLong);
        return old;
    case GCLP_HCURSOR:
        cls.cursor = reinterpret_cast<HCURSOR>(dwNewLong);
        return old;
    case GCLP_HICON:
        cls.icon = reinterpret_cast<HICON>(dwNewLong);
        return old;
    case GCLP_HICONSM:
        cls.iconSmall = reinterpret_cast<HICON>(dwNewLong);
        return old;
    case GCLP_WNDPROC:
        cls.proc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GCL_STYLE:
        cls.style = static_cast<UINT>(dwNewLong);
        return old;
    default:
        break;
    }
    // Same bounds as in GetClassLongPtrW: a value that would run past the extra bytes is refused
    // whole, with nothing written.
    if (nIndex >= 0 && static_cast<size_t>(nIndex) + sizeof(ULONG_PTR) <= cls.extra.size()) {
        std::memcpy(cls.extra.data() + nIndex, &dwNewLong, sizeof(dwNewLong));
        return old;
    }
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
}
