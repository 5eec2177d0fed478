// The byte sources behind AviReader.
#pragma once

#include "vfw/AviReader.h"

namespace platform::vfw {

// nullptr when the path names no regular file that can be opened for reading.
std::unique_ptr<AviByteSource> OpenFileSource(LPCWSTR path);
std::unique_ptr<AviByteSource> MakeMemorySource(const uint8_t* data, size_t bytes);

} // namespace platform::vfw
