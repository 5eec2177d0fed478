// VxFrameSteps: the frame steps of the VX-series conversion that do not depend on the camera
// object: the monochrome sensor's eight conversions and the border repair of a converted frame.
//
// Monochrome conversions, by interpolation slot (raw frames top-down, width x height bytes):
//   0  8-bit, rows in reverse order (bottom-up)       4  24-bit, rows in reverse order
//   1  8-bit, plain copy                               5  24-bit, rows in order
//   2  8-bit, the whole frame in reverse byte order    6  24-bit, the whole frame reversed
//   3  8-bit, each row reversed, rows in order         7  24-bit, each row reversed
// The 24-bit forms write every sample to blue, green and red.
//
// Border repair, by colour type and flip mode, on a converted frame (rows in memory order; a
// pixel is 3 bytes for colour types 0, 1, 2 and 5 and 1 byte for type 3): the rows and then the
// pixels of every row that the conversion could not compute from a whole window are copied from
// their inner neighbours, as RepairBorders lists them.
#pragma once

#include "pipeline/BayerSteps.h"

#include "win32/types.h"

#include <array>

namespace pixlynx::models::vxframe {

// The conversions of slots 0 to 7, in the pipeline's interpolation shape.
const std::array<pipeline::InterpolationFn, 8>& MonoConversions();

// The VX cameras' Bayer steps: the base camera's (set C, the colour gains, the Bayer filters, the
// tone and correction steps), with the monochrome conversions in slots 0 to 7 for the monochrome
// sensor.
const pipeline::BayerSteps& VxBayerSteps(bool mono);

// Colour types 0, 1, 5: rows 0 and 1 copy row 2 and rows h-2 and h-1 row h-3; then in every row
// pixels 0 and 1 copy pixel 2 and pixels w-3 to w-1 pixel w-4 (flip modes 0, 2, 4, 5), pixels 0
// and 1 copy pixels 2 and 3 in every row but the first (flip mode 1), pixels 0 and 1 copy pixel 2
// (flip mode 3).
// Colour type 2: flip mode 4 rows h-2 and h-1 copy row h-3; 5 pixels 0 and 1 copy pixel 2; 1 and
// 3 the rows of type 0 and pixels 0 and 1 copy pixel 2; 2 the rows of type 0 and pixels w-3 to
// w-1 copy pixel w-4; 0 nothing.
// Colour type 3: flip mode 4 rows h-2 and h-1 copy row h-3; 5 and 3 samples 0 and 1 copy sample 2;
// 1 the rows of type 0 and samples 0 and 1 copy sample 2; 2 the rows of type 0 and the last
// sample copies the one before it; 0 nothing.
// Other colour types and flip modes, a null frame and frames narrower than 4 or lower than 3
// are left alone.
void RepairBorders(int colourType, int flipMode, BYTE* frame, int width, int height);

} // namespace pixlynx::models::vxframe
