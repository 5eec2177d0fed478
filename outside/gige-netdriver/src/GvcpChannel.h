// The control channel of one bound adapter: sends the library's GVCP commands, retransmits
// them while no answer comes, and keeps the one acknowledge that answers the command last sent.
//
// Contract: at most one command is open at a time. Sending a command closes the one before, so
// its answer, should it still come, is late and ignored. An acknowledge is taken only when it
// comes from the camera the command went to (or, for discovery, from a camera on the adapter's
// subnet), from the GVCP port, decodes cleanly and answers the open command by kind, id and
// size; everything else is counted and dropped. A command without answer is sent again every
// retry interval, up to the retry count, with the same request id; then it expires.
//
// Thread-safe: commands come from the device's callers, datagrams and timers from the
// adapter's receive thread. The signal callback runs without the channel's lock held.
#pragma once

#include "DriverSettings.h"
#include "UdpSocket.h"

#include "gigenet/GvcpCodec.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace gigenet {

using Clock = std::chrono::steady_clock;

// The adapter as the channel sees it; addresses in network order.
struct ChannelAddress {
    uint32_t ip = 0;
    uint32_t mask = 0;
    bool loopback = false;
};

struct GvcpChannelCounters {
    uint32_t sent = 0;
    uint32_t retransmitted = 0;
    uint32_t expired = 0;
    uint32_t accepted = 0;
    uint32_t malformed = 0;  // did not decode
    uint32_t foreign = 0;    // wrong sender address or port
    uint32_t unexpected = 0; // wrong id (late, duplicate, unasked) or kind
    uint32_t badPayload = 0; // right id and kind, wrong size
};

class GvcpChannel {
public:
    GvcpChannel(const UdpSocket& socket, ChannelAddress adapter, const DriverSettings& settings,
                std::function<void()> signal);

    // Sends one command from a GigECommandRequest; false for a request the driver does not
    // accept (unknown command, bad payload, a camera off the adapter's subnet) or a failed send.
    bool Send(std::span<const uint8_t> request, Clock::time_point now);

    void OnDatagram(std::span<const uint8_t> datagram, uint32_t fromIp, uint16_t fromPort,
                    Clock::time_point now);
    void OnTimer(Clock::time_point now);
    std::optional<Clock::time_point> NextDeadline() const;

    // The acknowledge of the command last sent, header and payload; false while it has none.
    bool LastAck(std::vector<uint8_t>* ack) const;
    // The discovery answers collected since the last DISCOVERY, 248 bytes each.
    std::vector<uint8_t> DiscoveryRecords() const;
    GvcpChannelCounters Counters() const;

private:
    struct OpenCommand {
        GvcpExpectation expected;
        uint32_t destination = 0; // 0 for discovery
        std::vector<uint8_t> datagram;
        uint32_t retriesLeft = 0;
        Clock::time_point deadline;
    };

    bool Transmit(const OpenCommand& command) const;
    std::vector<uint32_t> DiscoveryTargets() const;
    bool OnSubnet(uint32_t ip) const;
    bool AcceptSender(uint32_t fromIp, uint16_t fromPort) const;
    bool TakeDiscoveryAnswer(std::span<const uint8_t> payload, uint32_t fromIp);

    const UdpSocket& m_socket;
    const ChannelAddress m_adapter;
    const DriverSettings m_settings;
    const std::function<void()> m_signal;

    mutable std::mutex m_lock;
    uint16_t m_nextReqId = 1;
    std::optional<OpenCommand> m_open;
    std::vector<uint8_t> m_lastAck; // empty while the open command has no answer
    std::vector<uint8_t> m_records;
    std::vector<uint32_t> m_answered; // discovery: cameras that answered
    std::optional<Clock::time_point> m_discoveryEnd;
    GvcpChannelCounters m_counters;
};

} // namespace gigenet
