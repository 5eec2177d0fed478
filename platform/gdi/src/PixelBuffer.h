// A view of pixel memory in one of the formats a surface holds, and the raster operations
// that combine colours. Colours inside the drawing layer are 0x00RRGGBB values.
#pragma once

#include "win32/gdi_bitmap.h"

#include <cstddef>
#include <cstdint>

namespace platform::gdi {

inline uint32_t RgbFromColorref(COLORREF color)
{
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

inline COLORREF ColorrefFromRgb(uint32_t rgb)
{
    return ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

// Rows run from the top of the picture down: Row(0) is the top row, and stride (negative for
// bottom-up memory) steps to the next row down. 32-bit pixels are B, G, R, X bytes (X is
// written as 0xFF in images, which need it opaque, and as 0 in DIB memory), 24-bit ones B, G,
// R, 8-bit ones index the palette.
struct PixelBuffer {
    uint8_t* top = nullptr;
    ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    int bitCount = 32;
    const RGBQUAD* palette = nullptr;
    int paletteSize = 0;
    uint32_t fourthByte = 0; // the X byte of 32-bit pixels, in bits 24-31

    bool Empty() const { return top == nullptr || width <= 0 || height <= 0; }
    uint8_t* Row(int y) const { return top + static_cast<ptrdiff_t>(y) * stride; }

    uint32_t Get(int x, int y) const;
    void Put(int x, int y, uint32_t rgb);
    // The palette entry nearest to rgb (8-bit buffers).
    int NearestIndex(uint32_t rgb) const;
    // Writes rgb to x0 <= x < x1 of row y.
    void FillRow(int y, int x0, int x1, uint32_t rgb);
};

// LUMIVUE_SCALAR_PIXELS set (and not "0") forces the per-pixel paths wherever a row-wise one
// exists, so that tests and the sanitizer job can run both.
bool ScalarPixelsForced();

// Binary raster operation rop2 (R2_*) of pen colour p and destination d.
inline uint32_t ApplyRop2(int rop2, uint32_t p, uint32_t d)
{
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xFu;
    uint32_t r = 0;
    if (table & 1u)
        r |= ~p & ~d;
    if (table & 2u)
        r |= ~p & d;
    if (table & 4u)
        r |= p & ~d;
    if (table & 8u)
        r |= p & d;
    return r & 0xFFFFFFu;
}

// Ternary raster operation: code is bits 16-23 of the ROP, a truth table indexed by
// (pattern << 2) | (source << 1) | destination.
inline uint32_t ApplyRop3(unsigned code, uint32_t p, uint32_t s, uint32_t d)
{
    uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i)))
            continue;
        uint32_t term = (i & 4u) ? p : ~p;
        term &= (i & 2u) ? s : ~s;
        term &= (i & 1u) ? d : ~d;
        r |= term;
    }
    return r & 0xFFFFFFu;
}

inline unsigned Rop3Code(DWORD rop)
{
    return (rop >> 16) & 0xFFu;
}

// Whether a ternary ROP reads the source, the pattern or the destination.
inline bool Rop3UsesSource(unsigned code)
{
    return ((code >> 2) & 0x33u) != (code & 0x33u);
}
inline bool Rop3UsesPattern(unsigned code)
{
    return ((code >> 4) & 0x0Fu) != (code & 0x0Fu);
}

} // namespace platform::gdi
