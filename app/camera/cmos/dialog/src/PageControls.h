// Showing, hiding, enabling and checking a control of a parameter page by its id; a control the
// template lacks is skipped.
#pragma once

#include "mfc/CWnd.h"
#include "win32/controls.h"
#include "win32/input.h"
#include "win32/message.h"

namespace lumivue::cmosdlg {

inline void ShowDlgControl(CWnd& page, int nId, bool bShow)
{
    if (CWnd* pControl = page.GetDlgItem(nId))
        pControl->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

inline void EnableDlgControl(CWnd& page, int nId, bool bEnable)
{
    if (CWnd* pControl = page.GetDlgItem(nId))
        pControl->EnableWindow(bEnable ? TRUE : FALSE);
}

inline int IsChecked(const CWnd& page, int nId)
{
    return page.IsDlgButtonChecked(nId) == BST_CHECKED ? 1 : 0;
}

inline void SetChecked(CWnd& page, int nId, int bChecked)
{
    page.CheckDlgButton(nId, bChecked ? BST_CHECKED : BST_UNCHECKED);
}

// The key-down of Enter, which the dialog and its pages swallow so that Enter typed into an
// edit does not close the dialog.
inline bool IsEnterKeyDown(const MSG* pMsg)
{
    return pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN;
}

} // namespace lumivue::cmosdlg
