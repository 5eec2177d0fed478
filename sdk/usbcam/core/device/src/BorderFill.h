// The border fill after the interpolation and the mono path of the raw-to-RGB conversion.
//
// Rows are memory rows of the bottom-up output (row 0 is the bottom row of the picture), pixels
// count within a row, and a <- b means a becomes a copy of b. The row copies run first, then the
// pixel copies of every row, row by row from row 0. Frames narrower than 8 or lower than 6 are
// left alone.
#pragma once

#include "win32/types.h"

namespace pixlynx::device {

// The fill of colour modes 0 and 5 (and of RawFrameToRgb) for the flip mode; 24-bit output.
void FillBordersColour(BYTE* rgb, int width, int height, int flipMode);
// The fill of colour mode 1 (enhanced colour); 24-bit output; nothing in flip modes 4 and 5.
void FillBordersEnhanced(BYTE* rgb, int width, int height, int flipMode);
// The fill of colour mode 2 (24-bit grey).
void FillBordersGrey(BYTE* rgb, int width, int height, int flipMode);

// The mono path of device type 3 monochrome cameras: the raw frame turned into the flip mode's
// orientation (through scratch, at least width x height bytes, then back over raw), averaged in
// 2x2 windows into 24-bit (bits 24) or 8-bit grey, with the grey border fill for 24 bits.
void MonoToGrey(BYTE* raw, BYTE* scratch, BYTE* output, int width, int height, int flipMode,
                int bits);

} // namespace pixlynx::device
