// Driving the controls of dialogs in tests: each helper sends what the control itself sends for
// a user's action, or reads what the control shows.
// Thread context: bound to the thread of the dialog.
#pragma once

#include "win32/types.h"

#include <string>

typedef struct HWND__* HWND;

namespace testsupport {

// Control helpers: each sends what the control itself sends for a user's action.
std::wstring Text(HWND hPage, int nId);
void Type(HWND hPage, int nId, const wchar_t* pszText);
void Slide(HWND hPage, int nSliderId, int nPos);
void Toggle(HWND hPage, int nId);
void Click(HWND hPage, int nId);
void Choose(HWND hPage, int nComboId, int nIndex);
int SliderPos(HWND hPage, int nId);
int SliderMin(HWND hPage, int nId);
int SliderMax(HWND hPage, int nId);
int ComboSel(HWND hPage, int nId);
std::wstring ComboItem(HWND hPage, int nId, int nIndex);
int ComboCount(HWND hPage, int nId);
bool Enabled(HWND hPage, int nId);
bool Visible(HWND hPage, int nId);
bool Checked(HWND hPage, int nId);

} // namespace testsupport
