// The black-level table.
#include "pipeline/BlackLevel.h"

#include <algorithm>

namespace pixlynx::pipeline {

void BuildBlackLevelTable(ByteLut& table, int n)
{
    n = std::clamp(n, 0, 255);
    for (int i = 0; i < 256; ++i) {
        if (i <= n) {
            table[i] = 0;
            continue;
        }
        // The span above the offset is 255 - n levels wide, so full scale maps to full scale.
        const int scaled = (65280 * (i - n)) / (255 - n);
        table[i] = static_cast<BYTE>(std::min(255, (scaled + 128) >> 8));
    }
}

void ApplyBlackLevel(const ByteLut& table, BYTE* raw, int width, int height)
{
    if (raw == nullptr || width <= 0 || height <= 0) {
        return;
    }
    const size_t samples = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < samples; ++i) {
        raw[i] = table[raw[i]];
    }
}

} // namespace pixlynx::pipeline
