// Checked layout of device-independent bitmaps, for code that receives DIBs from files,
// devices or the clipboard and must not read past their end.
#pragma once

#include "win32/gdi_bitmap.h"

#include <cstddef>

namespace platform::gdi {

struct DibLayout {
    int width = 0;
    int height = 0;         // rows, always positive
    bool topDown = false;   // negative biHeight
    int bitCount = 0;       // 8, 24 or 32
    int colorCount = 0;     // entries of the colour table (8-bit only)
    size_t stride = 0;      // bytes per row, a multiple of 4
    size_t imageBytes = 0;  // stride x height
    size_t headerBytes = 0; // biSize + colour table (+ masks for BI_BITFIELDS)
};

// Checks a BITMAPINFOHEADER for a format the drawing layer handles (see win32/gdi_bitmap.h)
// and computes its layout; false for anything else, also when a size overflows.
bool ComputeDibLayout(const BITMAPINFOHEADER& header, DibLayout* layout);

// Checks a packed DIB (header, colour table, pixels back to back) of the given length; false
// when the header is refused or the length is too short.
bool CheckPackedDib(const void* data, size_t bytes, DibLayout* layout);

} // namespace platform::gdi
