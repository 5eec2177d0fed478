// The adjustments of the converted frame: saturation and sharpening.
#pragma once

#include "win32/types.h"

namespace netlynx::pixels {

// Saturation level 1..16 (8 = unchanged) on a 24-bit frame: for every pixel of rows 1 to
// height - 2, with S = blue + green + red and M = (S >> 3) + (S >> 2), each channel v becomes
// v + ((k (v - M)) >> 3) above 8 and v + ((k (M - v)) >> 3) below, k = |level - 8|, clamped.
void Saturate(BYTE* frame, int width, int height, int level);

// Sharpening level 1..8 (1 = unchanged) of each channel of an 8 or 24-bit frame: every sample
// c of rows 1 to height - 3 and columns 1 to width - 2 becomes
// clamp(c + ((s ((8c - T) >> 1)) >> 3), 0, 255), s = level - 1, T the sum of its eight
// neighbours in the frame before the pass. planes: the camera's three work buffers of
// width x height bytes (the first alone for 8-bit frames), which keep the rows the kernel
// reads.
void SharpenFrame(BYTE* frame, BYTE* const planes[3], int width, int height, int level,
                  int bitsPerPixel);

namespace detail {

// The kernel on one row of interleaved samples (stride bytes from one pixel to the next):
// bytes `from` to bytes - stride - 1 of out from the rows above, at and below.
void SharpenRowScalar(const BYTE* above, const BYTE* row, const BYTE* below, int bytes, int stride,
                      int strength, int from, BYTE* out);
// The same for a leading run with SSSE3; returns the first byte it left to the scalar kernel.
int SharpenRowFast(const BYTE* above, const BYTE* row, const BYTE* below, int bytes, int stride,
                   int strength, BYTE* out);
// The leading pixels of a saturation run: returns how many it made (a multiple of 16).
size_t SaturateRunSsse3(BYTE* pixels, size_t count, int level);

} // namespace detail

} // namespace netlynx::pixels
