// Helpers of the store's readers: how much a loading archive has left, and the archive's own
// exception.
#pragma once

#include "mfc/CArchive.h"

namespace storeimpl {

// The bytes a loading archive can still deliver, or ULLONG_MAX when its file cannot tell its
// length. Gives the archive's buffered bytes back to the file first.
unsigned long long RemainingBytes(CArchive& ar);

[[noreturn]] void ThrowArchive(int nCause);

} // namespace storeimpl
