// The Bayer steps of the FPGA camera family, whose sensors start their cells with green: green
// top-left, red top-right, blue bottom-left, green bottom-right. The family's twelve
// interpolation variants follow the common scheme with that phase and fills of their own (the
// table at FpgaVariantLayout); the colour gains, the two Bayer filters and the fast demosaic's
// row pair read the same cells; the tone and correction steps are the variants that suit the
// phase (greens top-left and bottom-right, blue bottom-left, red top-right).
#pragma once

#include "pipeline/BayerSteps.h"
#include "pipeline/InterpolationLayout.h"

namespace pixlynx::models {

inline constexpr pipeline::CellSites kFpgaCellSites{1, 0, 3, 2};

// Variants 0..11: set A for flip modes 0, 2, 1, 3, then sets B and C likewise.
//   0  A  flip 0  row y -> h-1-y           last three pixels <- w-4; rows 1, 0 <- 2
//   1  A  flip 2  y                        last four <- w-5; rows h-2, h-1 <- h-3
//   2  A  flip 1  h-1-y, mirrored          pixels 0..3 <- 4; rows 1, 0 <- 2
//   3  A  flip 3  y+1, mirrored            pixels 0..2 <- 3; row h-1 <- h-2; row 0 <- 1
//   4  B  flip 0  h-1-y                    last three <- w-4; rows 1, 0 <- 2
//   5  B  flip 2  y                        last four <- w-5; rows h-2, h-1 <- h-3
//   6  B  flip 1  h-1-y, mirrored          pixels 0..3 <- 4; rows 1, 0 <- 2
//   7  B  flip 3  y+1, mirrored            pixels 0..2 <- 3; row 0 <- 1; row h-1 <- h-2
//   8  C  flip 0  h-1-y                    last four <- w-5; rows 1, 0 <- 2
//   9  C  flip 1  h-1-y, mirrored          pixels 0..3 <- 4; rows 1, 0 <- 2
//  10  C  flip 2  y                        last four <- w-5; rows h-2, h-1 <- h-3
//  11  C  flip 3  y, mirrored              pixels 0..2 <- 3; rows h-2, h-1 <- h-3
// Rows the scheme leaves uncomputed in the flip-3 grey variants are copied from the nearest
// computed row, as the base variants do, so no row keeps what the buffer held before.
const pipeline::VariantLayout& FpgaVariantLayout(int variant);

// The family's step table.
const pipeline::BayerSteps& FpgaBayerSteps();

// One row pair of the fast 2x2 demosaic in the family's phase: for each column i from 0 to w-2
// the cell of columns i and i+1 gives output pixel i (blue, green, red), green the sum of the
// two greens each halved first; pixel w-1 is not written. height is not used.
void FpgaFastDemosaicRow(int width, int height, BYTE* outputRow, const BYTE* rawRowPair);

} // namespace pixlynx::models
