// Whole-file reads and writes for the calibration tables, checked against the table's size.
#pragma once

#include "win32/types.h"

#include <cstddef>

namespace pixlynx::pipeline::detail {

enum class ReadStatus {
    Ok,
    Missing,   // the file cannot be opened
    WrongSize, // truncated, oversized or not a whole number of records
    Failed,    // a read failed part-way
};

// Opens an existing file for reading (and writing too when readWrite is set, sharing both) and
// reads it into buffer when its size is at most capacity and a multiple of unit; bytesRead gets
// the size. Nothing is read from a file of any other size.
ReadStatus ReadWholeFile(const wchar_t* path, void* buffer, size_t capacity, size_t unit,
                         bool readWrite, size_t* bytesRead);

// Creates or replaces the file with the bytes; FALSE when it cannot be created or written.
BOOL WriteWholeFile(const wchar_t* path, const void* data, size_t bytes);

// Writes the bytes to "<path>.tmp" and renames that over the file, so a reader never finds a
// half-written file; FALSE (the temporary file removed, the old file kept) when either fails.
BOOL ReplaceWholeFile(const wchar_t* path, const void* data, size_t bytes);

} // namespace pixlynx::pipeline::detail
