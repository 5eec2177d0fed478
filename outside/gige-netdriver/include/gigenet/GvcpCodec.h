// GVCP, the GigE Vision control protocol: message layouts as offset tables and their pure
// encoding and decoding. Nothing here opens a socket or keeps time; the control channel that
// sends, retries and matches requests lives apart from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gigenet {

constexpr uint16_t kGvcpPort = 3956;

// Command message, host to device, from the start of the UDP payload:
// | offset | size | field                                                        |
// | 0      | 1    | key, always 0x42                                             |
// | 1      | 1    | flags: 0x01 acknowledge wanted; 0x10 the device may broadcast |
// |        |      | its discovery answer                                         |
// | 2      | 2    | command code                                                 |
// | 4      | 2    | payload length in bytes                                      |
// | 6      | 2    | request id, never 0                                          |
constexpr size_t GVCP_CMD_KEY_OFFSET = 0;
constexpr size_t GVCP_CMD_FLAGS_OFFSET = 1;
constexpr size_t GVCP_CMD_COMMAND_OFFSET = 2;
constexpr size_t GVCP_CMD_LENGTH_OFFSET = 4;
constexpr size_t GVCP_CMD_REQ_ID_OFFSET = 6;

// Acknowledge message, device to host:
// | offset | size | field                          |
// | 0      | 2    | status                         |
// | 2      | 2    | acknowledge code               |
// | 4      | 2    | payload length in bytes        |
// | 6      | 2    | acknowledge id = request id    |
constexpr size_t GVCP_ACK_STATUS_OFFSET = 0;
constexpr size_t GVCP_ACK_ANSWER_OFFSET = 2;
constexpr size_t GVCP_ACK_LENGTH_OFFSET = 4;
constexpr size_t GVCP_ACK_ID_OFFSET = 6;

constexpr size_t GVCP_HEADER_SIZE = 8;
// A GVCP message fits one 576-byte IP datagram: 548 bytes remain after the IP and UDP headers.
constexpr size_t GVCP_MAX_MESSAGE_SIZE = 548;
constexpr size_t GVCP_MAX_PAYLOAD_SIZE = GVCP_MAX_MESSAGE_SIZE - GVCP_HEADER_SIZE;

constexpr uint8_t kGvcpKey = 0x42;
constexpr uint8_t kGvcpFlagAckRequired = 0x01;
constexpr uint8_t kGvcpFlagBroadcastAck = 0x10;

constexpr uint16_t kGvcpDiscoveryCmd = 0x0002;
constexpr uint16_t kGvcpDiscoveryAck = 0x0003;
constexpr uint16_t kGvcpReadRegCmd = 0x0080;
constexpr uint16_t kGvcpReadRegAck = 0x0081;
constexpr uint16_t kGvcpWriteRegCmd = 0x0082;
constexpr uint16_t kGvcpWriteRegAck = 0x0083;
constexpr uint16_t kGvcpReadMemCmd = 0x0084;
constexpr uint16_t kGvcpReadMemAck = 0x0085;
constexpr uint16_t kGvcpWriteMemCmd = 0x0086;
constexpr uint16_t kGvcpWriteMemAck = 0x0087;
constexpr uint16_t kGvcpPendingAck = 0x0089;

constexpr uint16_t kGvcpStatusSuccess = 0x0000;
constexpr uint16_t kGvcpStatusNotImplemented = 0x8001;
constexpr uint16_t kGvcpStatusInvalidParameter = 0x8002;
constexpr uint16_t kGvcpStatusInvalidAddress = 0x8003;
constexpr uint16_t kGvcpStatusWriteProtect = 0x8004;
constexpr uint16_t kGvcpStatusBadAlignment = 0x8005;
constexpr uint16_t kGvcpStatusAccessDenied = 0x8006;
constexpr uint16_t kGvcpStatusBusy = 0x8007;
constexpr uint16_t kGvcpStatusError = 0x8FFF;

// Payload limits that follow from the message size.
constexpr size_t kGvcpMaxReadRegCount = GVCP_MAX_PAYLOAD_SIZE / 4;  // addresses
constexpr size_t kGvcpMaxWriteRegCount = GVCP_MAX_PAYLOAD_SIZE / 8; // address/value pairs
constexpr size_t kGvcpMaxMemoryBytes = GVCP_MAX_PAYLOAD_SIZE - 4;   // READMEM/WRITEMEM data

