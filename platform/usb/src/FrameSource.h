// The frame stream of a simulated camera: which frame is being sent, how far, and how a bulk
// IN transfer of a given length is filled.
//
// Transfer contract (bulk IN, packets of maxPacket bytes): a transfer completes when its
// buffer is full or when a short packet arrives. A frame of N bytes is sent as full packets
// followed by one short packet; when N is a multiple of the packet size the frame ends with a
// zero-length packet instead. So a transfer that reaches the end of the frame inside its buffer
// completes with the rest of the frame, and one that ends exactly at a frame end that is a
// packet multiple leaves a zero-length transfer for the next read.
//
// Not thread-safe: the owner plans a transfer under its lock (Plan), copies the bytes without
// it (Copy), from an image that stays valid while the plan holds it.
#pragma once

#include "usb/SimCamera.h"

#include <chrono>
#include <memory>
#include <vector>

namespace platform::usb {

// The bytes every line of one geometry is copied from: byte i is i mod 256, so line y of
// frame s starts at (y + 16 (s mod 4)) mod 256 (FramePattern) and a line is one copy. With
// whole frames, wholeFrames holds the four pattern variants of the frame one after another and
// a transfer is one copy.
struct FrameImage {
    uint32_t lineBytes;
    size_t frameBytes;
    std::vector<uint8_t> lineSource;  // lineBytes + 256 bytes
    std::vector<uint8_t> wholeFrames; // empty, or FramePattern::kVariants x frameBytes
};

struct TransferPlan {
    std::shared_ptr<const FrameImage> image;
    uint32_t sequence = 0;
    size_t offset = 0; // frame offset of the first byte
    ULONG bytes = 0;
};

class FrameSource {
public:
    // wholeFrames: copy frames from whole stored frames (SimCameraConfig::wholeFrameSource).
    FrameSource(uint32_t bytesPerPixel, USHORT maxPacket, FramePacing pacing,
                std::chrono::nanoseconds interval, bool wholeFrames = false);

    // The geometry and run state of the camera; a new geometry applies from the next frame.
    void SetGeometry(uint32_t width, uint32_t height, bool running);
    void SetPacing(FramePacing pacing, std::chrono::nanoseconds interval,
                   std::chrono::nanoseconds now);
    void AllowFrames(uint32_t count) { m_credits += count; }

    // Whether a transfer would receive data (or end a frame) now. When only the pacing holds
    // it back, *retryAt is when to look again.
    bool Ready(std::chrono::nanoseconds now, std::chrono::nanoseconds* retryAt) const;
    // Plans the next transfer of length bytes (Ready must hold). A short fault cuts the frame
    // after cutBytes. Advances the stream.
    TransferPlan Plan(ULONG length, std::chrono::nanoseconds now, const ULONG* cutBytes);
    // Copies a plan's bytes; call without the owner's lock.
    static void Copy(const TransferPlan& plan, uint8_t* destination);

    // A port reset: the frame being sent is dropped; the next transfer starts a new frame.
    void AbandonFrame();

    uint64_t FramesStarted() const { return m_framesStarted; }
    uint64_t FramesFinished() const { return m_framesFinished; }

private:
    bool StartAllowed(std::chrono::nanoseconds now) const;
    void StartFrame(std::chrono::nanoseconds now);
    void EndFrame();

    uint32_t m_bytesPerPixel;
    USHORT m_maxPacket;
    bool m_wholeFrames;
    FramePacing m_pacing;
    std::chrono::nanoseconds m_interval;
    std::chrono::nanoseconds m_nextDue{0};
    uint64_t m_credits = 0;

    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_running = false;

    std::shared_ptr<const FrameImage> m_image; // of the frame being sent
    bool m_active = false;
    bool m_zeroLengthPending = false;
    uint32_t m_sequence = 0;
    size_t m_offset = 0;
    uint64_t m_framesStarted = 0;
    uint64_t m_framesFinished = 0;
};

} // namespace platform::usb
