// libjpeg's output into a file through a buffer of 1 MB. libjpeg's own stdio destination hands
// the file 4 KB at a time, and its entropy coder takes a slower path whenever little room is
// left in that buffer; with the large buffer a snapshot compresses at the library's full speed
// and reaches the file in a few large writes.
#pragma once

#include "jpegsupport/JpegLib.h"

#include <cstdio>

namespace writers {

// Makes the file the destination of the compression, with its buffer from libjpeg's pool
// (released with the compressor). A failed write or flush ends the compression with libjpeg's
// file-write error, as its stdio destination does.
void UseFileDestination(j_compress_ptr cinfo, FILE* file);

} // namespace writers
