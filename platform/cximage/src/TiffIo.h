// libtiff on a file in memory: the client I/O procedures and the per-file error handlers of
// the TIFF codec.
//
// Errors and warnings go to handlers of each open file (never to the process-wide ones, which
// print): errors are kept as the failure reason, warnings are dropped.
#pragma once

#include "Codecs.h"

#include <memory>
#include <string>

#include <tiffio.h>

namespace platform::cximage::tiffio {

struct MemoryFile {
    const uint8_t* data = nullptr; // reading
    size_t size = 0;
    FileBytes* output = nullptr; // writing
    uint64_t pos = 0;
    bool failed = false;
    char message[256] = {};
};

// Opens the memory file with libtiff ("rm" to read, "w" to write); null on failure.
TIFF* Open(MemoryFile* file, const char* mode);

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// false, with libtiff's first error as the reason when it reported one, else with reason.
bool Refuse(const MemoryFile& file, const char* reason, std::string* error);

// Reads the first page into out (8-bit grey or 24-bit), checking its size against the file's
// data before anything is allocated (TiffRead.cpp).
bool ReadPage(TIFF* tif, const MemoryFile& file, PictureData* out, std::string* error);

} // namespace platform::cximage::tiffio
