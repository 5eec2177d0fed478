// The two Bayer demosaics of the colour modes: the 2 x 2 window method and the bilinear one,
// from an 8-bit raw frame into a bottom-up 24-bit frame (conventions in BayerSites.h).
#pragma once

#include "win32/types.h"

namespace netlynx::pixels {

// How a window's green comes from its two green samples a and b.
enum class GreenForm {
    Mean,    // (a + b) >> 1
    HalfSum, // (a / 2) + (b / 2): one lower when both are odd
};

// The 2 x 2 window demosaic. Pixel (y, x) takes red and blue from the window whose top-left
// sample is (y, x), and green from its two green samples; in the last two columns the window
// whose right column is the pixel's own. Phases 1, 3 and 4 then copy the second output row in
// memory over the first and the one before the last over the last. Phase 2 runs the phase-3
// routine on the frame without its first row and fills its top and bottom two rows block by
// block (BlockPixel). Greens are means, except in the phase-3 routine on frames whose width is
// no multiple of 3 or whose height is no multiple of 8, where they are half sums. A phase
// outside 1..4 leaves out untouched; a frame narrower or lower than 2 samples comes out grey.
void DemosaicWindow(const BYTE* raw, int width, int height, int phase, BYTE* out);

// The bilinear demosaic: each pixel keeps its own sample; a missing green is the mean of the
// four neighbours across (sum >> 2); a missing red or blue the mean of the two neighbours in
// the row or column that holds that colour, else of the four diagonal ones. The first and last
// columns take their colours from their own 2 x 2 block (BlockPixel), and the first and last
// output rows copy their neighbours. Frames below 3 x 3 take every pixel from its block.
void DemosaicBilinear(const BYTE* raw, int width, int height, int phase, BYTE* out);

// The green form of the phase-3 window routine on a frame of that size.
GreenForm WindowGreenForm(int width, int height);

namespace detail {

// The window kernel for one output row, made from raw rows top and bottom, whose first sample
// has the phase rowPhase: pixels from column `from` to the end of the row.
void WindowRowScalar(const BYTE* top, const BYTE* bottom, int width, int rowPhase, GreenForm form,
                     int from, BYTE* out);
// The same for a leading run of pixels with SSSE3; returns how many pixels it made (a
// multiple of 16, none of them in the last two columns).
int WindowRowSsse3(const BYTE* top, const BYTE* bottom, int width, int rowPhase, GreenForm form,
                   BYTE* out);

} // namespace detail

} // namespace netlynx::pixels
