// The grey conversions of the colour modes 1 to 3: grey from a Bayer frame, the plain and the
// smoothing monochrome paths (conventions in BayerSites.h). bytesPerPixel 3 writes the grey
// value to blue, green and red; 1 writes 8-bit grey.
#pragma once

#include "win32/types.h"

namespace netlynx::pixels {

// Each pixel is the sum of the four samples of its 2 x 2 window, each shifted right by 2. In
// phases 2 and 4 the lower-right pixel of each 2 x 2 block instead takes its own sample and
// the one below right, each >> 2, plus (left + right) / 8 and (above + below) / 8. The blocks
// of the last column pair and the last row pair (and of an odd last column or row) give all
// their pixels the one value of their block. Bottom-up.
void BayerToGray(const BYTE* raw, int width, int height, int phase, int bytesPerPixel, BYTE* out);

// Raw row y as output row height - 1 - y, every sample as grey.
void MonoToRgb(const BYTE* raw, int width, int height, BYTE* out);
void FlipRows(const BYTE* raw, int width, int height, BYTE* out);

// The smoothing monochrome path: each sample the mean (sum >> 2) of its 2 x 2 window; the last
// sample of a row repeats the one two to its left, and the two rows made from the end of the
// raw frame copy the third from the end. The 8 and 24-bit forms are bottom-up; the 16-bit form
// (16-bit samples in and out) keeps the raw row order.
void SmoothMono(const BYTE* raw, int width, int height, int bytesPerPixel, BYTE* out);
void SmoothMono16(const BYTE* raw, int width, int height, BYTE* out);

} // namespace netlynx::pixels
