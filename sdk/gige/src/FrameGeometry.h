// Flips and rotations of raw and output frames, and the 16 to 8-bit sample conversion.
// Source and destination never overlap.
#pragma once

#include "win32/types.h"

namespace netlynx::pixels {

// Flip modes: 1 mirrors every row, 2 reverses the row order, 3 does both; any other mode
// copies. sampleBytes is 1 or 2.
void FlipFrame(BYTE* destination, const BYTE* source, int width, int height, int flipMode,
               int sampleBytes);

// Flip mode 4: destination row i (height pixels; width rows) is source column i read from
// the last source row up to the first. Flip mode 5: destination row width - 1 - i is source
// column i read from the first source row down. pixelBytes 1, 2 or 3.
void RotateFrame(BYTE* destination, const BYTE* source, int width, int height, int flipMode,
                 int pixelBytes);

// Each 16-bit sample shifted left by shift (0..16) and then right by rightShift; the low 8 bits
// of the result are kept. Same sample order.
void Convert16To8(const BYTE* input, int width, int height, int shift, int rightShift,
                  BYTE* output);

} // namespace netlynx::pixels
