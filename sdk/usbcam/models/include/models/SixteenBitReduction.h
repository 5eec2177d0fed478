// The reduction of a frame of 16-bit samples (little-endian) to one byte a sample, as the 16-bit
// sensor camera's frame request and display step do it.
#pragma once

#include "win32/types.h"

namespace pixlynx::models {

// Which byte of a sample the reduction keeps.
enum class SampleByte { High, Low };

// height rows of width samples: each sample becomes its high or low byte. The source advances
// 2 x width bytes a row, the destination width bytes; destination may be the source itself (the
// reduction in place), but no other overlap.
void ReduceSixteenBit(const BYTE* source, BYTE* destination, int width, int height,
                      SampleByte keep);

} // namespace pixlynx::models
