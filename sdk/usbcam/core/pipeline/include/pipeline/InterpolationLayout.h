// The layout of an interpolation variant: where its computed rows go, whether they are mirrored,
// which pixels and rows it fills itself, and the Bayer phase of the raw frame it reads. The
// twelve base variants (pipeline/BayerInterpolation.h) are layouts over the base phase; a camera
// model whose sensor has another phase or whose variants fill other pixels describes its own
// layouts and runs them through the same row kernel.
//
// The scheme (conventions in pipeline/BayerInterpolation.h): for k = 0 to height/2 - 2, raw rows
// 2k and 2k+1 are computed pixel by pixel from each pixel's 2x2 window; each computed row then
// gets the layout's pixel fill, and once every row is done the row copies run in order.
#pragma once

#include "win32/types.h"

namespace pixlynx::pipeline {

class StripPool;

// The value written for a window.
enum class InterpolationSet {
    Grey8,  // set A: one grey byte
    Grey24, // set B: the grey value as blue, green and red
    Colour, // set C: blue, mean green, red
};

// The 2x2 cell at the frame's top left, read top-left, top-right, bottom-left, bottom-right.
enum class CellPhase {
    Rggb, // the base sensor
    Grbg, // red at odd columns of even rows
    Gbrg, // blue at odd columns of even rows
    Bggr,
};

// Where computed raw row y goes in memory.
enum class RowMap {
    Flipped,      // h-1-y
    Straight,     // y
    FlippedLow,   // h-2-y
    StraightHigh, // y+1
};

// A variant's own fill of the pixels inside each computed row (a <- b: a becomes a copy of b).
enum class PixelFill {
    None,
    LastThreeFromFourthLast, // w-3, w-2, w-1 <- w-4
    LastFourFromFifthLast,   // w-4 .. w-1 <- w-5
    FirstThreeFromFourth,    // 0, 1, 2 <- 3
    FirstFourFromFifth,      // 0 .. 3 <- 4
    LastFromPrevious,        // w-1 <- w-2
    FirstFromSecond,         // 0 <- 1
    ThirdFromFourth,         // 2 <- 3
    LastTwoFromSixthFifth,   // w-2 <- w-6, w-1 <- w-5
};

// A whole-row copy; rows below 0 count from the height (-1 is h-1).
struct RowCopy {
    int dst;
    int src;
};

struct VariantLayout {
    InterpolationSet set;
    RowMap map;
    bool mirrored; // raw column x goes to output column w-1-x
    PixelFill pixels;
    RowCopy copies[3];
    int copyCount;
};

// Runs the layout on raw of the given phase into output (width x height pixels of the set's
// size), the computed rows in strips over the pool when one is given (null: one thread). Frames
// narrower than 8 or lower than 4, and null buffers, are left alone. The vector row kernels serve
// the base phase; the other phases take the scalar kernel, with the same results.
void InterpolateLayout(const VariantLayout& layout, CellPhase phase, int width, int height,
                       BYTE* output, const BYTE* raw, StripPool* strips = nullptr);

} // namespace pixlynx::pipeline
