// Camera handle keys: the values the host holds for its open cameras.
#pragma once

#include "win32/types.h"

namespace pixlynx::library {

// A fresh key: non-zero, 32 bits wide, never handed out before while the library is loaded.
// nullptr once the 32-bit value space is used up. Thread-safe.
HANDLE NextHandleKey();

} // namespace pixlynx::library
