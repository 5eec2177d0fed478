// Cutting one frame into GVSP packets, and the test picture every simulated camera sends.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace camsim {

// The pixel value at (x, y) of frame number frame: a ramp that moves with each frame, so that
// a receiver can check every byte and tell frames apart.
inline uint8_t PatternByte(uint32_t frame, uint32_t x, uint32_t y)
{
    return static_cast<uint8_t>(x + 3 * y + 7 * frame);
}

// The sample at (x, y) of frame number frame for two-byte pixels carrying bits bits: a ramp
// spread over the whole sample range.
inline uint16_t PatternSample(uint32_t frame, uint32_t x, uint32_t y, uint32_t bits)
{
    return static_cast<uint16_t>(((x + 3 * y + 7 * frame) * 29u) & ((1u << bits) - 1));
}

// The whole picture of two-byte pixels, little-endian PatternSample values.
std::vector<uint8_t> MakePattern16(uint32_t frame, uint32_t width, uint32_t height, uint32_t bits);

// The whole picture, bytesPerPixel bytes per pixel (the pattern in the low byte).
std::vector<uint8_t> MakePattern(uint32_t frame, uint32_t width, uint32_t height,
                                 uint32_t bytesPerPixel);

struct FrameShape {
    uint16_t blockId = 1;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t pixelFormat = 0;
    uint64_t timestamp = 0;
    uint32_t packetPayload = 1464; // image bytes per payload packet
    bool triggered = false;        // marks the leader and trailer as a triggered frame
};

constexpr uint16_t kTriggerMarkLeader = 0x4001;
constexpr uint16_t kTriggerMarkTrailer = 0xFF01;

// Calls send for the leader, every payload packet and the trailer, in order.
void PacketizeFrame(const FrameShape& shape, std::span<const uint8_t> image,
                    const std::function<void(std::span<const uint8_t>)>& send);

} // namespace camsim
