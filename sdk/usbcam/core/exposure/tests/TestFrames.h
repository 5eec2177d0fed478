// Frames built for the exposure and white-balance tests.
#pragma once

#include "win32/types.h"

#include <vector>

namespace pixlynx::exposure::test {

// A flat 24-bit BGR frame of the given channel values.
inline std::vector<BYTE> Bgr(int width, int height, BYTE red, BYTE green, BYTE blue)
{
    std::vector<BYTE> frame(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < frame.size(); i += 3) {
        frame[i] = blue;
        frame[i + 1] = green;
        frame[i + 2] = red;
    }
    return frame;
}

} // namespace pixlynx::exposure::test
