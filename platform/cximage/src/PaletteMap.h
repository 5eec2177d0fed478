// Palette pictures: decoders hand the palette and each row of indices here, and get either
// 8-bit grey (every palette entry grey) or 24-bit rows through the palette.
#pragma once

#include "win32/gdi_bitmap.h"

#include <array>

namespace platform::cximage {

struct Palette {
    std::array<RGBQUAD, 256> colors{}; // entries past count are black
    int count = 0;

    // True when every entry has equal red, green and blue.
    bool IsGrey() const;
    // The output depth for a picture of this palette: 8 or 24.
    int OutputBpp() const { return IsGrey() ? 8 : 24; }
    // Writes width pixels of indices into dst at bpp (8: the red of each entry, 24: blue,
    // green, red). Indices past count are black.
    void MapRow(const BYTE* indices, long width, int bpp, BYTE* dst) const;
};

} // namespace platform::cximage
