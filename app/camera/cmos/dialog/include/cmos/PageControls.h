// What the parameter pages of the USB, CCD and GigE camera dialogs share: showing, hiding,
// enabling and checking a control by its id (a control the template lacks is skipped), the items
// of their flip, colour-mode and exposure-level combos, the two pages on the host's tab
// control, and the exposure time a parameter file is shown with.
#pragma once

#include "pixlynx/CapInfo.h"

#include "mfc/CCommonControls.h"
#include "mfc/CControls.h"
#include "mfc/CDialog.h"
#include "mfc/CString.h"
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

inline const wchar_t* const kFlipItems[] = {L"Nature", L"H-Flip", L"V-Flip", L"Rotate180"};
inline const wchar_t* const kColorItems[] = {L"RGB",  L"RGB24_CLEAR", L"BW24",
                                             L"Gray", L"Bayer",       L"RGB_COLOR"};
inline const wchar_t* const kAeLevelItems[] = {L"High", L"Normal", L"Low"};

template <size_t N>
void FillCombo(CComboBox& combo, const wchar_t* const (&items)[N])
{
    combo.ResetContent();
    for (const wchar_t* pszItem : items)
        combo.AddString(pszItem);
}

// The host's two tabs (captions from the string table) with their pages created on the tab
// control, each taking its client area below the first tab's item plus 2 pixels; the first
// tab is selected. The host then shows the first page (ShowTabPage).
void CreateTabPages(CTabCtrl& tabs, UINT nFirstCaption, UINT nSecondCaption, CDialog& first,
                    UINT nFirstTemplate, CDialog& second, UINT nSecondTemplate);
// Shows the page of the selection (0 the first, 1 the second) and hides the other; a page that
// was not created is skipped.
void ShowTabPage(CDialog& first, CDialog& second, int nSelection);

// The exposure time of a record for the parameter-file dialog: lines x line length x 25 ns, the
// line 3106 pixel clocks long with bit 0 of the control flags and 2984 without; shown in
// seconds above 1000000 us, in milliseconds above 1000 us, else in microseconds.
void ExposureTimeOf(const CapInfo& info, double* pTime, CString* pUnit);

} // namespace lumivue::cmosdlg
