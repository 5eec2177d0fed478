// Requests to the GigE network driver on a handle: opening it, device controls and frame reads.
#pragma once

#include "win32/types.h"

#include <span>

namespace netlynx {

// Opens the driver device (read and write, no sharing) and waits for its bindings; null when
// either fails.
HANDLE OpenDriver(const wchar_t* deviceName);

// One device control; TRUE on success with *returned set.
BOOL DriverControl(HANDLE driver, DWORD code, const void* in, DWORD inSize, void* out,
                   DWORD outSize, DWORD* returned);

} // namespace netlynx
