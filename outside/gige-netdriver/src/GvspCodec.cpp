// GVSP packet encoding and decoding.
#include "gigenet/GvspCodec.h"

#include "gigenet/ByteOrder.h"

#include <cstring>

namespace gigenet {

namespace {

// Converts the leader, payload and trailer packets of a GVSP image block to and from datagram
// bytes. DecodeGvspPacket comes first: it checks and classifies the datagram, and its result goes
// to DecodeGvspLeader or DecodeGvspTrailer. The encoders check the output size, write the common
// header through this helper and return the bytes written, or 0 on refusal. The helper stores a
// zero status and only the low 24 bits of the packet id, high byte first, so 0x012345 becomes 01
// 23 45; callers must keep the id in range.
void StoreHeader(uint8_t* p, uint16_t blockId, GvspFormat format, uint32_t packetId)
{
    StoreBe16(p + GVSP_STATUS_OFFSET, 0);
    StoreBe16(p + GVSP_BLOCK_ID_OFFSET, blockId);
    p[GVSP_FORMAT_OFFSET] = static_cast<uint8_t>(format);
    p[GVSP_PACKET_ID_OFFSET] = static_cast<uint8_t>(packetId >> 16);
    p[GVSP_PACKET_ID_OFFSET + 1] = static_cast<uint8_t>(packetId >> 8);
    p[GVSP_PACKET_ID_OFFSET + 2] = static_cast<uint8_t>(packetId);
}

} // namespace

// The packet's data is a view into the datagram, so the buffer must stay alive while the packet is
// used. On false some fields may already be filled and must not be relied on. The status is passed
// on without being judged.
bool DecodeGvspPacket(std::span<const uint8_t> datagram, GvspPacket* packet)
{
    *packet = {};
    if (datagram.size() < GVSP_HEADER_SIZE) {
        return false;
    }
    const uint8_t* p = datagram.data();
    const uint8_t format = p[GVSP_FORMAT_OFFSET];
    // Extended-id packets lay out their header differently, so they are refused before the block
    // and packet ids are read.
    if ((format & GVSP_EXTENDED_ID_MASK) != 0) {
        return false;
    }
    packet->status = LoadBe16(p + GVSP_STATUS_OFFSET);
    packet->blockId = LoadBe16(p + GVSP_BLOCK_ID_OFFSET);
    // Three bytes, high byte first: 00 01 2C gives 300.
    packet->packetId = (static_cast<uint32_t>(p[GVSP_PACKET_ID_OFFSET]) << 16) |
                       (static_cast<uint32_t>(p[GVSP_PACKET_ID_OFFSET + 1]) << 8) |
                       p[GVSP_PACKET_ID_OFFSET + 2];
    packet->data = datagram.subspan(GVSP_HEADER_SIZE);
    if (packet->blockId == 0) {
        return false;
    }
    switch (format & GVSP_FORMAT_MASK) {
    case 1:
        packet->format = GvspFormat::Leader;
        // Packet id 0 belongs to the leader alone; trailer and payload packets with it are refused
        // below. The size limits include the header and are minimums, so extra bytes at the end
        // are allowed.
        return packet->packetId == 0 && datagram.size() >= GVSP_IMAGE_LEADER_SIZE;
    case 2:
        packet->format = GvspFormat::Trailer;
        return packet->packetId != 0 && datagram.size() >= GVSP_IMAGE_TRAILER_SIZE;
    case 3:
        packet->format = GvspFormat::Payload;
        return packet->packetId != 0 && !packet->data.empty();
    default:
        return false;
    }
}

bool DecodeGvspLeader(const GvspPacket& packet, GvspImageLeader* leader)
{
    *leader = {};
    // Adding the header size to the data size, instead of subtracting it from the limit, compares
    // whole datagram sizes, which is how the limit is defined.
    if (packet.format != GvspFormat::Leader ||
        packet.data.size() + GVSP_HEADER_SIZE < GVSP_IMAGE_LEADER_SIZE) {
        return false;
    }
    // The field offsets count from the start of the datagram, so the pointer steps back over the
    // header. This holds only for data that is a view into the whole datagram, as DecodeGvspPacket
    // makes it; a separate copy of the data would be read before its start.
    const uint8_t* p = packet.data.data() - GVSP_HEADER_SIZE;
    leader->reserved = LoadBe16(p + GVSP_LEADER_RESERVED_OFFSET);
    leader->payloadType = LoadBe16(p + GVSP_LEADER_PAYLOAD_TYPE_OFFSET);
    leader->timestamp = (static_cast<uint64_t>(LoadBe32(p + GVSP_LEADER_TIMESTAMP_OFFSET)) << 32) |
                        LoadBe32(p + GVSP_LEADER_TIMESTAMP_OFFSET + 4);
    leader->pixelFormat = LoadBe32(p + GVSP_LEADER_PIXEL_FORMAT_OFFSET);
    leader->width = LoadBe32(p + GVSP_LEADER_WIDTH_OFFSET);
    leader->height = LoadBe32(p + GVSP_LEADER_HEIGHT_OFFSET);
    leader->offsetX = LoadBe32(p + GVSP_LEADER_OFFSET_X_OFFSET);
    leader->offsetY = LoadBe32(p + GVSP_LEADER_OFFSET_Y_OFFSET);
    leader->paddingX = LoadBe16(p + GVSP_LEADER_PADDING_X_OFFSET);
    leader->paddingY = LoadBe16(p + GVSP_LEADER_PADDING_Y_OFFSET);
    // For another payload type the fields are filled in all the same, but the result is false.
    return leader->payloadType == kGvspPayloadImage;
}

// Unlike the leader, any payload type is accepted; the caller finds it in the result.
bool DecodeGvspTrailer(const GvspPacket& packet, GvspTrailer* trailer)
{
    *trailer = {};
    if (packet.format != GvspFormat::Trailer ||
        packet.data.size() + GVSP_HEADER_SIZE < GVSP_IMAGE_TRAILER_SIZE) {
        return false;
    }
    const uint8_t* p = packet.data.data() - GVSP_HEADER_SIZE;
    trailer->reserved = LoadBe16(p + GVSP_TRAILER_RESERVED_OFFSET);
    trailer->payloadType = LoadBe16(p + GVSP_TRAILER_PAYLOAD_TYPE_OFFSET);
    trailer->height = LoadBe32(p + GVSP_TRAILER_HEIGHT_OFFSET);
    return true;
}

size_t EncodeGvspLeader(uint16_t blockId, const GvspImageLeader& leader, std::span<uint8_t> out)
{
    if (out.size() < GVSP_IMAGE_LEADER_SIZE) {
        return 0;
    }
    uint8_t* p = out.data();
    StoreHeader(p, blockId, GvspFormat::Leader, 0);
    StoreBe16(p + GVSP_LEADER_RESERVED_OFFSET, leader.reserved);
    StoreBe16(p + GVSP_LEADER_PAYLOAD_TYPE_OFFSET, leader.payloadType);
    // The high half goes first, matching the order in which DecodeGvspLeader joins the two words.
    StoreBe32(p + GVSP_LEADER_TIMESTAMP_OFFSET, static_cast<uint32_t>(leader.timestamp >> 32));
    StoreBe32(p + GVSP_LEADER_TIMESTAMP_OFFSET + 4, static_cast<uint32_t>(leader.timestamp));
    StoreBe32(p + GVSP_LEADER_PIXEL_FORMAT_OFFSET, leader.pixelFormat);
    StoreBe32(p + GVSP_LEADER_WIDTH_OFFSET, leader.width);
    StoreBe32(p + GVSP_LEADER_HEIGHT_OFFSET, leader.height);
    StoreBe32(p + GVSP_LEADER_OFFSET_X_OFFSET, leader.offsetX);
    StoreBe32(p + GVSP_LEADER_OFFSET_Y_OFFSET, leader.offsetY);
    StoreBe16(p + GVSP_LEADER_PADDING_X_OFFSET, leader.paddingX);
    StoreBe16(p + GVSP_LEADER_PADDING_Y_OFFSET, leader.paddingY);
    return GVSP_IMAGE_LEADER_SIZE;
}

size_t EncodeGvspPayload(uint16_t blockId, uint32_t packetId, std::span<const uint8_t> data,
                         std::span<uint8_t> out)
{
    const size_t size = GVSP_HEADER_SIZE + data.size();
    // Id 0 is kept for the leader, and an id above the maximum would lose its top bits in
    // StoreHeader and pass for another packet.
    if (out.size() < size || packetId == 0 || packetId > GVSP_MAX_PACKET_ID) {
        return 0;
    }
    StoreHeader(out.data(), blockId, GvspFormat::Payload, packetId);
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!data.empty()) {
        std::memcpy(out.data() + GVSP_HEADER_SIZE, data.data(), data.size());
    }
    return size;
}

