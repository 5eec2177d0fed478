// How a simulated camera carries its frames to the library: as the rendered BGR rows, as
// packed YUYV 4:2:2 or as one baseline JPEG a frame. The camera side codes each frame and the
// receiving side turns it back into the BGR the caller gets, so the formats differ as a real
// camera's do: YUYV shares its chroma between two pixels and JPEG is lossy.
// Thread context: stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace outside::simcam {

enum class WireFormat { Rgb, Yuyv, Mjpeg };

// Packs bottom-up BGR rows (width x height) as YUYV, top row first, with the BT.601 integer
// conversion; an odd last column shares the chroma of its own pixel.
void EncodeYuyv(const uint8_t* bgr, int width, int height, std::vector<uint8_t>* yuyv);
// False when yuyv does not hold the bytes of width x height.
bool DecodeYuyv(const uint8_t* yuyv, size_t size, int width, int height, uint8_t* bgr);

// Codes bottom-up BGR rows as a JPEG of the given quality; false when libjpeg fails.
bool EncodeJpeg(const uint8_t* bgr, int width, int height, int quality, std::vector<uint8_t>* jpeg);
// Decodes a three-channel JPEG of exactly width x height into bottom-up BGR rows; false (out
// partly written) for a frame that is not one.
bool DecodeJpeg(const uint8_t* jpeg, size_t size, int width, int height, uint8_t* bgr);

// Carries frame (bottom-up BGR, width x height) through format: coded into *coded and decoded
// back into frame. Rgb leaves both alone; false when the frame could not be carried, which
// drops it.
bool CarryFrame(WireFormat format, int width, int height, std::vector<uint8_t>* frame,
                std::vector<uint8_t>* coded);

} // namespace outside::simcam
