// The process-wide window table and its geometry helpers.
#include "window/WindowTable.h"

#include "win32/error.h"

#include <algorithm>
#include <cwctype>

namespace platform::user {

WindowTable& WindowTable::Instance()
{
    // Never destroyed: threads may still look windows up while the process exits.
    static WindowTable* table = new WindowTable;
    return *table;
}

// Handles go up in steps of two, 0x00020002 then 0x00020004, and are not reused. The window is not
// put into the top-level list or a parent's children; that is left to the caller.
HWND WindowTable::Insert(const std::shared_ptr<WindowObject>& window)
{
    TableLock lock(m_lock);
    // The last handle given out is 0x7FFFFFFC, which keeps local handles below the remote range.
    // On failure the window's hwnd is left unchanged.
    if (m_nextHandle >= kRemoteHandleBase - 2)
        return nullptr;
    HWND hwnd = HandleFromValue(m_nextHandle);
    m_nextHandle += 2;
    window->hwnd = hwnd;
    m_windows[HandleValue(hwnd)] = window;
    return hwnd;
}

std::shared_ptr<WindowObject> WindowTable::Find(HWND hwnd)
{
    // HandleValue cuts to 32 bits, so without this test 0x100020002 would find the window
    // 0x00020002.
    if (reinterpret_cast<uintptr_t>(hwnd) > 0xFFFFFFFFu)
        return nullptr;
    TableLock lock(m_lock);
    auto it = m_windows.find(HandleValue(hwnd));
    return it == m_windows.end() ? nullptr : it->second;
}

// Cleans the map and the top-level list only; a parent's children list still holds the handle. The
// record itself lives on while someone has a shared pointer to it.
void WindowTable::Erase(HWND hwnd)
{
    TableLock lock(m_lock);
    m_windows.erase(HandleValue(hwnd));
    std::erase(m_topLevels, hwnd);
}

// Lets a caller walk the windows without the lock. The order is that of the handles, so oldest
// first, not the Z order.
std::vector<std::shared_ptr<WindowObject>> WindowTable::Snapshot()
{
    TableLock lock(m_lock);
    std::vector<std::shared_ptr<WindowObject>> all;
    all.reserve(m_windows.size());
    for (auto& entry : m_windows)
        all.push_back(entry.second);
    return all;
}

std::shared_ptr<WindowClass> WindowTable::FindClass(LPCWSTR name)
{
    if (!name)
        return nullptr;
    TableLock lock(m_lock);
    auto value = reinterpret_cast<uintptr_t>(name);
    for (auto& cls : m_classes) {
        // A value up to 0xFFFF is an atom, not a pointer, and must not be read as text.
        if (value <= 0xFFFF ? cls->atom == value : EqualNoCase(cls->name, name))
            return cls;
    }
    return nullptr;
}

// Names are unique without regard to case, so "Edit" blocks "EDIT". The atom is assigned only
// after that check, and a refused class uses none up.
bool WindowTable::AddClass(const std::shared_ptr<WindowClass>& cls)
{
    TableLock lock(m_lock);
    for (auto& existing : m_classes) {
        if (EqualNoCase(existing->name, cls->name))
            return false;
    }
    cls->atom = m_nextAtom++;
    m_classes.push_back(cls);
    return true;
}

// Matches the very object, not its name. Windows of the class keep it alive through their own
// shared pointer.
bool WindowTable::RemoveClass(const std::shared_ptr<WindowClass>& cls)
{
    TableLock lock(m_lock);
    return std::erase(m_classes, cls) > 0;
}

// Finds windows in the Creating and Destroying states as well. The lock is released on return, so
// a caller must take it again before touching the fields.
std::shared_ptr<WindowObject> LookupWindow(HWND hwnd)
{
    auto& table = WindowTable::Instance();
    auto lock = table.Lock();
    auto window = hwnd ? table.Find(hwnd) : nullptr;
    if (!window || window->state == WindowState::Dead) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return window;
}

bool IsDecoratedTopLevel(DWORD style, bool topLevel)
{
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain
    // & test would take a bordered window for a captioned one.
    return topLevel && ((style & WS_CAPTION) == WS_CAPTION || (style & WS_THICKFRAME));
}

// With WS_CAPTION, WS_THICKFRAME, WS_VSCROLL and WS_EX_CLIENTEDGE the outer part is 4, 27, 4, 4
// (left, top, right, bottom) and the inner part 2, 2, 19, 2. The total is then 6, 29, 23, 6, and
// for a top-level window managed is the outer part.
FrameInsets NonClientInsets(DWORD style, DWORD exStyle, bool topLevel)
{
    FrameInsets insets;
    int frame = 0;
    // The frame kinds do not add up; the first match wins, in the order sizing, dialog, border.
    if (style & WS_THICKFRAME)
        frame = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        frame = GetSystemMetrics(SM_CXBORDER);
    int caption = 0;
    if ((style & WS_CAPTION) == WS_CAPTION)
        caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    RECT outer{frame, frame + caption, frame, frame};
    RECT inner{};
    int edge = (exStyle & WS_EX_CLIENTEDGE)   ? GetSystemMetrics(SM_CXEDGE)
               : (exStyle & WS_EX_STATICEDGE) ? GetSystemMetrics(SM_CXBORDER)
                                              : 0;
    inner.left = inner.top = inner.right = inner.bottom = edge;
    if (style & WS_VSCROLL)
        inner.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL)
        inner.bottom += GetSystemMetrics(SM_CYHSCROLL);
    insets.total = {outer.left + inner.left, outer.top + inner.top, outer.right + inner.right,
                    outer.bottom + inner.bottom};
    // Edges and scroll bars stay out of managed. For all other windows managed stays zero.
    if (IsDecoratedTopLevel(style, topLevel))
        insets.managed = outer;
    return insets;
}

