// The owner-drawn item messages a parent reflects to a control (WM_DRAWITEM, and for the
// controls with item lists WM_MEASUREITEM and WM_DELETEITEM), handed to the control's members.
#pragma once

#include "mfc/CWnd.h"

namespace platform::mfc {

// Calls control's DrawItem, MeasureItem or DeleteItem for the reflected message and sets
// *pResult (when given) to TRUE. FALSE, with nothing called, for any other message and for the
// item-list messages of a control without MeasureItem and DeleteItem: the caller passes those
// on to CWnd::OnChildNotify.
template <class Control>
BOOL DispatchOwnerDrawItem(Control& control, UINT message, LPARAM lParam, LRESULT* pResult)
{
    constexpr bool bItemList =
        requires(Control & c, LPMEASUREITEMSTRUCT pMeasure, LPDELETEITEMSTRUCT pDelete)
    {
        c.MeasureItem(pMeasure);
        c.DeleteItem(pDelete);
    };
    if (message == WM_DRAWITEM) {
        control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    } else if constexpr (bItemList) {
        if (message == WM_MEASUREITEM)
            control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        else if (message == WM_DELETEITEM)
            control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        else
            return FALSE;
    } else {
        return FALSE;
    }
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

} // namespace platform::mfc
