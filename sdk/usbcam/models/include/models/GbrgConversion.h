// The conversions of the camera whose cells start with green and blue (green top-left, blue
// top-right, red bottom-left, green bottom-right), with their contrast: contrast(v) =
// min(255, max(0, ((c v) >> 4) + 128 - 8c)), c the contrast (29 counts as 30, and c is limited
// to 0..42, where the 16-bit arithmetic of the pre-pass cannot wrap).
//
// The colour pre-pass works on the raw frame in place, on row pairs 0-1 to h-4 - h-3 (h/2 - 1
// pairs), cell by cell (G1, B / R, G2):
//   T = ((c ((G1 + G2) >> 1)) >> 4) + d, unclamped;  G' = clamp(T)
//   H = (T - R) >> 1;  R' = contrast(R - H);  B' = contrast(2B - T - (H >> 2))
// and writes G', B' / R', G'. The packed form takes 16 bytes of a row pair per step with 16-bit
// lanes and finishes each row pair with the scalar form; both give the same bytes and neither
// reads past the frame.
#pragma once

#include "win32/types.h"

namespace pixlynx::models {

int ContrastOf(int contrast);
void ContrastPrePass(int width, int height, BYTE* raw, int contrast);
void ContrastPrePassScalar(int width, int height, BYTE* raw, int contrast);

// The grey conversion (bits 8 or 24): red and green from each pixel's window, blue from the
// upper row of the pixel's cell; raw row y to memory row h-2-y, then row 0 <- row 1 and
// row h-1 <- row h-2.
void GbrgToGray(int width, int height, BYTE* output, const BYTE* raw, int contrast, int bits);

// The colour interpolation after the pre-pass: red and blue from each pixel's window, green the
// mean of its greens. flipped: raw row y to memory row h-2-y (rows 0 <- 1 and h-1 <- h-2
// afterwards), else to row y (rows h-2, h-1 <- h-3); mirrored reverses the columns.
void GbrgToRgb(int width, int height, BYTE* output, const BYTE* raw, bool flipped, bool mirrored);

} // namespace pixlynx::models
