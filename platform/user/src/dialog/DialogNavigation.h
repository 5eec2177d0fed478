// Walking the controls of a dialog: tab stops, groups and mnemonics, shared by the dialog
// manager and the buttons (auto radio buttons clear the others of their group).
#pragma once

#include "win32/dialog.h"

#include <vector>

namespace platform::user {

// The children of a window in Z order (the order of the template).
std::vector<HWND> ChildrenInOrder(HWND parent);
// The controls of the group of control: from the nearest control at or before it with
// WS_GROUP up to the next control with WS_GROUP, in Z order.
std::vector<HWND> GroupOf(HWND control);
// Whether the window can take the focus in a dialog: WS_VISIBLE and not WS_DISABLED.
bool CanTakeFocus(HWND hwnd);
// The mnemonic character of a text ('&x' gives x, upper-cased; "&&" is a plain '&'); 0 for none.
WCHAR MnemonicOf(const std::wstring& text);

} // namespace platform::user
