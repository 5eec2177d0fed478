// The GigE network driver's interface to its client library: the device name, the request
// codes and the byte layouts of the records that cross between them. Multi-byte fields marked
// "network order" are big-endian; the others are in the host's order.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <cstdint>

// The device the library opens with CreateFileW; one handle binds to one adapter.
#define GIGENET_DEVICE_NAME L"\\\\.\\ROZUZIZORO"

// Buffered device I/O controls of device type 0x12 with read and write access.
#define GIGENET_IOCTL(function) (0x12C000u + 4u * (function))
#define IOCTL_GIGENET_BIND_ADAPTER GIGENET_IOCTL(0x200)   // in: UTF-16LE device name
#define IOCTL_GIGENET_QUERY_BINDING GIGENET_IOCTL(0x203)  // in: 20 bytes, out: 1024 bytes
#define IOCTL_GIGENET_WAIT_BINDINGS GIGENET_IOCTL(0x204)  // none
#define IOCTL_GIGENET_SEND_COMMAND GIGENET_IOCTL(0x207)   // in: GigECommandRequest
#define IOCTL_GIGENET_SET_ACK_EVENT GIGENET_IOCTL(0x209)  // in: 4-byte event handle
#define IOCTL_GIGENET_DISCOVERY_LIST GIGENET_IOCTL(0x20A) // out: n x 248-byte records
#define IOCTL_GIGENET_ADD_STREAM GIGENET_IOCTL(0x20B)     // in: GigEStreamRequest
#define IOCTL_GIGENET_DELETE_STREAM GIGENET_IOCTL(0x20C)  // in: GigEStreamRequest
#define IOCTL_GIGENET_LAST_ACK GIGENET_IOCTL(0x20E)       // out: the acknowledge datagram
#define IOCTL_GIGENET_CLOSE_NIC GIGENET_IOCTL(0x20F)      // none
#define IOCTL_GIGENET_OPEN_NIC GIGENET_IOCTL(0x210)       // returned count: adapter packet size
#define IOCTL_GIGENET_ADOPT_CHANNEL GIGENET_IOCTL(0x220)  // in: adoption request

