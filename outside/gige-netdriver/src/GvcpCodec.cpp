// GVCP message encoding and decoding.
#include "gigenet/GvcpCodec.h"

#include "gigenet/ByteOrder.h"

#include <cstring>

namespace gigenet {

namespace {

// Converts GVCP commands and acknowledges to and from datagram bytes, and decides whether an
// acknowledge answers a given command. The encoders fill a raw header and pass it to this helper,
// which writes nothing and returns 0 when the payload is too large or the output too small. The
// decoders clear their outputs, check the frame, and return the payload as a view into the
// datagram, so the datagram must outlive it. MatchGvcpAck takes a header and payload that
// DecodeGvcpAck has accepted. No state is kept between calls.
size_t EncodeMessage(const uint8_t header[GVCP_HEADER_SIZE], std::span<const uint8_t> payload,
                     std::span<uint8_t> out)
{
    const size_t size = GVCP_HEADER_SIZE + payload.size();
    if (payload.size() > GVCP_MAX_PAYLOAD_SIZE || out.size() < size) {
        return 0;
    }
    std::memcpy(out.data(), header, GVCP_HEADER_SIZE);
    if (!payload.empty()) {
        std::memcpy(out.data() + GVCP_HEADER_SIZE, payload.data(), payload.size());
    }
    return size;
}

// The length field counts the payload alone and must match exactly: a length of 8 needs the header
// plus 8 bytes, with nothing trailing. The caller must first make sure that the datagram holds a
// header, or the subtraction would wrap.
GvcpDecodeError CheckFrame(std::span<const uint8_t> datagram, uint16_t length)
{
    if (datagram.size() - GVCP_HEADER_SIZE != length) {
        return GvcpDecodeError::LengthMismatch;
    }
    return GvcpDecodeError::None;
}

// With 3 addresses only 12 bytes fit. With one address the block size is not known here, so 4 or
// 64 bytes both pass, but 6 or none do not.
bool ReadRegAckFits(uint16_t length, uint32_t count)
{
    if (length == 0 || length % 4 != 0) {
        return false;
    }
    // A single address may be answered with a whole block; several addresses one word each.
    return count == 1 || length == 4 * count;
}

bool PayloadFits(const GvcpAckHeader& header, std::span<const uint8_t> payload,
                 const GvcpExpectation& expected)
{
    if (header.status != kGvcpStatusSuccess) {
        // A failure answer carries what the device managed; only the write index is checked.
        if (header.answer == kGvcpWriteRegAck && payload.size() >= GVCP_WRITE_ACK_SIZE) {
            // On failure the index may fall short of the count: for 5 writes, index 2 passes and 6
            // does not. A payload too short to hold an index is not held against the answer.
            return LoadBe16(payload.data() + GVCP_WRITE_ACK_INDEX_OFFSET) <= expected.count;
        }
        // A failed discovery answer is refused, so the channel appends only records of the full
        // discovery size.
        return header.answer != kGvcpDiscoveryAck;
    }
    switch (header.answer) {
    case kGvcpDiscoveryAck:
        return payload.size() == DISCOVERY_ACK_SIZE;
    case kGvcpReadRegAck:
        return ReadRegAckFits(header.length, expected.count);
    case kGvcpWriteRegAck:
        // A successful write must report all registers written, hence equality here and not the
        // upper bound used for failures.
        return payload.size() == GVCP_WRITE_ACK_SIZE &&
               LoadBe16(payload.data() + GVCP_WRITE_ACK_INDEX_OFFSET) == expected.count;
    case kGvcpReadMemAck:
        // The size is tested first so that the address load stays inside the payload. Comparing
        // the address rejects data read from another place.
        return payload.size() == GVCP_MEM_DATA_OFFSET + expected.count &&
               LoadBe32(payload.data() + GVCP_MEM_ADDRESS_OFFSET) == expected.address;
    case kGvcpWriteMemAck:
        return payload.size() == GVCP_WRITE_ACK_SIZE;
    default:
        return false;
    }
}

} // namespace

// The acknowledge code is the command's code plus one; 0 means that the command is not one of
// those handled here.
uint16_t GvcpAckCodeFor(uint16_t command)
{
    switch (command) {
    case kGvcpDiscoveryCmd:
    case kGvcpReadRegCmd:
    case kGvcpWriteRegCmd:
    case kGvcpReadMemCmd:
    case kGvcpWriteMemCmd:
        return static_cast<uint16_t>(command + 1);
    default:
        return 0;
    }
}

size_t EncodeGvcpCommand(const GvcpCommandHeader& header, std::span<const uint8_t> payload,
                         std::span<uint8_t> out)
{
    uint8_t raw[GVCP_HEADER_SIZE];
    raw[GVCP_CMD_KEY_OFFSET] = kGvcpKey;
    raw[GVCP_CMD_FLAGS_OFFSET] = header.flags;
    StoreBe16(raw + GVCP_CMD_COMMAND_OFFSET, header.command);
    // The length comes from the payload itself and header.length is ignored, so a caller need not
    // set it.
    StoreBe16(raw + GVCP_CMD_LENGTH_OFFSET, static_cast<uint16_t>(payload.size()));
    StoreBe16(raw + GVCP_CMD_REQ_ID_OFFSET, header.reqId);
    return EncodeMessage(raw, payload, out);
}

size_t EncodeGvcpAck(const GvcpAckHeader& header, std::span<const uint8_t> payload,
                     std::span<uint8_t> out)
{
    uint8_t raw[GVCP_HEADER_SIZE];
    StoreBe16(raw + GVCP_ACK_STATUS_OFFSET, header.status);
    StoreBe16(raw + GVCP_ACK_ANSWER_OFFSET, header.answer);
    StoreBe16(raw + GVCP_ACK_LENGTH_OFFSET, static_cast<uint16_t>(payload.size()));
    StoreBe16(raw + GVCP_ACK_ID_OFFSET, header.ackId);
    return EncodeMessage(raw, payload, out);
}

// On a length mismatch or a zero id the header is already filled in but the payload stays empty;
// the earlier errors leave both cleared.
GvcpDecodeError DecodeGvcpCommand(std::span<const uint8_t> datagram, GvcpCommandHeader* header,
                                  std::span<const uint8_t>* payload)
{
    *header = {};
    *payload = {};
    // Must come before the loads at fixed header offsets and before CheckFrame, which both rely on
    // a complete header.
    if (datagram.size() < GVCP_HEADER_SIZE) {
        return GvcpDecodeError::TooShort;
    }
    if (datagram.size() > GVCP_MAX_MESSAGE_SIZE) {
        return GvcpDecodeError::TooLong;
    }
    if (datagram[GVCP_CMD_KEY_OFFSET] != kGvcpKey) {
        return GvcpDecodeError::BadKey;
    }
    header->flags = datagram[GVCP_CMD_FLAGS_OFFSET];
    header->command = LoadBe16(datagram.data() + GVCP_CMD_COMMAND_OFFSET);
    header->length = LoadBe16(datagram.data() + GVCP_CMD_LENGTH_OFFSET);
    header->reqId = LoadBe16(datagram.data() + GVCP_CMD_REQ_ID_OFFSET);
    if (const GvcpDecodeError error = CheckFrame(datagram, header->length);
        error != GvcpDecodeError::None) {
        return error;
    }
    if (header->reqId == 0) {
        return GvcpDecodeError::ZeroId;
    }
    *payload = datagram.subspan(GVCP_HEADER_SIZE);
    return GvcpDecodeError::None;
}

// Follows the same order as DecodeGvcpCommand, but an acknowledge starts with its status and has
// no key to check.
GvcpDecodeError DecodeGvcpAck(std::span<const uint8_t> datagram, GvcpAckHeader* header,
                              std::span<const uint8_t>* payload)
{
    *header = {};
    *payload = {};
    if (datagram.size() < GVCP_HEADER_SIZE) {
        return GvcpDecodeError::TooShort;
    }
    if (datagram.size() > GVCP_MAX_MESSAGE_SIZE) {
        return GvcpDecodeError::TooLong;
    }
    header->status = LoadBe16(datagram.data() + GVCP_ACK_STATUS_OFFSET);
    header->answer = LoadBe16(datagram.data() + GVCP_ACK_ANSWER_OFFSET);
    header->length = LoadBe16(datagram.data() + GVCP_ACK_LENGTH_OFFSET);
    header->ackId = LoadBe16(datagram.data() + GVCP_ACK_ID_OFFSET);
    if (const GvcpDecodeError error = CheckFrame(datagram, header->length);
        error != GvcpDecodeError::None) {
        return error;
    }
    if (header->ackId == 0) {
        return GvcpDecodeError::ZeroId;
    }
    *payload = datagram.subspan(GVCP_HEADER_SIZE);
    return GvcpDecodeError::None;
}

GvcpAckMatch MatchGvcpAck(const GvcpAckHeader& header, std::span<const uint8_t> payload,
                          const GvcpExpectation& expected)
{
    // The id is compared first, so a pending acknowledge for an earlier command cannot extend the
    // deadline of the current one.
    if (header.ackId != expected.reqId) {
        return GvcpAckMatch::WrongId;
    }
    // Tested before the kind, because a pending acknowledge may answer any command and would
    // otherwise be reported as WrongKind.
    if (header.answer == kGvcpPendingAck) {
        return payload.size() == GVCP_PENDING_ACK_SIZE ? GvcpAckMatch::Pending
                                                       : GvcpAckMatch::BadPayload;
    }
    if (header.answer != GvcpAckCodeFor(expected.command)) {
        return GvcpAckMatch::WrongKind;
    }
    return PayloadFits(header, payload, expected) ? GvcpAckMatch::Matches
                                                  : GvcpAckMatch::BadPayload;
}

// Each address takes 4 bytes: 12 bytes give 3. The count is written even when the result is false,
// so 10 bytes leave 2 there; use it only on true.
bool DecodeReadRegPayload(std::span<const uint8_t> payload, size_t* count)
{
    *count = payload.size() / 4;
    return !payload.empty() && payload.size() % 4 == 0 && *count <= kGvcpMaxReadRegCount;
}

// Each write takes 8 bytes, an address and its value, so 24 bytes give 3 writes.
bool DecodeWriteRegPayload(std::span<const uint8_t> payload, size_t* count)
{
    *count = payload.size() / 8;
    return !payload.empty() && payload.size() % 8 == 0 && *count <= kGvcpMaxWriteRegCount;
}

bool DecodeReadMemPayload(std::span<const uint8_t> payload, uint32_t* address, uint16_t* count)
{
    *address = 0;
    *count = 0;
    if (payload.size() != GVCP_READMEM_CMD_SIZE) {
        return false;
    }
    *address = LoadBe32(payload.data() + GVCP_READMEM_ADDRESS_OFFSET);
    *count = LoadBe16(payload.data() + GVCP_READMEM_COUNT_OFFSET);
    // Reading zero bytes is refused, as is more than one acknowledge may carry.
    return *count > 0 && *count <= kGvcpMaxMemoryBytes;
}

bool DecodeWriteMemPayload(std::span<const uint8_t> payload, uint32_t* address,
                           std::span<const uint8_t>* data)
{
    *address = 0;
    *data = {};
    // At least one data byte must follow the address. This test also comes first so that the
    // subtraction after it cannot wrap.
    if (payload.size() <= GVCP_MEM_DATA_OFFSET ||
        payload.size() - GVCP_MEM_DATA_OFFSET > kGvcpMaxMemoryBytes) {
        return false;
    }
    *address = LoadBe32(payload.data() + GVCP_MEM_ADDRESS_OFFSET);
    *data = payload.subspan(GVCP_MEM_DATA_OFFSET);
    return true;
}

} // namespace gigenet
