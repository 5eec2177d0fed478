// U31400Bayer: the Bayer steps of the second USB3 1400 camera, whose sensor has the GBRG order
// (row 0 G B G B ..., row 1 R G R G ...). They are the GBRG module's (models/GbrgBayer.h) except
// for two interpolations of its own and the demosaics written turned by 90 degrees:
//   9  flip mode 1: raw row y to memory row h-1-y, right to left; pixels 2k and 2k+1 share the
//      green of the window at 2k; memory rows 0 and 1 copy row 2
//   10 flip mode 2: raw row y to memory row y, left to right; memory rows h-2 and h-1 copy row
//      h-3
// In both the last pixel of every row, whose window would reach past the frame, copies the one
// before it. Frames narrower than 2 or lower than 3 pixels leave the output untouched.
#pragma once

#include "pipeline/BayerSteps.h"

#include "win32/types.h"

namespace pixlynx::models::u31400 {

void InterpolateBayer9(int width, int height, BYTE* rgb, const BYTE* raw);
void InterpolateBayer10(int width, int height, BYTE* rgb, const BYTE* raw);

// The upright demosaic (GBRG InterpolateBayer8) of a width x height raw frame written turned by
// 90 degrees: a bottom-up BGR picture height pixels wide and width pixels high, turned clockwise
// (flip mode 4) or counter-clockwise (flip mode 5).
void InterpolateTurned(int width, int height, BYTE* rgb, const BYTE* raw, bool clockwise);

// The GBRG steps with the two interpolations above.
const pixlynx::pipeline::BayerSteps& Steps();

} // namespace pixlynx::models::u31400
