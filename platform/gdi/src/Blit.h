// The block-transfer engine behind BitBlt, StretchBlt, PatBlt, TransparentBlt and the DIB
// calls: maps destination pixels to source pixels, clips to both, and combines them.
#pragma once

#include "DeviceContext.h"
#include "PixelBuffer.h"

#include <cstdint>
#include <vector>

namespace platform::gdi {

// Source pixels available to a transfer: pixels(0, 0) is source pixel (originX, originY);
// pixels outside count as outside the source bitmap.
struct BlitSource {
    PixelBuffer pixels;
    int originX = 0;
    int originY = 0;
    bool opaque = false; // 32-bit pixels whose fourth byte is 0xFF, as image surfaces keep them
};

// Destination and source rectangles in device pixels (signed sizes mirror).
struct BlitParams {
    int dx = 0, dy = 0, dw = 0, dh = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    DWORD rop = SRCCOPY;
    int stretchMode = COLORONCOLOR;
    bool transparent = false;
    uint32_t key = 0;
};

// Runs a transfer into dest; source is nullptr for raster operations without a source.
void ExecuteBlit(DeviceContext& dest, const BlitSource* source, const BlitParams& params);

// Copies the part of a surface inside [x, x + w) x [y, y + h) (cut to the surface) into
// storage (opaque 32-bit pixels; storage keeps its capacity) and describes it in *source.
// Holds the surface's lock only while copying.
void CopySurfaceRegion(Surface& surface, RECT area, std::vector<uint32_t>* storage,
                       BlitSource* source);

} // namespace platform::gdi
