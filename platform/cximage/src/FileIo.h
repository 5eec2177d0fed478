// Whole-file reads and writes by UTF-8 path.
#pragma once

#include "Codecs.h"

#include <string>

namespace platform::cximage {

// Reads a regular file of at most maxBytes bytes.
bool ReadFileBytes(const std::string& path, size_t maxBytes, FileBytes* out, std::string* error);
// Creates or truncates the file and writes the bytes; a file that could not be written
// completely is removed.
bool WriteFileBytes(const std::string& path, const FileBytes& bytes, std::string* error);

} // namespace platform::cximage
