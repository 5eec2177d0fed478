// Placing the pictures of a row or column on one canvas with feathered seams, and the largest
// rectangle of the canvas that they cover everywhere.
// Thread context: pure functions.
#pragma once

#include "StitchPictures.h"

#include "win32/rect.h"

#include <vector>

namespace seamkit {

struct Placement {
    int x = 0;
    int y = 0;
};

// The canvas size that holds every picture (all of one size) at its placement, placements
// being non-negative.
SIZE CanvasSize(const std::vector<Placement>& placements, int width, int height);
// Blends the pictures into a packed 24-bit canvas, top row first. Where pictures overlap,
// each one weighs by its distance to its own edge across the stitching direction (columns
// for a row, rows for a column), so the seam fades from one picture into the next; pixels no
// picture covers stay black.
std::vector<BYTE> Compose(const std::vector<Picture>& pictures,
                          const std::vector<Placement>& placements, bool row, SIZE canvas);
// The largest rectangle (right and bottom exclusive) of the canvas whose every pixel one of
// the pictures covers.
RECT LargestCoveredRect(const std::vector<Placement>& placements, int width, int height,
                        SIZE canvas);

} // namespace seamkit
