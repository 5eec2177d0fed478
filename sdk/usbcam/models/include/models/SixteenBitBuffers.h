// SixteenBitBuffers: the frame buffers of the cameras with 16-bit samples (the RGB565 cameras,
// the 16-bit sensor camera and the YUV camera): their allocation at open and their shared
// resize.
#pragma once

#include "device/DeviceBuffer.h"
#include "pipeline/RadialWeights.h"

#include "win32/types.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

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

// The tables a 16-bit camera builds at open: the radial weights and a flat-field table of 16-bit
// gains (64 is 1.0). The camera's own workers read neither; they are kept for the calibration
// exports that reach every camera.
struct SixteenBitTables {
    pixlynx::pipeline::RadialWeights radial;
    std::vector<SHORT> flatField;
};

// The flat-field table of a camera at open: entries gains, the first neutral of them 64 and the
// rest 0, then fileBytes of the file at path over the table's start.
struct FlatFieldPlan {
    size_t entries = 0;
    size_t neutral = 0;
    size_t fileBytes = 0;
    std::wstring path;
};

// Builds the radial weights (radius 2, sigmas 1 and 100, with the integer copy) and the flat-field
// table of the plan. The file is read only when it holds exactly fileBytes and they fit the table;
// a missing file or one of another size leaves the values. 0, or 19 (kNoMemory) with both tables
// empty when memory runs out.
int BuildSixteenBitTables(SixteenBitTables& tables, const FlatFieldPlan& plan);

// The three colour gain tables as the identity.
void ResetGainTables(std::array<std::array<BYTE, 256>, 3>& tables);

} // namespace pixlynx::models