// Climbs the parent chain by mutual recursion with ClientOriginLocked. A child at 10,20 whose
// parent sits at 100,100 on screen with insets of 4 and 27 lands at 114,147. The chain must not
// contain a loop.
RECT ScreenRectLocked(const WindowObject& window)
{
    RECT rect = window.rect;
    if (window.parent) {
        auto parent = WindowTable::Instance().Find(window.parent);
        if (parent) {
            POINT origin = ClientOriginLocked(*parent);
            OffsetRect(&rect, origin.x, origin.y);
        }
    }
    return rect;
}

POINT ClientOriginLocked(const WindowObject& window)
{
    RECT screen = ScreenRectLocked(window);
    FrameInsets insets = NonClientInsets(window.style, window.exStyle, !window.parent);
    return {screen.left + insets.total.left, screen.top + insets.total.top};
}

RECT ClientRectInWindowLocked(const WindowObject& window)
{
    FrameInsets insets = NonClientInsets(window.style, window.exStyle, !window.parent);
    LONG width = window.rect.right - window.rect.left;
    LONG height = window.rect.bottom - window.rect.top;
    RECT client{insets.total.left, insets.total.top, width - insets.total.right,
                height - insets.total.bottom};
    // Keeps the client area from turning inside out: a window 10 wide with insets of 6 and 23
    // would get right = -13, which becomes 6, a width of 0.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

SIZE ClientSizeLocked(const WindowObject& window)
{
    RECT client = ClientRectInWindowLocked(window);
    return {client.right - client.left, client.bottom - client.top};
}

bool IsVisibleLocked(const WindowObject& window)
{
    const WindowObject* current = &window;
    std::shared_ptr<WindowObject> hold;
    while (current) {
        if (!(current->style & WS_VISIBLE) || current->state == WindowState::Dead)
            return false;
        if (!current->parent)
            return true;
        // The shared pointer keeps the parent alive while current points at it. A parent missing
        // from the table ends the loop, and the window counts as not visible.
        hold = WindowTable::Instance().Find(current->parent);
        current = hold.get();
    }
    return false;
}

// The pointer leads into the table's own data, so it may be used only while the lock is held. It
// is null when the parent is gone.
std::vector<HWND>* SiblingListLocked(const WindowObject& window)
{
    if (!window.parent)
        return &WindowTable::Instance().TopLevels();
    auto parent = WindowTable::Instance().Find(window.parent);
    return parent ? &parent->children : nullptr;
}

// A window is not its own ancestor, and owners are not followed, only parents.
bool IsAncestorLocked(HWND ancestor, HWND hwnd)
{
    auto window = WindowTable::Instance().Find(hwnd);
    while (window && window->parent) {
        if (window->parent == ancestor)
            return true;
        window = WindowTable::Instance().Find(window->parent);
    }
    return false;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    }
    return true;
}

std::wstring ClassNameText(LPCWSTR name)
{
    auto value = reinterpret_cast<uintptr_t>(name);
    // Null falls into this range too and gives "#0" instead of being read as a string.
    if (value <= 0xFFFF)
        return L"#" + std::to_wstring(value);
    return name;
}

} // namespace platform::user
