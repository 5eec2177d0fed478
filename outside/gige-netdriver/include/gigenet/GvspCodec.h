// GVSP, the GigE Vision stream protocol: packet layouts as offset tables and their pure encoding
// and decoding. The receiver that reassembles frames from these packets lives apart from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gigenet {

// Every packet starts with this header (standard ids):
// | offset | size | field                                                  |
// | 0      | 2    | status                                                 |
// | 2      | 2    | block id, the frame number; never 0                    |
// | 4      | 1    | packet format: 1 leader, 2 trailer, 3 payload; bit 7   |
// |        |      | marks the extended-id layout, which is not accepted     |
// | 5      | 3    | packet id: 0 leader, 1..n payload, n + 1 trailer        |
constexpr size_t GVSP_STATUS_OFFSET = 0;
constexpr size_t GVSP_BLOCK_ID_OFFSET = 2;
constexpr size_t GVSP_FORMAT_OFFSET = 4;
constexpr size_t GVSP_PACKET_ID_OFFSET = 5;
constexpr size_t GVSP_HEADER_SIZE = 8;
constexpr uint8_t GVSP_EXTENDED_ID_MASK = 0x80;
constexpr uint8_t GVSP_FORMAT_MASK = 0x0F;
constexpr uint32_t GVSP_MAX_PACKET_ID = 0xFFFFFF;

// Image leader, after the header:
// | 8  | 2 | reserved: the camera family marks triggered frames here (0x4001) |
// | 10 | 2 | payload type, 0x0001 image                          |
// | 12 | 8 | timestamp, high word first                          |
// | 20 | 4 | pixel format; bits 16..23 give the bits per pixel   |
// | 24 | 4 | width | 28 | 4 | height                             |
// | 32 | 4 | offset x | 36 | 4 | offset y                        |
// | 40 | 2 | padding x | 42 | 2 | padding y                      |
constexpr size_t GVSP_LEADER_RESERVED_OFFSET = 8;
constexpr size_t GVSP_LEADER_PAYLOAD_TYPE_OFFSET = 10;
constexpr size_t GVSP_LEADER_TIMESTAMP_OFFSET = 12;
constexpr size_t GVSP_LEADER_PIXEL_FORMAT_OFFSET = 20;
constexpr size_t GVSP_LEADER_WIDTH_OFFSET = 24;
constexpr size_t GVSP_LEADER_HEIGHT_OFFSET = 28;
constexpr size_t GVSP_LEADER_OFFSET_X_OFFSET = 32;
constexpr size_t GVSP_LEADER_OFFSET_Y_OFFSET = 36;
constexpr size_t GVSP_LEADER_PADDING_X_OFFSET = 40;
constexpr size_t GVSP_LEADER_PADDING_Y_OFFSET = 42;
constexpr size_t GVSP_IMAGE_LEADER_SIZE = 44;

// Trailer, after the header:
// | 8  | 2 | reserved: the camera family marks triggered frames here (0xFF01) |
// | 10 | 2 | payload type | 12 | 4 | height actually sent |
constexpr size_t GVSP_TRAILER_RESERVED_OFFSET = 8;
constexpr size_t GVSP_TRAILER_PAYLOAD_TYPE_OFFSET = 10;
constexpr size_t GVSP_TRAILER_HEIGHT_OFFSET = 12;
constexpr size_t GVSP_IMAGE_TRAILER_SIZE = 16;

constexpr uint16_t kGvspPayloadImage = 0x0001;

enum class GvspFormat : uint8_t {
    Leader = 1,
    Trailer = 2,
    Payload = 3,
};

struct GvspPacket {
    uint16_t status = 0;
    uint16_t blockId = 0;
    GvspFormat format = GvspFormat::Payload;
    uint32_t packetId = 0;
    std::span<const uint8_t> data; // the bytes after the header
};

struct GvspImageLeader {
    uint16_t reserved = 0;
    uint16_t payloadType = kGvspPayloadImage;
    uint64_t timestamp = 0;
    uint32_t pixelFormat = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t offsetX = 0;
    uint32_t offsetY = 0;
    uint16_t paddingX = 0;
    uint16_t paddingY = 0;
};

struct GvspTrailer {
    uint16_t reserved = 0;
    uint16_t payloadType = kGvspPayloadImage;
    uint32_t height = 0;
};

// Bits per pixel of a GigE Vision pixel format.
inline uint32_t GvspPixelBits(uint32_t pixelFormat)
{
    return (pixelFormat >> 16) & 0xFF;
}

constexpr uint32_t kPixelMono8 = 0x01080001;
constexpr uint32_t kPixelBayerRG8 = 0x01080009;
constexpr uint32_t kPixelMono16 = 0x01100007;

// Decoding; false for a packet that is too short for its kind, has block id 0, an unknown or
// extended-id format, or a packet id that does not fit its kind.
bool DecodeGvspPacket(std::span<const uint8_t> datagram, GvspPacket* packet);
bool DecodeGvspLeader(const GvspPacket& packet, GvspImageLeader* leader);
bool DecodeGvspTrailer(const GvspPacket& packet, GvspTrailer* trailer);

// Encoding, for senders. Each returns the packet size, or 0 when out is too small.
size_t EncodeGvspLeader(uint16_t blockId, const GvspImageLeader& leader, std::span<uint8_t> out);
size_t EncodeGvspPayload(uint16_t blockId, uint32_t packetId, std::span<const uint8_t> data,
                         std::span<uint8_t> out);
size_t EncodeGvspTrailer(uint16_t blockId, uint32_t packetId, const GvspTrailer& trailer,
                         std::span<uint8_t> out);

// The image bytes a leader announces (width x height x bits / 8), or 0 when that is not a whole
// number of bytes or overflows 32 bits.
uint32_t GvspImageBytes(const GvspImageLeader& leader);

} // namespace gigenet
