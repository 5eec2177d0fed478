// The control helpers of the dialog tests.
#include "testsupport/DialogControls.h"

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

namespace testsupport {

// Works the controls of a page by their ids, as a user would, and reads their state back. A
// slider, check box or combo box changed by a message does not tell its parent, so Slide, Toggle
// and Choose change the control first and then send the page the notification themselves.
// SendMessageW returns after the handler has run, so a test can check the outcome at once.
std::wstring Text(HWND hPage, int nId)
{
    // Holds 63 characters and the terminator; longer text is cut.
    WCHAR text[64] = {};
    ::GetDlgItemTextW(hPage, nId, text, 64);
    return text;
}

void Type(HWND hPage, int nId, const wchar_t* pszText)
{
    ::SetDlgItemTextW(hPage, nId, pszText);
}

void Slide(HWND hPage, int nSliderId, int nPos)
{
    HWND hSlider = ::GetDlgItem(hPage, nSliderId);
    ::SendMessageW(hSlider, TBM_SETPOS, TRUE, nPos);
    ::SendMessageW(hPage, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, nPos),
                   reinterpret_cast<LPARAM>(hSlider));
}

void Click(HWND hPage, int nId)
{
    ::SendMessageW(hPage, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hPage, nId)));
}

void Toggle(HWND hPage, int nId)
{
    // The new state is set before the click, so the page's handler reads the new one. An
    // indeterminate box becomes checked.
    const UINT nState = ::IsDlgButtonChecked(hPage, nId);
    ::CheckDlgButton(hPage, nId, nState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    Click(hPage, nId);
}

void Choose(HWND hPage, int nComboId, int nIndex)
{
    ::SendDlgItemMessageW(hPage, nComboId, CB_SETCURSEL, nIndex, 0);
    ::SendMessageW(hPage, WM_COMMAND, MAKEWPARAM(nComboId, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hPage, nComboId)));
}

int SliderPos(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, TBM_GETPOS, 0, 0));
}

int SliderMin(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, TBM_GETRANGEMIN, 0, 0));
}

int SliderMax(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, TBM_GETRANGEMAX, 0, 0));
}

int ComboSel(HWND hPage, int nId)
{
    // CB_ERR, which is -1, when nothing is selected.
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, CB_GETCURSEL, 0, 0));
}

std::wstring ComboItem(HWND hPage, int nId, int nIndex)
{
    WCHAR item[64] = {};
    ::SendDlgItemMessageW(hPage, nId, CB_GETLBTEXT, nIndex, reinterpret_cast<LPARAM>(item));
    return item;
}

int ComboCount(HWND hPage, int nId)
{
    return static_cast<int>(::SendDlgItemMessageW(hPage, nId, CB_GETCOUNT, 0, 0));
}

bool Enabled(HWND hPage, int nId)
{
    return ::IsWindowEnabled(::GetDlgItem(hPage, nId)) != FALSE;
}

bool Visible(HWND hPage, int nId)
{
    // Looks at the control's own style bit: IsWindowVisible would also be false while a parent is
    // hidden.
    return (::GetWindowLongW(::GetDlgItem(hPage, nId), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Checked(HWND hPage, int nId)
{
    return ::IsDlgButtonChecked(hPage, nId) == BST_CHECKED;
}

} // namespace testsupport
