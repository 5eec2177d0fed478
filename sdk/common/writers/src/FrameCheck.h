// Checks shared by the writers: a frame against its stated size, and opening a file by its
// wide name.
#pragma once

#include "writers/ImageFiles.h"

#include <cstdio>
#include <memory>

namespace writers {

// The bytes of a frame of width x height pixels of bits bits, rows back to back; 0 for a
// width or height outside 1..maxDimension or bits that are not whole bytes.
size_t PackedFrameBytes(int width, int height, int bits, int maxDimension = kMaxImageDimension);

// Whether image holds at least the bytes of such a frame.
bool CheckFrame(const void* image, size_t imageBytes, int width, int height, int bits,
                int maxDimension = kMaxImageDimension);

// One row of a file from one row of the frame: 32-bit pixels lose their fourth byte, every
// other depth is copied.
void FileRow(const BYTE* source, int width, int bits, uint8_t* row);

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePointer = std::unique_ptr<FILE, FileCloser>;

// Opens a file for writing, byte for byte ("wb"); nullptr when it cannot be created.
FILE* OpenForWriting(LPCWSTR fileName);

} // namespace writers
