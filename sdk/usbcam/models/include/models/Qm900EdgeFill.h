// Qm900EdgeFill: the edges that the 900 camera's raw-to-RGB conversion fills after the
// interpolation, by colour mode and flip mode. Rows are memory rows of the bottom-up output,
// columns pixels within a row (3 bytes each, 1 in colour mode 3); a <- b: a becomes a copy of b.
//
//   mode  flip      rows                              columns
//   1     0, 4, 5   0, 1 <- 2; h-3..h-1 <- h-4        w-2, w-1 <- w-3
//   1     1         0, 1 <- 2; h-3..h-1 <- h-4        0, 1 <- 2
//   1     2         0..2 <- 3; h-2, h-1 <- h-3        w-2, w-1 <- w-3
//   1     3         0..2 <- 3; h-2, h-1 <- h-3        0..2 <- 3
//   2     0, 4, 5   h-3..h-1 <- h-4                   w-2, w-1 <- w-3
//   2     1         0, 1 <- 2; h-3..h-1 <- h-4        0, 1 <- 2
//   2     2         0..2 <- 3                         w-2, w-1 <- w-3
//   2     3         0..3 <- 4; h-2, h-1 <- h-3        0, 1 <- 2
//   3     0, 4, 5   h-3..h-1 <- h-4                   none
//   3     1         0 <- 1; h-3..h-1 <- h-4           none
//   3     2, 3      0..2 <- 3                         none
//   0, 5  0, 4, 5   0, 1 <- 2; h-4..h-1 <- h-5        0, 1 <- 2
//   0, 5  1, 3      0, 1 <- 2; h-2, h-1 <- h-3        none
//   0, 5  2         0, 1 <- 2; h-2, h-1 <- h-3        0, 1 <- 2
//
// The turned frames (flip 4 and 5) of mode 1 take the flip-0 fill: their interpolation leaves
// rows 0 and h-1 unwritten, which would otherwise keep an earlier frame's bytes. Rows are filled
// before columns. Other modes, and frames narrower than 4 or lower than 5, are left alone.
// Reentrant.
#pragma once

#include "win32/types.h"

namespace pixlynx::models {

void FillQm900Edges(int colorMode, int flipMode, BYTE* rgb, int width, int height);

} // namespace pixlynx::models
