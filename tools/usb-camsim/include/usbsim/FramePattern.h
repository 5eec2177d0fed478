// The test pattern scene of the simulated cameras (Scene::Pattern): frames whose every byte a
// transport test can check, told apart by their sequence numbers. The pattern does not pass
// through the sensor: exposure and gains leave it as it is.
//
// Byte layout of a frame of sequence number s (lines of lineBytes bytes, offset o):
//   0-3   s, little-endian
//   4-7   ~s, little-endian
//   8-    (x + y + 16 x (s mod 4)) mod 256, x = o mod lineBytes, y = o / lineBytes
#pragma once

#include <cstddef>
#include <cstdint>

namespace usbsim {

class FramePattern {
public:
    static constexpr size_t kHeaderBytes = 8;
    static constexpr uint32_t kVariants = 4;

    static uint8_t ByteAt(uint32_t sequence, uint32_t lineBytes, size_t offset);
    // Writes count bytes of frame sequence from offset on.
    static void Fill(uint32_t sequence, uint32_t lineBytes, size_t offset, uint8_t* out,
                     size_t count);
    // True when the frame is exactly the pattern of the sequence number its header carries
    // (given in *sequence); otherwise *firstBad (when not null) is the first wrong offset.
    static bool Check(const uint8_t* frame, size_t frameBytes, uint32_t lineBytes,
                      uint32_t* sequence, size_t* firstBad = nullptr);
};

} // namespace usbsim
