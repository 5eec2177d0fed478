// The Bayer steps of the cameras whose sensor starts its cells with blue: blue top-left, green
// top-right and bottom-left, red bottom-right (the second F-series 1400 camera). The four colour
// interpolations are the FPGA family's colour layouts (models/FpgaBayerSteps.h: every output
// pixel from the 2x2 window at its position, blue from the blue sample, red from the red one,
// green the sum of the two greens halved; the flip modes' row maps and edge fills of that table)
// read in this phase; the grey sets and the fast demosaic stay the family's. The colour gains and
// the adaptive filter read this phase's cells, the green emphasis filter is the pipeline's (its
// greens sit on the same corners), the tone step is CorrectBayerTone0 (greens top-right and
// bottom-left) and the correction step CorrectBayerPixels3 (blue damped against red).
#pragma once

#include "pipeline/BayerSteps.h"

namespace pixlynx::models {

inline constexpr pipeline::CellSites kBggrCellSites{3, 1, 2, 0};

// The white-balance statistics' site phase (exposure/FrameStatistics.h): red at odd rows and
// odd columns.
inline constexpr int kBggrSiteColumnShift = 1;
inline constexpr int kBggrSiteRowShift = 1;

const pipeline::BayerSteps& BggrBayerSteps();

} // namespace pixlynx::models
