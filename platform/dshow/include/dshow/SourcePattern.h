// The numbered pattern of the simulated sources.
//
// Frames are bottom-up RGB24 (blue, green, red), rows padded to 4 bytes. The scene at picture
// column x, row y (from the top) of frame n is
//   red = 256 * ((x + 4n) mod width) / width,  green = 256 * y / height,  blue = 255 - red,
// so it moves 4 columns a frame. The frame number is stamped over it in the top rows: cells of
// kNumberCell x kNumberCell pixels from the left, cell i white when bit i of n is set and black
// otherwise, as many of the 32 bits as the width holds.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <cstdint>

namespace platform::dshow {

inline constexpr int kNumberCell = 4;

// The bytes of one row of a frame of that width.
size_t PatternStride(int width);
// Renders the scene and the number of frame n into frame (stride * height bytes).
void RenderPattern(uint32_t frameNumber, int width, int height, BYTE* frame);
// The stamped number of a frame (its low bits, as many as the width holds); rows of stride
// bytes, bottom-up, RGB24.
uint32_t ReadPatternNumber(const BYTE* frame, int width, int height, size_t stride);

} // namespace platform::dshow
