// Decoding one stored video frame into a picture of blue, green, red rows from the top: DIB
// frames (8-bit through a palette, 24-bit, either row order) and Motion JPEG frames.
#pragma once

#include "vfw/AviReader.h"

#include <cstddef>
#include <cstdint>

namespace platform::vfw {

struct DibFrameFormat {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;                 // 8 or 24
    const uint8_t* palette = nullptr; // 8-bit: 256 blue, green, red triples
};

// The bytes of a frame with rows padded to 4 bytes, and with packed rows (which some writers
// store); a frame of either size decodes.
size_t PaddedDibFrameBytes(const DibFrameFormat& format);
size_t PackedDibFrameBytes(const DibFrameFormat& format);

// Sizes out for a width x height picture (allocating only when it grows).
void ShapePicture(int width, int height, AviPicture* out);

// false when the data is shorter than a frame of the format.
bool DecodeDibFrame(const uint8_t* data, size_t bytes, const DibFrameFormat& format,
                    AviPicture* out);

// A baseline JPEG image of exactly width x height, grey or colour; one without Huffman tables
// (as Motion JPEG frames often are) is decoded with the standard tables. false for anything
// else, for data that ends early, or when libjpeg fails; out is then in no defined state.
bool DecodeMjpegFrame(const uint8_t* data, size_t bytes, int width, int height, AviPicture* out);

} // namespace platform::vfw
