// A simulated USB device on the simulated bus (a camera: the bus carries no other kind): its
// configuration, and the handle tests use to watch it, pace its frames and inject faults.
//
// The device's function (SimFunction.h, from a device model module) answers what arrives on
// the command pipe and gives the frames the stream pipe sends: each frame is sent as packets
// of the stream endpoint's size and ended by a short (or zero-length) packet.
#pragma once

#include "usb/usbdi.h"
#include "wdm/KernelHost.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::usb {

class SimFunction;

// The longest reply a device queues on its reply pipe, and the bytes of each command transfer
// the command log keeps.
inline constexpr size_t kMaxReplyBytes = 64;
inline constexpr size_t kLoggedCommandBytes = 64;

enum class PipeRole { Command, Stream, Reply };

struct EndpointConfig {
    PipeRole role;
    UCHAR address;
    USHORT maxPacketSize;
};

enum class FramePacing {
    Device,   // the device's own frame period (StreamState::period)
    FreeRun,  // a frame whenever the host reads
    Interval, // one frame per given interval of the process clock (core/Clock.h)
    Manual,   // only the frames AllowFrames grants
};

// The device model module that makes a device's function when the bus plugs it in by its
// settings (lib<name>.so in the program folder, then beside this library).
inline constexpr wchar_t kDefaultModelModule[] = L"usb_camsim";

struct SimCameraConfig {
    USHORT vendorId = 0; // 0 with productId 0: the model's default device
    USHORT productId = 0;
    std::wstring serial = L"SIM0001"; // the last part of the instance id
    // Unset: the model's names. An empty friendly name: the device has none.
    std::optional<std::wstring> description;
    std::optional<std::wstring> friendlyName;
    std::optional<std::wstring> manufacturer;
    std::wstring service = L"Pixusb";
    std::wstring model = kDefaultModelModule;
    std::vector<EndpointConfig> endpoints = ThreePipes();
    FramePacing pacing = FramePacing::Device;
    std::chrono::microseconds frameInterval{33333}; // FramePacing::Interval
    bool failConfigurationDescriptor = false;       // see SimCamera::FailConfigurationDescriptor
    // Settings for the device's model, as "key=value" pairs the bus does not know.
    std::vector<std::pair<std::wstring, std::wstring>> options;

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

// Thread-safe.
class SimCamera {
public:
    virtual ~SimCamera();

    virtual wdm::DevInst Device() const = 0;
    virtual std::wstring InstanceId() const = 0;
    virtual bool Plugged() const = 0;

    // The device's function (its model); the model's own interface says what a test may read.
    virtual std::shared_ptr<SimFunction> Function() const = 0;
    // The first kLoggedCommandBytes of every command transfer, in order.
    virtual std::vector<std::array<uint8_t, kLoggedCommandBytes>> CommandLog() const = 0;
    virtual CameraCounters Counters() const = 0;
    // Waits until condition holds for the counters (checked whenever they change).
    virtual bool WaitUntil(const std::function<bool(const CameraCounters&)>& condition,
                           std::chrono::milliseconds timeout) const = 0;

    virtual void SetPacing(FramePacing pacing, std::chrono::microseconds interval) = 0;
    // Manual pacing: lets count more frames start.
    virtual void AllowFrames(uint32_t count) = 0;
    // The function's stream changed outside a command (a test changed the model directly): the
    // device looks at it again.
    virtual void FunctionChanged() = 0;

    virtual void InjectStreamFault(const StreamFault& fault) = 0;
    // The next transfer on the pipe stalls; the pipe then stays halted until it is reset.
    virtual void StallPipe(PipeRole role) = 0;
    // The next count transfers on the pipe fail with status (the pipe is not halted).
    virtual void FailTransfers(PipeRole role, uint32_t count, USBD_STATUS status) = 0;
    // While held, transfers on the pipe stay pending.
    virtual void HoldPipe(PipeRole role, bool hold) = 0;
    // Reads of the configuration descriptor fail (the device's start then fails).
    virtual void FailConfigurationDescriptor(bool fail) = 0;
    // Rewrites each reply the device queues from now on: edit may change the reply's bytes and
    // returns how many of them the device sends (at most kMaxReplyBytes; fewer is a short
    // reply). An empty function restores plain replies.
    using ReplyEdit = std::function<size_t(std::array<uint8_t, kMaxReplyBytes>& reply)>;
    virtual void EditReplies(ReplyEdit edit) = 0;
};

} // namespace platform::usb
