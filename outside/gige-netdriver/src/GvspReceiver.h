// Reassembly of one camera stream into whole frames.
//
// Contract: a frame starts with its leader, which gives the image size; payload packets 1..n
// fill it at (id - 1) x image bytes per packet; the trailer ends it. A frame is handed over
// only when every packet of it arrived and it fits the stream's frame size; it then carries
// the header area of the driver's frame record in front of the image. Any other end is counted
// by its status and the frame is dropped:
//   MissingPackets  the trailer or the next frame's leader came while packets were missing
//   SizeMismatch    the leader announced more than the stream's frame size, or a packet ran
//                   past the image or was longer than the stream's packet size
//   Timeout         no trailer within the frame time-out
// Packets of another frame than the current one (late or stray), repeated packets and
// packets that do not decode are counted and ignored. Nothing is written past a buffer.
//
// Bound to the adapter's receive thread; not thread-safe.
#pragma once

#include "gigenet/GvspCodec.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace gigenet {

enum class FrameStatus : uint16_t {
    Complete = 0,
    MissingPackets = 1,
    SizeMismatch = 2,
    Timeout = 3,
};

struct StreamConfig {
    uint16_t port = 0; // host order
    uint32_t frameBytes = 0;
    uint32_t packetPayload = 0;
    uint16_t flag = 0;
};

struct StreamCounters {
    uint32_t completed = 0;
    uint32_t missingPackets = 0;
    uint32_t sizeMismatch = 0;
    uint32_t timeout = 0;
    uint32_t duplicatePackets = 0;
    uint32_t strayPackets = 0;
    uint32_t malformedPackets = 0;
};

class GvspReceiver {
public:
    using Clock = std::chrono::steady_clock;
    // Receives each whole frame (header area and image); it may swap the vector's contents.
    using FrameSink = std::function<void(std::vector<uint8_t>& frame)>;

    GvspReceiver(StreamConfig config, std::chrono::milliseconds frameTimeout, FrameSink sink);

    void OnPacket(std::span<const uint8_t> datagram, Clock::time_point now);
    void OnTimer(Clock::time_point now);
    std::optional<Clock::time_point> NextDeadline() const;

    const StreamConfig& Config() const { return m_config; }
    const StreamCounters& Counters() const { return m_counters; }
    // The status of the frame that ended last.
    FrameStatus LastStatus() const { return m_lastStatus; }

private:
    void StartFrame(const GvspPacket& packet, Clock::time_point now);
    void AddPayload(const GvspPacket& packet);
    void FinishFrame(const GvspPacket& packet);
    void EndFrame(FrameStatus status);
    void WriteHeader(uint16_t markA);

    const StreamConfig m_config;
    const std::chrono::milliseconds m_frameTimeout;
    const FrameSink m_sink;

    bool m_active = false;
    bool m_oversize = false;
    uint16_t m_blockId = 0;
    GvspImageLeader m_leader;
    uint32_t m_imageBytes = 0;
    uint32_t m_packetCount = 0;
    uint32_t m_packetsReceived = 0;
    std::vector<uint8_t> m_received; // one flag per payload packet
    std::vector<uint8_t> m_frame;    // header area + image
    Clock::time_point m_deadline;
    StreamCounters m_counters;
    FrameStatus m_lastStatus = FrameStatus::Complete;
};

} // namespace gigenet
