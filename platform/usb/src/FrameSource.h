// The frame stream of a simulated device: which frame is being sent, how far, and how a bulk
// IN transfer of a given length is filled. The frames themselves come from the device's
// function (SimFunction::StartFrame).
//
// Transfer contract (bulk IN, packets of maxPacket bytes): a transfer completes when its
// buffer is full or when a short packet arrives. A frame of N bytes is sent as full packets
// followed by one short packet; when N is a multiple of the packet size the frame ends with a
// zero-length packet instead. So a transfer that reaches the end of the frame inside its buffer
// completes with the rest of the frame, and one that ends exactly at a frame end that is a
// packet multiple leaves a zero-length transfer for the next read.
//
// Not thread-safe: the owner plans a transfer under its lock (Plan), copies the bytes without
// it (Copy), from a frame that stays valid while the plan holds it.
#pragma once

#include "usb/SimCamera.h"
#include "usb/SimFunction.h"

#include <chrono>
#include <memory>

namespace platform::usb {

struct TransferPlan {
    std::shared_ptr<const SimFrame> frame;
    size_t offset = 0; // frame offset of the first byte
    ULONG bytes = 0;
};

class FrameSource {
public:
    // A stream asking for more than this many bytes per frame is not sent.
    static constexpr uint64_t kMaxFrameBytes = 256ull * 1024 * 1024;

    FrameSource(USHORT maxPacket, FramePacing pacing, std::chrono::nanoseconds interval);

    // What the function's stream does now; a new frame size applies from the next frame.
    void SetStream(const StreamState& stream) { m_stream = stream; }
    void SetPacing(FramePacing pacing, std::chrono::nanoseconds interval,
                   std::chrono::nanoseconds now);
    void AllowFrames(uint32_t count) { m_credits += count; }

    // Whether a transfer would receive data (or end a frame) now. When only the pacing holds
    // it back, *retryAt is when to look again.
    bool Ready(std::chrono::nanoseconds now, std::chrono::nanoseconds* retryAt) const;
    // Plans the next transfer of length bytes (Ready must hold), starting a frame of function
    // when none is being sent. A short fault cuts the frame after cutBytes. Advances the stream.
    TransferPlan Plan(ULONG length, std::chrono::nanoseconds now, const ULONG* cutBytes,
                      SimFunction& function);
    // Copies a plan's bytes; call without the owner's lock.
    static void Copy(const TransferPlan& plan, uint8_t* destination);

    // A port reset: the frame being sent is dropped; the next transfer starts a new frame.
    void AbandonFrame();

    uint64_t FramesStarted() const { return m_framesStarted; }
    uint64_t FramesFinished() const { return m_framesFinished; }

private:
    bool StartAllowed(std::chrono::nanoseconds now) const;
    // The period pacing waits for between frame starts; 0 when it does not wait.
    std::chrono::nanoseconds PacedPeriod() const;
    bool StartFrame(std::chrono::nanoseconds now, SimFunction& function);
    void EndFrame();

    USHORT m_maxPacket;
    FramePacing m_pacing;
    std::chrono::nanoseconds m_interval;
    std::chrono::nanoseconds m_nextDue{0};
    uint64_t m_credits = 0;
    StreamState m_stream;

    std::shared_ptr<const SimFrame> m_frame; // the frame being sent
    bool m_active = false;
    bool m_zeroLengthPending = false;
    uint32_t m_sequence = 0;
    size_t m_offset = 0;
    uint64_t m_framesStarted = 0;
    uint64_t m_framesFinished = 0;
};

} // namespace platform::usb
