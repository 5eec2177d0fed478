// Writing the pictures twaintest receives as BMP files.
#pragma once

#include "win32/gdi_bitmap.h"

#include <string>
#include <vector>

namespace twaintest {

// A packed DIB (BITMAPINFOHEADER, colour table, rows) as it came from a native transfer, behind
// a file header. False when the header does not describe the bytes or the file cannot be written.
bool WritePackedDib(const std::string& path, const BYTE* dib, size_t size);

// Rows top-down as a memory transfer delivers them (8-bit grey or 24-bit red first, each row
// rowBytes long), as a bottom-up BMP file. palette holds the 256 grey entries of an 8-bit picture.
bool WriteTopDownRows(const std::string& path, const std::vector<BYTE>& rows, int width, int height,
                      int bits, size_t rowBytes, const std::vector<RGBQUAD>& palette);

} // namespace twaintest