// READMEM command payload: | 0 | 4 | address | 4 | 2 | reserved | 6 | 2 | byte count |
constexpr size_t GVCP_READMEM_ADDRESS_OFFSET = 0;
constexpr size_t GVCP_READMEM_COUNT_OFFSET = 6;
constexpr size_t GVCP_READMEM_CMD_SIZE = 8;
// READMEM acknowledge payload: | 0 | 4 | address | 4 | n | data |
// WRITEMEM command payload:    | 0 | 4 | address | 4 | n | data |
constexpr size_t GVCP_MEM_ADDRESS_OFFSET = 0;
constexpr size_t GVCP_MEM_DATA_OFFSET = 4;
// WRITEREG and WRITEMEM acknowledge payload: | 0 | 2 | reserved | 2 | 2 | index |
// (registers written, or bytes written).
constexpr size_t GVCP_WRITE_ACK_INDEX_OFFSET = 2;
constexpr size_t GVCP_WRITE_ACK_SIZE = 4;
// PENDING_ACK payload: | 0 | 2 | reserved | 2 | 2 | milliseconds still needed |
constexpr size_t GVCP_PENDING_ACK_SIZE = 4;

// DISCOVERY_ACK payload, the device's identity:
constexpr size_t DISCOVERY_SPEC_VERSION_OFFSET = 0; // u16 major, u16 minor
constexpr size_t DISCOVERY_DEVICE_MODE_OFFSET = 4;  // u32
constexpr size_t DISCOVERY_MAC_OFFSET = 10;         // 6 bytes
constexpr size_t DISCOVERY_IP_CONFIG_OPTIONS_OFFSET = 16;
constexpr size_t DISCOVERY_IP_CONFIG_CURRENT_OFFSET = 20;
constexpr size_t DISCOVERY_CURRENT_IP_OFFSET = 36;
constexpr size_t DISCOVERY_SUBNET_MASK_OFFSET = 52;
constexpr size_t DISCOVERY_GATEWAY_OFFSET = 68;
constexpr size_t DISCOVERY_MANUFACTURER_OFFSET = 72;       // 32 bytes
constexpr size_t DISCOVERY_MODEL_OFFSET = 104;             // 32 bytes
constexpr size_t DISCOVERY_VERSION_OFFSET = 136;           // 32 bytes
constexpr size_t DISCOVERY_MANUFACTURER_INFO_OFFSET = 168; // 48 bytes
constexpr size_t DISCOVERY_SERIAL_OFFSET = 216;            // 16 bytes
constexpr size_t DISCOVERY_USER_NAME_OFFSET = 232;         // 16 bytes
constexpr size_t DISCOVERY_STRING_SIZE = 32;
constexpr size_t DISCOVERY_ACK_SIZE = 248;

// Bootstrap registers of a GigE Vision device.
constexpr uint32_t kRegVersion = 0x0000;
constexpr uint32_t kRegDeviceMode = 0x0004;
constexpr uint32_t kRegMacHigh = 0x0008;
constexpr uint32_t kRegMacLow = 0x000C;
constexpr uint32_t kRegIpConfigOptions = 0x0010;
constexpr uint32_t kRegIpConfigCurrent = 0x0014;
constexpr uint32_t kRegCurrentIp = 0x0024;
constexpr uint32_t kRegCurrentMask = 0x0034;
constexpr uint32_t kRegCurrentGateway = 0x0044;
constexpr uint32_t kRegManufacturerName = 0x0048; // 32 bytes
constexpr uint32_t kRegModelName = 0x0068;        // 32 bytes
constexpr uint32_t kRegDeviceVersion = 0x0088;    // 32 bytes
constexpr uint32_t kRegManufacturerInfo = 0x00A8; // 48 bytes
constexpr uint32_t kRegSerialNumber = 0x00D8;     // 16 bytes
constexpr uint32_t kRegUserName = 0x00E8;         // 16 bytes
constexpr uint32_t kRegFirstUrl = 0x0200;         // 512 bytes
constexpr uint32_t kRegNetworkInterfaces = 0x0600;
constexpr uint32_t kRegPersistentIp = 0x064C;
constexpr uint32_t kRegPersistentMask = 0x065C;
constexpr uint32_t kRegPersistentGateway = 0x066C;
constexpr uint32_t kRegMessageChannels = 0x0900;
constexpr uint32_t kRegStreamChannels = 0x0904;
constexpr uint32_t kRegGvcpCapability = 0x0934;
constexpr uint32_t kRegHeartbeatTimeout = 0x0938;
constexpr uint32_t kRegGvcpConfig = 0x0954;
constexpr uint32_t kRegControlPrivilege = 0x0A00;
constexpr uint32_t kRegStreamPort0 = 0x0D00;
constexpr uint32_t kRegStreamPacketSize0 = 0x0D04;
constexpr uint32_t kRegStreamPacketDelay0 = 0x0D08;
constexpr uint32_t kRegStreamDestination0 = 0x0D18;

