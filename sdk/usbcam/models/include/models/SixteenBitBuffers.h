// SixteenBitBuffers: the frame buffers of the cameras with 16-bit samples (the RGB565 cameras,
// the 16-bit sensor camera and the YUV camera): their allocation at open and their shared
// resize.
#pragma once

#include "device/DeviceBuffer.h"

#include <array>
#include <cstddef>

namespace pixlynx::models {

struct SixteenBitBuffers {
    pixlynx::device::DeviceBuffer* rawCopy = nullptr;         // 2 bytes a pixel
    pixlynx::device::DeviceBuffer* frameCopy = nullptr;       // 3 bytes a pixel after a resize
    pixlynx::device::DeviceBuffer* extra = nullptr;           // 2 bytes a pixel; null: none
    std::array<pixlynx::device::DeviceBuffer*, 3> rotation{}; // 2 bytes a pixel each
};

// The buffers of a camera and the sizes they take at open: raw copy, rotation and extra buffers
// 2 bytes a pixel, the frame copy frameCopyBytesPerPixel, crop cropBytesPerPixel, over maxWidth x
// (maxHeight + 2) pixels.
struct SixteenBitLayout {
    SixteenBitBuffers buffers;
    pixlynx::device::DeviceBuffer* crop = nullptr;
    int maxWidth = 0;
    int maxHeight = 0;
    int frameCopyBytesPerPixel = 3;
    int cropBytesPerPixel = 3;
};

// The buffers of the layout at open, zero-filled. Nothing is replaced unless all succeed; 0 or
// 19 (kNoMemory).
int AllocSixteenBitBuffers(const SixteenBitLayout& layout);

// Buffers for a width x (height + 2) frame, every one allocated before any is replaced: a failed
// allocation keeps all the old buffers and returns 19, else 0. The rotation buffers always
// follow the frame, whatever the flip mode, so a later flip never meets a small one. Before the
// buffers exist (a small-buffer open) they are allocated at their open size; a size of 0
// changes nothing.
int ResizeSixteenBitBuffers(const SixteenBitLayout& layout, int width, int height);

} // namespace pixlynx::models
