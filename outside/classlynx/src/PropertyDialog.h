// The camera's property page: a modal dialog with an edit box for every numbered setting,
// labelled with the setting's name and range. An edited value reaches the camera at once so
// the picture shows it; OK applies every box, Cancel puts back the values the dialog opened
// with. Thread context: the caller's thread (the dialog runs its own message loop).
#pragma once

#include "UvcCamera.h"

typedef struct HWND__* HWND;

namespace classlynx {

// The first edit box's control id; the box of setting id n has kFirstParamEdit + n.
inline constexpr int kFirstParamEdit = 1000;

// IDOK or IDCANCEL, as the dialog ended; owner may be null.
int ShowPropertyDialog(UvcCamera& camera, HWND owner);

} // namespace classlynx
