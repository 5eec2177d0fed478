// The border fill that follows the interpolation of the raw-to-RGB conversion, and the mono path
// of the monochrome cameras of device type 3.
//
// Rows are memory rows of the bottom-up output (row 0 is the bottom row of the displayed
// picture), pixels count within a row, and a <- b means that a becomes a copy of b. Each fill
// runs its row copies first, in the listed order, then its pixel copies row by row from row 0.
// Frames narrower than 4 or lower than 5 are left alone (the fills reach pixel w - 4 and row
// h - 5). Reentrant.
#pragma once

#include "win32/types.h"

namespace pixlynx::pipeline {

// The three fills of the 24-bit outputs, by colour mode.
enum class BorderFillKind {
    Colour,   // colour modes 0 and 5
    Enhanced, // colour mode 1
    Grey,     // colour mode 2 (and the 24-bit mono path)
};

// The fill of the kind for the flip mode (flip modes outside 0..5 count as 0):
//   Colour   0, 2, 4, 5: rows 0, 1 <- 2; h-2 <- h-3; h-1 <- h-2; pixels 0, 1 <- 2; w-3..w-1 <- w-4
//            1: the same rows; pixels 0, 1 <- 2, 3 in rows 1 to h-1
//            3: the same rows; pixels 0, 1 <- 2
//   Enhanced 0, 4, 5: pixels w-2, w-1 of row 2 <- its w-4; rows h-3..h-1 <- h-4; 0, 1 <- 2;
//               pixels 0, 1 <- 2; w-3 <- w-4
//            1: rows 0..2 <- 3; h-2, h-1 <- h-3; pixels w-2, w-1 <- w-3
//            2: pixels w-2, w-1 of row h-5 <- its w-4; rows 0..2 <- 3; h-2, h-1 <- h-3;
//               pixels 0, 1 <- 2; w-3 <- w-4
//            3: rows 0, 1 <- 2; h-3..h-1 <- h-4; pixels w-2, w-1 <- w-3
//   Grey     0, 2, 4, 5: pixels w-3..w-1 <- w-4
//            1: rows 0, 1 <- 2; pixels 0..2 <- 3
//            3: rows 0, 1 <- 2; pixels 0, 1 <- 2
void FillBorders(BorderFillKind kind, BYTE* rgb, int width, int height, int flipMode);

// The raw frame in the flip mode's orientation: mode 1 mirrors every row, mode 2 copies
// unchanged, mode 3 copies the whole frame backwards, every other mode copies the rows in
// reverse order. raw and out hold width x height bytes and must not overlap.
void FlipRawCopy(const BYTE* raw, BYTE* out, int width, int height, int flipMode);

// Every 2x2 window averaged: output pixel (x, y) is the sum of raw (x, y), (x+1, y), (x, y+1) and
// (x+1, y+1) shifted right by 2, for rows 0 to h-2 and columns 0 to w-2, as one byte (bits 8) or
// equal blue, green and red (bits 24). The last pixel of each row copies the pixel two to its
// left; then row h-2 copies row h-3 and row h-1 copies row h-4. Frames narrower than 3 or lower
// than 4 are left alone.
void RawToGray(const BYTE* raw, BYTE* output, int width, int height, int bits);

// The mono path of colour modes 2 (bits 24) and 3 (bits 8): FlipRawCopy into output, copied back
// over raw, then RawToGray from raw into output and, for 24 bits, the grey border fill. output
// holds width x height x bits / 8 bytes and serves as the turned copy's scratch.
void MonoPath(BYTE* raw, BYTE* output, int width, int height, int flipMode, int bits);

} // namespace pixlynx::pipeline
