// Helpers of the store's readers: how much a loading archive has left, and the archive's own
// exception, naming the archive's file.
#pragma once

#include "mfc/CArchive.h"

namespace storeimpl {

// The bytes a loading archive can still deliver, or ULLONG_MAX when its file cannot tell its
// length. Gives the archive's buffered bytes back to the file first.
unsigned long long RemainingBytes(CArchive& ar);

// The full path of the archive's file, or an empty string for a file without one.
CString ArchiveFileName(CArchive& ar);

// Throws the class library's archive exception with the archive's file name.
[[noreturn]] void ThrowArchive(CArchive& ar, int nCause);

} // namespace storeimpl
