// Rgb565: the finished 16-bit pixels of the RGB565 cameras to 24-bit BGR.
#pragma once

#include "win32/types.h"

#include <cstddef>

namespace pixlynx::models {

// Each little-endian pixel p gives B = (p & 0x1F) << 3, G = (p >> 3) & 0xFC, R = (p >> 8) & 0xF8.
// Input rows are width x 2 bytes, output rows width x 3 bytes, in the same row order. False,
// with nothing written, when frameBytes is shorter than the frame or outputBytes than the
// picture.
bool Rgb565ToBgr(const BYTE* frame, size_t frameBytes, int width, int height, BYTE* bgr,
                 size_t outputBytes);

} // namespace pixlynx::models
