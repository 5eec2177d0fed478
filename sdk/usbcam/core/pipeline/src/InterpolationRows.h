// The row kernel shared by the twelve interpolation variants, in its scalar and vectorised forms.
#pragma once

#include "pipeline/InterpolationLayout.h"

#include "win32/types.h"

namespace pixlynx::pipeline::detail {

using pixlynx::pipeline::InterpolationSet;

// One output row from raw row y (top) and y+1 (bottom): the pixels of raw columns 0 to count-1,
// where count is even and at most width. parity is y & 1. The pixel of raw column x goes to output
// column x, or width-1-x when mirrored.
struct RowJob {
    const BYTE* top;
    const BYTE* bottom;
    int parity;
    int count;
    int width;
    BYTE* out;
    InterpolationSet set;
    bool mirrored;
    // The raw frame's cell phase (CellPhase as a number): bit 0 swaps the columns of a cell,
    // bit 1 its rows. The vector kernels take only the base phase, 0.
    int phase = 0;
};

// Computes the pixels of raw columns first to job.count-1 one by one.
void InterpolateRowScalar(const RowJob& job, int first);

// Compute the pixels of raw columns first (even) to the returned column - 1, 32 (AVX2) or 16
// (SSSE3) at a time, where they can do so without reading past the row; the caller finishes the
// row with the next smaller kernel. Call each only when the pixel paths allow it (UseAvx2,
// UseSsse3).
int InterpolateRowAvx2(const RowJob& job, int first);
int InterpolateRowSsse3(const RowJob& job, int first);

} // namespace pixlynx::pipeline::detail
