// Conversion of palette rows to grey or 24-bit rows.
#include "PaletteMap.h"

namespace platform::cximage {

// Tests whether a palette is all grey and turns rows of indices into pixels; 8-bit output copies
// red alone, which loses nothing only for a grey palette.
bool Palette::IsGrey() const
{
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& c = colors[static_cast<size_t>(i)];
        if (c.rgbRed != c.rgbGreen || c.rgbGreen != c.rgbBlue)
            return false;
    }
    return true;
}

void Palette::MapRow(const BYTE* indices, long width, int bpp, BYTE* dst) const
{
    const RGBQUAD black{0, 0, 0, 0};
    // At 8 bits dst may be indices itself, since each index is read before its byte is
    // overwritten.
    for (long x = 0; x < width; ++x) {
        const int index = indices[x];
        const RGBQUAD& c = index < count ? colors[static_cast<size_t>(index)] : black;
        if (bpp == 8) {
            dst[x] = c.rgbRed;
        } else {
            dst[3 * x] = c.rgbBlue;
            dst[3 * x + 1] = c.rgbGreen;
            dst[3 * x + 2] = c.rgbRed;
        }
    }
}

} // namespace platform::cximage
