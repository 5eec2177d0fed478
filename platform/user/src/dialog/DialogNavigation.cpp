// Walking a dialog's controls: tab order, groups, mnemonics.
//
// The order is the Z order of the dialog's children, which is the order of its template. A
// child window with WS_EX_CONTROLPARENT (a child dialog) takes part with its own controls in
// place of itself, as on Windows.
#include "dialog/DialogNavigation.h"

#include "controls/Control.h"

#include <cwctype>

namespace platform::user {

namespace {

DWORD StyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

DWORD ExStyleOf(HWND hwnd)
{
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
}

// The controls of a dialog in order, with the controls of WS_EX_CONTROLPARENT children in
// place of those children.
void Flatten(HWND parent, std::vector<HWND>* out, int depth)
{
    for (HWND child : ChildrenInOrder(parent)) {
        if (depth < 8 && (ExStyleOf(child) & WS_EX_CONTROLPARENT) && (StyleOf(child) & WS_VISIBLE))
            Flatten(child, out, depth + 1);
        else
            out->push_back(child);
    }
}

std::vector<HWND> FlatControls(HWND dialog)
{
    std::vector<HWND> controls;
    Flatten(dialog, &controls, 0);
    return controls;
}

// The dialog whose controls hwnd is walked among: its nearest ancestor that is not a
// WS_EX_CONTROLPARENT child.
HWND NavigationRoot(HWND hwnd)
{
    HWND parent = GetParent(hwnd);
    while (parent && (GetWindowLongPtrW(parent, GWL_STYLE) & WS_CHILD) &&
           (ExStyleOf(parent) & WS_EX_CONTROLPARENT)) {
        HWND up = GetParent(parent);
        if (!up)
            break;
        parent = up;
    }
    return parent;
}

bool IsTabStop(HWND hwnd)
{
    return (StyleOf(hwnd) & WS_TABSTOP) && CanTakeFocus(hwnd);
}

} // namespace

std::vector<HWND> ChildrenInOrder(HWND parent)
{
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

bool CanTakeFocus(HWND hwnd)
{
    // The control's own state counts, not its dialog's: a dialog is walked before it shows.
    return hwnd && (StyleOf(hwnd) & WS_VISIBLE) && !(StyleOf(hwnd) & WS_DISABLED);
}

std::vector<HWND> GroupOf(HWND control)
{
    HWND root = NavigationRoot(control);
    std::vector<HWND> all = root ? FlatControls(root) : std::vector<HWND>{};
    auto it = std::find(all.begin(), all.end(), control);
    if (it == all.end())
        return {control};
    auto first = it;
    while (first != all.begin() && !(StyleOf(*first) & WS_GROUP))
        --first;
    auto last = it + 1;
    while (last != all.end() && !(StyleOf(*last) & WS_GROUP))
        ++last;
    return std::vector<HWND>(first, last);
}

WCHAR MnemonicOf(const std::wstring& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] == L'&') {
            ++i;
            continue;
        }
        return static_cast<WCHAR>(std::towupper(static_cast<wint_t>(text[i + 1])));
    }
    return 0;
}

} // namespace platform::user

using namespace platform::user;

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    if (!IsWindow(hDlg))
        return nullptr;
    std::vector<HWND> all = FlatControls(hDlg);
    if (all.empty())
        return nullptr;
    int count = static_cast<int>(all.size());
    int start = -1;
    if (hCtl) {
        auto it = std::find(all.begin(), all.end(), hCtl);
        if (it != all.end())
            start = static_cast<int>(it - all.begin());
    }
    int step = bPrevious ? -1 : 1;
    if (start < 0)
        start = bPrevious ? 0 : count - 1;
    for (int n = 1; n <= count; ++n) {
        HWND candidate = all[static_cast<size_t>(((start + step * n) % count + count) % count)];
        if (IsTabStop(candidate))
            return candidate;
    }
    return hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    if (!IsWindow(hDlg))
        return nullptr;
    if (!hCtl) {
        std::vector<HWND> all = FlatControls(hDlg);
        return all.empty() ? nullptr : all.front();
    }
    std::vector<HWND> group = GroupOf(hCtl);
    int count = static_cast<int>(group.size());
    auto it = std::find(group.begin(), group.end(), hCtl);
    int start = it == group.end() ? 0 : static_cast<int>(it - group.begin());
    int step = bPrevious ? -1 : 1;
    for (int n = 1; n <= count; ++n) {
        HWND candidate = group[static_cast<size_t>(((start + step * n) % count + count) % count)];
        if (CanTakeFocus(candidate))
            return candidate;
    }
    return hCtl;
}
