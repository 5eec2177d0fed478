// Cutting one frame into GVSP packets.
#include "camsim/CamSimStream.h"

#include "gigenet/GvspCodec.h"

#include <algorithm>

namespace camsim {

// Builds the test pictures and cuts a picture into a leader, numbered payload packets and a
// trailer. The pattern makers fill a buffer row by row without padding, and PacketizeFrame passes
// each encoded packet to the caller's send function. It reuses one buffer, so a packet must be
// copied or sent before that function returns.
std::vector<uint8_t> MakePattern(uint32_t frame, uint32_t width, uint32_t height,
                                 uint32_t bytesPerPixel)
{
    std::vector<uint8_t> image(static_cast<size_t>(width) * height * bytesPerPixel, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            image[(static_cast<size_t>(y) * width + x) * bytesPerPixel] = PatternByte(frame, x, y);
        }
    }
    return image;
}

std::vector<uint8_t> MakePattern16(uint32_t frame, uint32_t width, uint32_t height, uint32_t bits)
{
    std::vector<uint8_t> image(static_cast<size_t>(width) * height * 2, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint16_t sample = PatternSample(frame, x, y, bits);
            const size_t at = (static_cast<size_t>(y) * width + x) * 2;
            // Samples are stored low byte first: 0x0ABC becomes BC 0A.
            image[at] = static_cast<uint8_t>(sample & 0xFF);
            image[at + 1] = static_cast<uint8_t>(sample >> 8);
        }
    }
    return image;
}

void PacketizeFrame(const FrameShape& shape, std::span<const uint8_t> image,
                    const std::function<void(std::span<const uint8_t>)>& send)
{
    // The floor of 64 keeps room for the leader and trailer when the payload size is small.
    std::vector<uint8_t> packet(gigenet::GVSP_HEADER_SIZE +
                                std::max<size_t>(shape.packetPayload, 64));
    gigenet::GvspImageLeader leader;
    leader.reserved = shape.triggered ? kTriggerMarkLeader : 0;
    leader.timestamp = shape.timestamp;
    leader.pixelFormat = shape.pixelFormat;
    leader.width = shape.width;
    leader.height = shape.height;
    send(std::span(packet.data(), gigenet::EncodeGvspLeader(shape.blockId, leader, packet)));
    uint32_t packetId = 1;
    // packetPayload must not be 0, or offset would never advance. An image of 3100 bytes with a
    // payload of 1000 gives packets 1 to 4, the last holding 100 bytes.
    for (size_t offset = 0; offset < image.size(); offset += shape.packetPayload) {
        const size_t size = std::min<size_t>(shape.packetPayload, image.size() - offset);
        send(std::span(packet.data(),
                       gigenet::EncodeGvspPayload(shape.blockId, packetId++,
                                                  image.subspan(offset, size), packet)));
    }
    gigenet::GvspTrailer trailer;
    trailer.reserved = shape.triggered ? kTriggerMarkTrailer : 0;
    trailer.height = shape.height;
    // packetId is already one past the last payload, 5 in that example.
    send(std::span(packet.data(),
                   gigenet::EncodeGvspTrailer(shape.blockId, packetId, trailer, packet)));
}

} // namespace camsim