struct GvcpCommandHeader {
    uint8_t flags = 0;
    uint16_t command = 0;
    uint16_t length = 0;
    uint16_t reqId = 0;
};

struct GvcpAckHeader {
    uint16_t status = 0;
    uint16_t answer = 0;
    uint16_t length = 0;
    uint16_t ackId = 0;
};

enum class GvcpDecodeError {
    None,
    TooShort,       // fewer bytes than the header
    TooLong,        // more than one GVCP message can hold
    BadKey,         // a command without the 0x42 key
    LengthMismatch, // the length field disagrees with the bytes received
    ZeroId,         // request or acknowledge id 0
};

// Encoding: the header's length field is taken from the payload. Each returns the message size,
// or 0 when the message would not fit out or exceed GVCP_MAX_MESSAGE_SIZE.
size_t EncodeGvcpCommand(const GvcpCommandHeader& header, std::span<const uint8_t> payload,
                         std::span<uint8_t> out);
size_t EncodeGvcpAck(const GvcpAckHeader& header, std::span<const uint8_t> payload,
                     std::span<uint8_t> out);

// Decoding: checks the header against the datagram and hands back the payload (a view into
// the datagram). The length field must equal the bytes that follow the header.
GvcpDecodeError DecodeGvcpCommand(std::span<const uint8_t> datagram, GvcpCommandHeader* header,
                                  std::span<const uint8_t>* payload);
GvcpDecodeError DecodeGvcpAck(std::span<const uint8_t> datagram, GvcpAckHeader* header,
                              std::span<const uint8_t>* payload);

// What a host expects back for one command: the code and id it sent and the size of what it
// asked (addresses of a READREG, pairs of a WRITEREG, bytes of a READMEM or WRITEMEM).
struct GvcpExpectation {
    uint16_t command = 0;
    uint16_t reqId = 0;
    uint32_t count = 0;
    uint32_t address = 0; // READMEM: the address the answer must echo
};

enum class GvcpAckMatch {
    Matches,    // answers the command; its status may still report a failure
    Pending,    // a PENDING_ACK for the command: the answer is still to come
    WrongId,    // another request's answer: late, duplicate or foreign
    WrongKind,  // an acknowledge code that does not answer this command
    BadPayload, // right kind and id, but a payload the kind does not allow
};

// Judges a decoded acknowledge against the command it should answer. A READREG of a single
// address may be answered with a block of several words: the camera family answers its block
// registers (EEPROM, serial number, parameter block) that way.
GvcpAckMatch MatchGvcpAck(const GvcpAckHeader& header, std::span<const uint8_t> payload,
                          const GvcpExpectation& expected);

// The acknowledge code that answers a command code, 0 for a code that is not a command.
uint16_t GvcpAckCodeFor(uint16_t command);

// Command payloads as a device reads them. Each returns false for a payload the command does
// not allow (empty, not a whole number of fields, over the message limits).
bool DecodeReadRegPayload(std::span<const uint8_t> payload, size_t* count);
bool DecodeWriteRegPayload(std::span<const uint8_t> payload, size_t* count);
bool DecodeReadMemPayload(std::span<const uint8_t> payload, uint32_t* address, uint16_t* count);
bool DecodeWriteMemPayload(std::span<const uint8_t> payload, uint32_t* address,
                           std::span<const uint8_t>* data);

} // namespace gigenet
