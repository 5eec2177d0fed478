// The wait of the USB CMOS camera object (the settling moment some cameras need before their
// first capture record), behind a process-wide seam tests replace, as the camera library's
// waits are (device/DeviceHooks.h).
#pragma once

#include "win32/types.h"

#include <functional>

namespace cmos {

using SleepFunction = std::function<void(DWORD milliseconds)>;

// Installs the sleep the camera objects use; an empty function restores Sleep. Thread-safe.
void SetSleepForTesting(SleepFunction sleep);
// Sleeps through the installed function. Thread-safe.
void CameraSleep(DWORD milliseconds);

} // namespace cmos
