// The start of the GigE cameras at program start-up: when "SoftType.ini" [Soft] "Type" is 1,
// Netlynx is initialised and its camera count becomes the bound of GigE camera indices.
//
// Netlynx is the library the GigE backend loader holds ("Netlynx.dll"); it is not loaded here.
// Without it, or without either entry point, GigE stays off and the bound is 0.
// Thread context: bound to the user-interface thread.
#pragma once

#include "mfc/CString.h"
#include "win32/types.h"

namespace shell {

// Whether "SoftType.ini" in the folder (with its trailing '/') turns GigE on.
bool IsGigEEnabled(const CString& strAppFolder);

// Calls QMGE_Initialize and QMGE_GetCameraCount of the module and keeps the count (0 when the
// module or an entry point is missing, or the count call fails). Returns the count.
int StartGigECameras(HMODULE hNetlynx);

// The bound of GigE camera indices: the count kept by StartGigECameras, 0 before.
int GigECameraBound();

} // namespace shell
