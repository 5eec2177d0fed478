// Driving the controls of the camera parameter dialogs in tests: the shared control helpers, and
// the tabs of the dialogs' host.
// Thread context: bound to the thread of the dialog.
#pragma once

#include "testsupport/DialogControls.h"

namespace cameratest {

using namespace testsupport;

// Selects a tab of the host (tab control 1145) as a click on it does.
void SelectTab(HWND hDlg, int nTab);
// The page on the host's tab control that holds the control; null when none does.
HWND PageWith(HWND hDlg, int nControlId);

} // namespace cameratest
