// The black-level table: subtracts the black offset and stretches the rest to full scale.
#pragma once

#include "pipeline/ToneCurves.h"

namespace pixlynx::pipeline {

// Entry i is 0 up to the offset n; above it min(255, ((65280 (i - n)) / (255 - n) + 128) >> 8),
// so that 255 stays 255 and offset 0 gives the identity.
void BuildBlackLevelTable(ByteLut& table, int n);

// Every raw sample through the table.
void ApplyBlackLevel(const ByteLut& table, BYTE* raw, int width, int height);

} // namespace pixlynx::pipeline
