// The records the library exchanges with the GigE network driver, as pure byte encoding and
// decoding: GigECommandRequest (built), GigEAckPacket and the frame header (read),
// GigEStreamRequest (built) and the fields of GigEDiscoveryRecord that the library uses. The
// offset tables are the driver's (gigenet/GigENetDriver.h) and GVCP's (gigenet/GvcpCodec.h).
#pragma once

#include "win32/types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace netlynx {

constexpr size_t kAddressingHeaderSize = 20;
constexpr size_t kDiscoveryRecordSize = 248;
constexpr size_t kDiscoveryModelSize = 32;

// The camera's part of a command request: bytes 2..19 with its MAC and IP; the adapter's
// address and mask and the command code are filled in per request.
using AddressingHeader = std::array<BYTE, kAddressingHeaderSize>;

AddressingHeader AddressingHeaderFromRecord(std::span<const BYTE, kDiscoveryRecordSize> record);

// A command request: the header with the command code (host order) and the adapter's address
// and mask (network order), then the payload. Register addresses and values in the payload are
// given as they go on the wire (already in network order).
std::vector<BYTE> BuildCommandRequest(const AddressingHeader& header, WORD command, DWORD adapterIp,
                                      DWORD adapterMask, std::span<const BYTE> payload);

// Payload builders; every address and value is taken as already in network order.
std::vector<BYTE> ReadRegPayload(DWORD address);
std::vector<BYTE> WriteRegPayload(const DWORD* addresses, const DWORD* values, int count);
std::vector<BYTE> WriteMemPayload(DWORD address, std::span<const BYTE> data);

// An acknowledge as the driver hands it over.
struct AckView {
    WORD status = 0;
    WORD answer = 0;
    WORD length = 0;
    std::span<const BYTE> data; // exactly length bytes
};

// False when fewer than 8 bytes came or the length field runs past what came.
bool ParseAck(std::span<const BYTE> bytes, AckView* ack);

// A stream request: width and height in host order, the port in network order.
std::array<BYTE, 10> BuildStreamRequest(WORD width, WORD height, WORD port, WORD payload,
                                        WORD flag);

// The frame header fields the library reads; false for a frame shorter than the header.
struct FrameHeaderView {
    WORD port = 0;
    WORD markA = 0;
    WORD markB = 0;
};
bool ParseFrameHeader(std::span<const BYTE> frame, FrameHeaderView* view);

} // namespace netlynx
