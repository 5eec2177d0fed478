// What the parameter pages of the USB and CCD camera dialogs share: showing, hiding, enabling
// and checking a control by its id (a control the template lacks is skipped), the items of
// their flip, colour-mode and exposure-level combos, and the exposure time a parameter file
// is shown with.
#pragma once

#include "pixlynx/CapInfo.h"

#include "mfc/CControls.h"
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

// The exposure time of a record for the parameter-file dialog: lines x line length x 25 ns, the
// line 3106 pixel clocks long with bit 0 of the control flags and 2984 without; shown in
// seconds above 1000000 us, in milliseconds above 1000 us, else in microseconds.
void ExposureTimeOf(const CapInfo& info, double* pTime, CString* pUnit);

} // namespace lumivue::cmosdlg