namespace gigenet {

// GigECommandRequest, library to driver: one GVCP command. The driver adds the GVCP header.
// | offset | size | field                                                       |
// | 0      | 2    | GVCP command code, network order                            |
// | 2      | 6    | camera MAC (zero for DISCOVERY)                             |
// | 8      | 4    | adapter IPv4 address, network order                         |
// | 12     | 4    | adapter subnet mask, network order                          |
// | 16     | 4    | camera IPv4 address, network order (zero for DISCOVERY)     |
// | 20     | n    | the command's payload                                       |
constexpr size_t CMDREQ_COMMAND_OFFSET = 0;
constexpr size_t CMDREQ_CAMERA_MAC_OFFSET = 2;
constexpr size_t CMDREQ_ADAPTER_IP_OFFSET = 8;
constexpr size_t CMDREQ_ADAPTER_MASK_OFFSET = 12;
constexpr size_t CMDREQ_CAMERA_IP_OFFSET = 16;
constexpr size_t CMDREQ_PAYLOAD_OFFSET = 20;
constexpr size_t CMDREQ_HEADER_SIZE = 20;

// GigEStreamRequest, 10 bytes: one camera stream on the adapter.
// | 0 | 2 | width | 2 | 2 | height (width x height bytes bound one frame's image) |
// | 4 | 2 | UDP stream port, network order | 6 | 2 | image bytes per packet      |
// | 8 | 2 | flag (0 when the camera's capture mode is 1, else 1)                 |
constexpr size_t STREAMREQ_WIDTH_OFFSET = 0;
constexpr size_t STREAMREQ_HEIGHT_OFFSET = 2;
constexpr size_t STREAMREQ_PORT_OFFSET = 4;
constexpr size_t STREAMREQ_PAYLOAD_OFFSET = 6;
constexpr size_t STREAMREQ_FLAG_OFFSET = 8;
constexpr size_t STREAMREQ_SIZE = 10;

// IOCTL_GIGENET_LAST_ACK answers with the acknowledge of the command last sent, as it came off
// the wire (GVCP acknowledge header and payload), and fails while that command has none.
constexpr size_t kLastAckMaxSize = 548;

// IOCTL_GIGENET_DISCOVERY_LIST answers with one 248-byte DISCOVERY_ACK payload per camera.
constexpr size_t kDiscoveryRecordSize = 248;

// IOCTL_GIGENET_ADOPT_CHANNEL request (8 bytes): binds the handle, in place of
// IOCTL_GIGENET_BIND_ADAPTER, to the adapter of a channel another process opened (the adapter
// server passes it as a descriptor). The channel must be a UDP socket bound to the given
// address, which must be the address of an adapter the driver may use; the driver then owns
// the descriptor. | 0 | 4 | descriptor | 4 | 4 | IPv4 address, network order |
constexpr size_t ADOPT_DESCRIPTOR_OFFSET = 0;
constexpr size_t ADOPT_IP_OFFSET = 4;
constexpr size_t ADOPT_SIZE = 8;

// IOCTL_GIGENET_QUERY_BINDING answer (1024 bytes):
// | 0 | 256 | adapter name, UTF-16LE, zero-filled | 256 | 4 | IPv4, network order |
// | 260 | 4 | subnet mask, network order |
constexpr size_t BINDING_NAME_OFFSET = 0;
constexpr size_t BINDING_NAME_SIZE = 256;
constexpr size_t BINDING_IP_OFFSET = 256;
constexpr size_t BINDING_MASK_OFFSET = 260;
constexpr size_t BINDING_INFO_SIZE = 1024;
constexpr size_t BINDING_QUERY_SIZE = 20;

// One frame as ReadFile hands it over: a header area of exactly the stream's image bytes per
// packet, then the image. The header area, big-endian:
// | offset | size | field                                                      |
// | 0      | 2    | header area size (the stream's image bytes per packet)     |
// | 2      | 2    | GVSP block id                                              |
// | 4      | 4    | image bytes that follow the header area                    |
// | 8      | 4    | pixel format | 12 | 4 | width | 16 | 4 | height           |
// | 20     | 4    | offset x | 24 | 4 | offset y                                |
// | 28     | 8    | camera timestamp                                           |
// | 36     | 2    | frame status, 0: every packet arrived (only such frames    |
// |        |      | are handed over)                                           |
// | 38     | 2    | mark B: the leader's reserved word                         |
// | 40     | 2    | mark A: the trailer's reserved word                        |
// | 42     | 2    | UDP port of the stream                                     |
// | 44     | 4    | packets received                                           |
// The rest of the header area is zero.
constexpr size_t FRAME_HEADER_SIZE_OFFSET = 0;
constexpr size_t FRAME_BLOCK_ID_OFFSET = 2;
constexpr size_t FRAME_IMAGE_BYTES_OFFSET = 4;
constexpr size_t FRAME_PIXEL_FORMAT_OFFSET = 8;
constexpr size_t FRAME_WIDTH_OFFSET = 12;
constexpr size_t FRAME_HEIGHT_OFFSET = 16;
constexpr size_t FRAME_OFFSET_X_OFFSET = 20;
constexpr size_t FRAME_OFFSET_Y_OFFSET = 24;
constexpr size_t FRAME_TIMESTAMP_OFFSET = 28;
constexpr size_t FRAME_STATUS_OFFSET = 36;
constexpr size_t FRAME_MARK_B_OFFSET = 38;
constexpr size_t FRAME_MARK_A_OFFSET = 40;
constexpr size_t FRAME_PORT_OFFSET = 42;
constexpr size_t FRAME_PACKETS_OFFSET = 44;
constexpr size_t FRAME_HEADER_MIN_SIZE = 48;

// Image bytes per packet the driver accepts for a stream: from a header area that holds the
// fields above to a jumbo packet.
constexpr size_t kStreamMinPayload = 64;
constexpr size_t kStreamMaxPayload = 9000 - 36;

} // namespace gigenet

extern "C" {

// Installs and removes the driver's device. Loading the driver's library installs it; a
// process (or a test) without the driver calls GigENetUninstall. Both are idempotent.
void GigENetInstall(void);
void GigENetUninstall(void);
}
