// The camera parameter dialogs' tab helpers; the control helpers are the shared ones.
#include "DialogControls.h"

#include "win32/commctrl.h"
#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/window.h"

namespace cameratest {
namespace {

// The tab control of the camera parameter dialogs.
constexpr int kTabControlId = 1145;

} // namespace

void SelectTab(HWND hDlg, int nTab)
{
    HWND hTabs = ::GetDlgItem(hDlg, kTabControlId);
    ::SendMessageW(hTabs, TCM_SETCURSEL, nTab, 0);
    NMHDR header{hTabs, static_cast<UINT_PTR>(kTabControlId), TCN_SELCHANGE};
    ::SendMessageW(hDlg, WM_NOTIFY, kTabControlId, reinterpret_cast<LPARAM>(&header));
}

HWND PageWith(HWND hDlg, int nControlId)
{
    HWND hTabs = ::GetDlgItem(hDlg, kTabControlId);
    for (HWND hChild = ::GetWindow(hTabs, GW_CHILD); hChild != nullptr;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        if (::GetDlgItem(hChild, nControlId) != nullptr)
            return hChild;
    return nullptr;
}

} // namespace cameratest
