// GbrgBayer: the Bayer-domain bodies of the cameras whose sensor has the GBRG order (row 0
// G B G B ..., row 1 R G R G ...): channel gains and the four 24-bit interpolations. Each model
// class uses the bodies its own hardware needs. The two sharpening filters work on cell
// positions, not colours, so these cameras use the pipeline's (pipeline/BayerCorrections.h).
//
// Raw frames are width x height bytes, top sensor row first. An interpolated picture is a
// bottom-up 24-bit BGR bitmap of width x height pixels without row gaps. Every output pixel
// (x, y) takes the 2x2 window of raw samples whose top-left corner is (x, y): blue from its B
// sample, red from its R sample, green the mean of its two G samples shifted right by 1. The
// last column and the last row, whose windows would reach past the frame, copy their inner
// neighbours, and so does the first row. The four variants differ only in where a raw row and
// pixel land:
//   8  raw row y to memory row h-1-y, left to right (upright)
//   9  raw row y to memory row h-1-y, right to left (mirrored)
//   10 raw row y to memory row y, left to right (upside down)
//   11 raw row y to memory row y, right to left (turned by 180 degrees)
// Frames narrower than 2 or lower than 3 pixels leave the output untouched.
#pragma once

#include "pipeline/BayerSteps.h"

#include "win32/types.h"

namespace pixlynx::models::gbrg {

// The GBRG sites as the white-balance statistics read them (exposure/FrameStatistics.h): the
// base phase with its rows exchanged.
constexpr int kSiteColumnShift = 0;
constexpr int kSiteRowShift = 1;

// Maps every sample through the table of its colour site (G through green, B through blue, R
// through red).
void ApplyBayerGains(int width, int height, BYTE* raw,
                     const pixlynx::pipeline::BayerGainTables& gains);

void InterpolateBayer8(int width, int height, BYTE* rgb, const BYTE* raw);
void InterpolateBayer9(int width, int height, BYTE* rgb, const BYTE* raw);
void InterpolateBayer10(int width, int height, BYTE* rgb, const BYTE* raw);
void InterpolateBayer11(int width, int height, BYTE* rgb, const BYTE* raw);

// One output row of the 2x2 window interpolation: gb is the raw row read G B G B, rg the R G R G
// row beside it (above or below). Pixel x (0 <= x < count) takes blue from gb at the odd column
// of its window, red from rg at the even one, and green (G1 + G2) >> 1 of gb at the even and rg
// at the odd column; it is written as B, G, R at row + 3 x, or at row + 3 (width-1-x) when
// mirrored. Both rows are read up to index count.
void WindowRow(const BYTE* gb, const BYTE* rg, int count, BYTE* row, int width, bool mirrored);
// Pixel x of that row alone, written as B, G, R at pixel.
void WindowPixel(const BYTE* gb, const BYTE* rg, int x, BYTE* pixel);

// One output row from raw rows y and y+1 of a frame width wide (top is raw row y): pixels 0..w-2
// from their windows, pixel w-1 copies pixel w-2; pixel x is written at row + 3 x, or at
// row + 3 (w-1-x) when mirrored.
void InterpolateRow(int width, int y, const BYTE* top, const BYTE* bottom, BYTE* row,
                    bool mirrored);

// One row pair of the fast 2x2 demosaic of very short frames: for x = 0 to width-2 the pixel
// takes red and blue from the window at (x, 0) of the pair and green (G1 >> 1) + (G2 >> 1);
// pixel width-1 is not written. The height is accepted for the slot's shape and not used.
void FastDemosaicRow(int width, int height, BYTE* outputRow, const BYTE* rawRowPair);

// The Bayer steps of a GBRG camera: the four 24-bit interpolations above (the grey sets stay the
// pipeline's), this fast demosaic row and these gains, the pipeline's sharpening filters (they
// work on cell positions), the tone curve CorrectBayerTone1 and the correction
// CorrectBayerPixels0.
const pixlynx::pipeline::BayerSteps& Steps();

} // namespace pixlynx::models::gbrg
