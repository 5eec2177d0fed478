// Bayer-to-picture interpolation: the twelve variants that the raw-to-RGB conversion chooses by
// colour mode and flip mode, and the fast 2x2 demosaic for very short frames.
//
// Conventions for every kernel of this module:
// - A raw frame is width x height bytes, row after row, top sensor row first, with red at even
//   rows and even columns: a 2x2 cell holds R top-left, G top-right and bottom-left, B
//   bottom-right.
// - The window of a pixel (x, y) is the 2x2 group of raw samples whose top-left corner is that
//   pixel (rows y and y+1, columns x and x+1). Every window holds one red, one blue and two green
//   samples, whatever the parity of (x, y).
// - An output picture is a bottom-up bitmap without gaps between rows: memory row 0 is the bottom
//   row of the displayed picture; 24-bit pixels are three bytes blue, green, red, 8-bit pixels one
//   grey byte.
//
// The variants take the raw frame in row pairs: for k = 0 to height/2 - 2 and every column pair,
// the pixels of raw rows 2k and 2k+1 are computed from their own windows. Three value sets exist:
// set A writes one grey byte (3 x (R + G1 + G2) + B) / 10, set B writes that grey as equal blue,
// green and red, set C writes blue B, green (G1 + G2) >> 1 and red R. The window of the last
// column reaches one sample past the row, into the first sample of the next row; every variant
// or the border fill that follows it overwrites those pixels. Each variant then fills the rows and
// pixels it does not compute as listed at its declaration; the border fill of the raw-to-RGB
// conversion runs afterwards.
//
// Frames narrower than 8 or lower than 4 are left alone by the variants. The output buffer holds
// width x height pixels. All functions are reentrant; the 24-bit colour variants and the grey
// sets use the vectorised row kernel when it is enabled (pipeline/PixelPaths.h), with the same
// result as the scalar one.
#pragma once

#include "win32/types.h"

namespace pixlynx::pipeline {

// Set A (8-bit grey), flip modes 0, 4, 5: raw row y to memory row h-1-y; the last three pixels of
// each row copy the fourth from last; rows 1 and 0 copy row 2.
void InterpolateBayer0(int width, int height, BYTE* output, const BYTE* raw);
// Set A, flip mode 2: row y to row y; the last three pixels copy the fourth from last; rows h-2
// and h-1 copy row h-3.
void InterpolateBayer1(int width, int height, BYTE* output, const BYTE* raw);
// Set A, flip mode 1: row y to row h-1-y, mirrored; pixels 0, 1, 2 copy pixel 3; rows 1 and 0
// copy row 2.
void InterpolateBayer2(int width, int height, BYTE* output, const BYTE* raw);
// Set A, flip mode 3: row y to row y, mirrored; pixels 0, 1, 2 copy pixel 3; rows h-1 and h-2
// copy row h-3; row 0 copies row 1.
void InterpolateBayer3(int width, int height, BYTE* output, const BYTE* raw);
// Set B (24-bit grey), flip modes 0, 4, 5: row y to row h-1-y; rows 1 and 0 copy row 2.
void InterpolateBayer4(int width, int height, BYTE* output, const BYTE* raw);
// Set B, flip mode 2: row y to row y; the last pixel copies the one before it; rows h-2 and h-1
// copy row h-3.
void InterpolateBayer5(int width, int height, BYTE* output, const BYTE* raw);
// Set B, flip mode 1: row y to row h-1-y, mirrored; pixel 0 copies pixel 1; rows 1 and 0 copy
// row 2.
void InterpolateBayer6(int width, int height, BYTE* output, const BYTE* raw);
// Set B, flip mode 3: row y to row y+1, mirrored; pixel 2 copies pixel 3; row h-1 copies row
// h-2; row 0 and pixels 0 and 1 are left to the border fill.
void InterpolateBayer7(int width, int height, BYTE* output, const BYTE* raw);
// Set C (24-bit colour), flip modes 0, 4, 5: row y to row h-2-y; pixels w-2 and w-1 copy pixels
// w-6 and w-5; rows 0 and h-1 are left to the border fill.
void InterpolateBayer8(int width, int height, BYTE* output, const BYTE* raw);
// Set C, flip mode 1: row y to row h-1-y, mirrored; pixels 0, 1, 2 copy pixel 3; rows 1 and 0
// copy row 2.
void InterpolateBayer9(int width, int height, BYTE* output, const BYTE* raw);
// Set C, flip mode 2: row y to row y+1; pixels w-2 and w-1 copy pixels w-6 and w-5; rows 0 and
// h-1 are left to the border fill.
void InterpolateBayer10(int width, int height, BYTE* output, const BYTE* raw);
// Set C, flip mode 3: row y to row y, mirrored; pixels 0, 1, 2 copy pixel 3; rows h-2 and h-1
// copy row h-3.
void InterpolateBayer11(int width, int height, BYTE* output, const BYTE* raw);

class StripPool;

// Variant number 0..11 as InterpolateBayer0 .. InterpolateBayer11, with the computed rows in
// strips over the pool (null: one thread; each row reads the raw row below it); the variant's
// row copies follow once every strip is done. The same bytes as the variant's own function.
void InterpolateBayerVariant(int variant, int width, int height, BYTE* output, const BYTE* raw,
                             StripPool* strips);

// The 2x2 demosaic of a whole frame, used when the height is 2 or 4: every raw row pair
// (2k, 2k+1) becomes the two identical 24-bit memory rows h-2-2k and h-1-2k, the first made by
// row (a camera model's row pair of its own phase, or FastDemosaicRow).
using FastDemosaicRowFn = void (*)(int width, int height, BYTE* outputRow, const BYTE* rawRowPair);
void FastDemosaic(int width, int height, BYTE* output, const BYTE* raw,
                  FastDemosaicRowFn row = nullptr);
// One row pair of FastDemosaic: for x = 0 to width-2 the pixel takes red and blue from the window
// at (x, 0) of the pair and green (G1 >> 1) + (G2 >> 1); pixel width-1 is not written. The
// height is accepted for the slot's shape and not used.
void FastDemosaicRow(int width, int height, BYTE* outputRow, const BYTE* rawRowPair);

} // namespace pixlynx::pipeline
