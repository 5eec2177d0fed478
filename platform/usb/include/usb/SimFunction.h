// The function of a simulated USB device: what happens behind its pipes. The bus moves bytes
// (SimDevice: descriptors, transfers, faults, frame framing); the function says what a command
// does, what the reply is and which frames the stream pipe sends. The bus knows no device
// product; the functions come from a device model module (a shared library of its own).
//
// Thread context: the bus calls a function from the device's request thread, with the device's
// lock held, so its calls never overlap; a function whose state tests also read from their own
// threads guards that state itself. A function never calls back into the bus.
#pragma once

#include "usb/SimCamera.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace platform::usb {

// The bytes of one frame the stream pipe sends. Immutable once made; read while the device
// sends it, from the request thread without the device's lock.
class SimFrame {
public:
    virtual ~SimFrame();
    virtual size_t Bytes() const = 0;
    // Copies count bytes from offset on (offset + count <= Bytes()).
    virtual void Read(size_t offset, uint8_t* out, size_t count) const = 0;
};

// What the stream pipe does now.
struct StreamState {
    bool running = false;  // the device streams
    size_t frameBytes = 0; // the size of the next frame; 0 sends none
    // The device's own frame period, which FramePacing::Device follows; 0 sends a frame
    // whenever the host reads.
    std::chrono::nanoseconds period{0};
    bool triggered = false; // frames start only for pending triggers
    uint32_t triggers = 0;  // triggers pending (triggered mode)
};

class SimFunction {
public:
    using Reply = std::array<uint8_t, kMaxReplyBytes>;

    virtual ~SimFunction();
    // One transfer that arrived on the command pipe. Returns the reply the device queues on its
    // reply pipe, if any, with the number of its bytes the device sends (at most
    // kMaxReplyBytes).
    virtual std::optional<std::pair<Reply, size_t>> Command(std::span<const uint8_t> data) = 0;
    // Whether the device refuses this command transfer (it is not ready to take it): the
    // transfer then fails with USBD_STATUS_DEV_NOT_RESPONDING, Command is not called and the
    // transfer is neither logged nor counted. The default takes every transfer.
    virtual bool RefusesCommand(std::span<const uint8_t> data);
    virtual StreamState Stream() const = 0;
    // The frame that starts now; sequence numbers the device's frames from 1. In triggered mode
    // the frame takes one pending trigger. Null when the stream has nothing to send.
    virtual std::shared_ptr<const SimFrame> StartFrame(uint32_t sequence) = 0;
};

// The entry point a device model module exports (extern "C"), by this name.
inline constexpr char kModelEntryName[] = "UsbSimCreateFunction";
// Makes the function of a device the settings plug in; the model fills in what the settings
// left open (ids of 0, names not given) with those of its default device. Null when the module
// cannot model the device (its options did not parse).
using ModelEntry = SimFunction* (*)(SimCameraConfig* config);

} // namespace platform::usb
