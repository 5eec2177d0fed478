// A simulated USB camera on the simulated bus: its configuration, and the handle tests use to
// watch it, pace its frames and inject faults.
//
// The camera answers the 64-byte command blocks of the camera protocol from an EEPROM and
// register image (CameraModel), and streams frames of the geometry the last settings block
// (control code 14) gave, while its run state is 14. Each frame is width x height x bytes per
// pixel bytes of FramePattern, sent as packets of the stream endpoint's size and ended by a
// short (or zero-length) packet.
#pragma once

#include "usb/CameraTypes.h"
#include "usb/usbdi.h"
#include "wdm/KernelHost.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform::usb {

// The vendor and product id of the camera plugged in when no settings name any: the camera
// library's base colour camera.
constexpr USHORT kDefaultVendorId = kBaseColourVendorId;
constexpr USHORT kDefaultProductId = kBaseColourProductId;

enum class PipeRole { Command, Stream, Reply };

struct EndpointConfig {
    PipeRole role;
    UCHAR address;
    USHORT maxPacketSize;
};

enum class FramePacing {
    FreeRun,  // a frame whenever the host reads
    Interval, // one frame per interval of the process clock (core/Clock.h)
    Manual,   // only the frames AllowFrames grants
};

struct SimCameraConfig {
    USHORT vendorId = kDefaultVendorId;
    USHORT productId = kDefaultProductId;
    std::wstring serial = L"SIM0001"; // the last part of the instance id
    std::wstring description = L"USB Camera";
    std::wstring friendlyName = L"Scopyra USB Camera"; // empty: the device has none
    std::wstring manufacturer = L"Scopyra";
    std::wstring service = L"Pixusb";
    std::vector<EndpointConfig> endpoints = ThreePipes();
    uint32_t bytesPerPixel = 1;
    FramePacing pacing = FramePacing::Interval;
    std::chrono::microseconds frameInterval{33333};
    std::array<uint8_t, 16> serialNumber{'S', 'I', 'M', '0', '0', '0', '1'};
    std::array<uint8_t, 4> firmwareVersion{0x01, 0x02, 0x03, 0x04};
    std::array<uint8_t, 240> eeprom{};        // the four 60-byte blocks of the user area
    bool failConfigurationDescriptor = false; // see SimCamera::FailConfigurationDescriptor
    // Frames copied from four whole stored frames (one per pattern variant), as from memory
    // that a camera's transfers filled, instead of from one line that stays in the processor's
    // cache; for the benchmarks of the stream. Costs four frames of memory.
    bool wholeFrameSource = false;

    // Command pipe 0x01, stream pipe 0x82, reply pipe 0x86, 512-byte packets.
    static std::vector<EndpointConfig> ThreePipes();
    // Without the reply pipe.
    static std::vector<EndpointConfig> TwoPipes();
};

enum class StreamFaultKind {
    // The transfer fails with status; its bytes are lost. It fails when its turn comes, even
    // while no frame is due (paced or manual camera): it then carries no frame bytes and the
    // next frame is sent whole.
    Error,
    Short, // the transfer ends after shortBytes and the camera starts a new frame
};

struct StreamFault {
    StreamFaultKind kind = StreamFaultKind::Error;
    uint32_t transferIndex = 0; // 0: the next stream transfer, 1: the one after, ...
    ULONG shortBytes = 0;
    USBD_STATUS status = USBD_STATUS_CRC;
};

struct CameraCounters {
    uint64_t streamTransfers = 0; // completed stream transfers (their completion routines ran)
    uint64_t framesStarted = 0;
    uint64_t framesFinished = 0;
    uint64_t commandBlocks = 0; // blocks received on the command pipe
    uint64_t replyReads = 0;    // completed reply-pipe transfers
    uint64_t pipeResets[3] = {};
    uint64_t pipeAborts[3] = {};
    uint64_t portResets = 0;
    uint64_t powerRequests = 0;
    size_t pendingTransfers[3] = {}; // queued by the host, not answered yet, per PipeRole
};

// What the host last told the camera.
struct CameraState {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t runState = 0;
    uint8_t io = 0;
    std::array<uint8_t, 16> serialNumber{};
    std::array<uint8_t, 240> eeprom{};
    std::array<uint8_t, 63> dataBlock{};
    uint32_t rawIoWord = 0;
    std::vector<std::pair<uint16_t, uint16_t>> registerWrites; // in order
    size_t firmwareBytes = 0;
};

// Thread-safe.
class SimCamera {
public:
    virtual ~SimCamera();

    virtual wdm::DevInst Device() const = 0;
    virtual std::wstring InstanceId() const = 0;
    virtual bool Plugged() const = 0;

    virtual CameraState State() const = 0;
    virtual std::vector<std::array<uint8_t, 64>> CommandLog() const = 0;
    virtual CameraCounters Counters() const = 0;
    // Waits until condition holds for the counters (checked whenever they change).
    virtual bool WaitUntil(const std::function<bool(const CameraCounters&)>& condition,
                           std::chrono::milliseconds timeout) const = 0;

    virtual void SetPacing(FramePacing pacing, std::chrono::microseconds interval) = 0;
    // Manual pacing: lets count more frames start.
    virtual void AllowFrames(uint32_t count) = 0;

    virtual void InjectStreamFault(const StreamFault& fault) = 0;
    // The next transfer on the pipe stalls; the pipe then stays halted until it is reset.
    virtual void StallPipe(PipeRole role) = 0;
    // The next count transfers on the pipe fail with status (the pipe is not halted).
    virtual void FailTransfers(PipeRole role, uint32_t count, USBD_STATUS status) = 0;
    // While held, transfers on the pipe stay pending.
    virtual void HoldPipe(PipeRole role, bool hold) = 0;
    // Reads of the configuration descriptor fail (the device's start then fails).
    virtual void FailConfigurationDescriptor(bool fail) = 0;
    // Rewrites each reply the camera queues from now on: edit may change the 64 bytes and
    // returns how many of them the camera sends (at most 64; fewer is a short reply). An empty
    // function restores plain replies.
    using ReplyEdit = std::function<size_t(std::array<uint8_t, 64>& reply)>;
    virtual void EditReplies(ReplyEdit edit) = 0;
};

} // namespace platform::usb