size_t EncodeGvspTrailer(uint16_t blockId, uint32_t packetId, const GvspTrailer& trailer,
                         std::span<uint8_t> out)
{
    if (out.size() < GVSP_IMAGE_TRAILER_SIZE || packetId == 0 || packetId > GVSP_MAX_PACKET_ID) {
        return 0;
    }
    uint8_t* p = out.data();
    StoreHeader(p, blockId, GvspFormat::Trailer, packetId);
    StoreBe16(p + GVSP_TRAILER_RESERVED_OFFSET, trailer.reserved);
    StoreBe16(p + GVSP_TRAILER_PAYLOAD_TYPE_OFFSET, trailer.payloadType);
    StoreBe32(p + GVSP_TRAILER_HEIGHT_OFFSET, trailer.height);
    return GVSP_IMAGE_TRAILER_SIZE;
}

// Gives the pixel data size without the leader's padding: 1920 x 1080 at 8 bits is 2073600 bytes.
// It returns 0 when the bits do not fill whole bytes, as with 3 pixels of 12 bits (36 bits), or
// when the size exceeds 32 bits, so callers must treat 0 as no usable size.
uint32_t GvspImageBytes(const GvspImageLeader& leader)
{
    // Widening before the first multiplication keeps width times height from wrapping at 32 bits,
    // as 65536 x 65536 would.
    const uint64_t bits =
        static_cast<uint64_t>(leader.width) * leader.height * GvspPixelBits(leader.pixelFormat);
    if (bits % 8 != 0 || bits / 8 > 0xFFFFFFFFu) {
        return 0;
    }
    return static_cast<uint32_t>(bits / 8);
}

} // namespace gigenet
