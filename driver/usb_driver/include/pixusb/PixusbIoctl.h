// The contract between Pixusb and its user-mode clients: the device-interface class, the I/O
// control requests and the exact request and reply records (little-endian, no padding).
#pragma once

#include "win32/types.h"
#include "win32/winioctl.h"

// {00873FDF-61A8-11D1-AA5E-00C94FB1728B}: one interface per camera, without reference string.
inline constexpr GUID GUID_DEVINTERFACE_PIXUSB = {
    0x00873FDF, 0x61A8, 0x11D1, {0xAA, 0x5E, 0x00, 0xC9, 0x4F, 0xB1, 0x72, 0x8B}};

#define PIXUSB_IOCTL(function, method)                                                             \
    CTL_CODE(FILE_DEVICE_UNKNOWN, (function), (method), FILE_ANY_ACCESS)

// Output at least 6 bytes: PixusbVersion.
#define IOCTL_PIXUSB_GET_VERSION PIXUSB_IOCTL(0x800, METHOD_BUFFERED)
// Input at least 20 bytes: PixusbStreamRequest.
#define IOCTL_PIXUSB_STREAM PIXUSB_IOCTL(0x803, METHOD_BUFFERED)
// Input at least 12 bytes: PixusbRingRequest.
#define IOCTL_PIXUSB_FRAME_RING PIXUSB_IOCTL(0x804, METHOD_BUFFERED)
// Output at least 8 bytes: PixusbFrameAddress of the oldest complete frame.
#define IOCTL_PIXUSB_GET_FRAME PIXUSB_IOCTL(0x807, METHOD_BUFFERED)
// Input at least 8 bytes: the PixusbFrameAddress to give back.
#define IOCTL_PIXUSB_RELEASE_FRAME PIXUSB_IOCTL(0x808, METHOD_BUFFERED)
// The output buffer (0 to 512 KB) receives a command reply from the camera.
#define IOCTL_PIXUSB_BULK_READ PIXUSB_IOCTL(0x809, METHOD_OUT_DIRECT)
// The output buffer (0 to 512 KB) is the command block sent to the camera.
#define IOCTL_PIXUSB_BULK_WRITE PIXUSB_IOCTL(0x80A, METHOD_IN_DIRECT)
// Sent by the camera library's frames-per-transfer setting; not part of this driver's set.
#define IOCTL_PIXUSB_SET_TRANSFER_FRAMES PIXUSB_IOCTL(0x80D, METHOD_BUFFERED)

static_assert(IOCTL_PIXUSB_GET_VERSION == 0x222000);
static_assert(IOCTL_PIXUSB_STREAM == 0x22200C);
static_assert(IOCTL_PIXUSB_FRAME_RING == 0x222010);
static_assert(IOCTL_PIXUSB_GET_FRAME == 0x22201C);
static_assert(IOCTL_PIXUSB_RELEASE_FRAME == 0x222020);
static_assert(IOCTL_PIXUSB_BULK_READ == 0x222026);
static_assert(IOCTL_PIXUSB_BULK_WRITE == 0x222029);
static_assert(IOCTL_PIXUSB_SET_TRANSFER_FRAMES == 0x222034);

#define PIXUSB_VERSION_MAJOR 6
#define PIXUSB_VERSION_MINOR 0
#define PIXUSB_VERSION_BUILD 25

// Bulk transfers move at most this many bytes; it is also the block size of the stream.
#define PIXUSB_BLOCK_BYTES 0x80000u
#define PIXUSB_MAX_RING_SLOTS 100u

#define PIXUSB_STREAM_STOP 0u
#define PIXUSB_STREAM_START 1u
#define PIXUSB_WAIT_FOR_FRAME 1u

#define PIXUSB_RING_ALLOCATE 1u
#define PIXUSB_RING_FREE 2u
#define PIXUSB_RING_RESET 3u

#pragma pack(push, 1)

// Offset table: 0 major, 2 minor, 4 build (u16 each).
struct PixusbVersion {
    UINT16 major;
    UINT16 minor;
    UINT16 build;
};
static_assert(sizeof(PixusbVersion) == 6);

// Offset table: 0 mode, 4 line bytes, 8 lines, 12 bits per pixel, 16 wait mode (u32 each).
struct PixusbStreamRequest {
    UINT32 mode;
    UINT32 lineBytes;
    UINT32 lines;
    UINT32 bitsPerPixel; // carried for the client; the driver does not use it
    UINT32 waitMode;
};
static_assert(sizeof(PixusbStreamRequest) == 20);

// Offset table: 0 operation, 4 slot bytes, 8 slot count (u32 each).
struct PixusbRingRequest {
    UINT32 operation;
    UINT32 slotBytes;
    UINT32 slotCount;
};
static_assert(sizeof(PixusbRingRequest) == 12);

// The user-mode address of a ring slot in the caller's address space. A 32-bit client takes the
// low 32 bits as its pointer and hands the full 8 bytes back.
struct PixusbFrameAddress {
    UINT64 address;
};
static_assert(sizeof(PixusbFrameAddress) == 8);

#pragma pack(pop)
