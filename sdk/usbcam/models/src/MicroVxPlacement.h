// Where the conversions of the microscope family write a pixel of the input frame in each flip
// mode: one mapping from input column x and row y to the output pixel, shared by the YUV, Bayer
// and raw conversions and by their edge repeat.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <optional>

namespace pixlynx::models::mvx {

struct Placement {
    ptrdiff_t base = 0;    // output pixel of input pixel (0, 0)
    ptrdiff_t rowStep = 0; // output pixels from one input row to the next
    ptrdiff_t pixStep = 0; // output pixels from one input pixel to the next in its row

    // The mapping of flip mode 0..5 for a width x height input; none for another mode.
    static std::optional<Placement> For(int flipMode, int width, int height)
    {
        const ptrdiff_t w = width;
        const ptrdiff_t h = height;
        switch (flipMode) {
        case 0:
            return Placement{0, w, 1};
        case 1:
            return Placement{w - 1, w, -1};
        case 2:
            return Placement{w * (h - 1), -w, 1};
        case 3:
            return Placement{w * (h - 1) + w - 1, -w, -1};
        case 4: // input (x, y) to output row x, column h-1-y of an h-wide output
            return Placement{h - 1, -1, h};
        case 5: // input (x, y) to output row w-1-x, column y
            return Placement{h * (w - 1), 1, -h};
        default:
            return std::nullopt;
        }
    }

    ptrdiff_t Pixel(int x, int y) const { return base + rowStep * y + pixStep * x; }
};

// Flip modes 4 and 5 turn the picture: the caller sees width and height swapped.
inline bool SwapsSize(int flipMode)
{
    return flipMode == 4 || flipMode == 5;
}

} // namespace pixlynx::models::mvx
