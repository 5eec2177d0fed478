// The UDP front end of a simulated GigE camera: answers GVCP on port 3956 of its address from
// the register-level model, answers discovery broadcast on its adapter (from hosts on its
// subnet), and streams GVSP frames to the destination the host programmed, free-running at
// the profile's frame period or once per software trigger. Fault knobs delay, drop, repeat
// and damage acknowledges and stream packets, and can put extra datagrams on the wire ahead of
// an acknowledge.
//
// A camera on a loopback address sends only to loopback addresses.
//
// Thread-safe. One thread of its own serves the control socket and the timers; EmitFrame may
// be called from any thread.
#pragma once

#include "camsim/CamSimModel.h"
#include "camsim/CamSimProfile.h"
#include "camsim/CamSimStream.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <span>
#include <thread>
#include <vector>

namespace camsim {

struct CamSimInjection {
    std::vector<uint8_t> datagram;
    bool fromOtherPort = false; // sent from a second socket instead of the GVCP port
};

struct CamSimFaults {
    uint32_t ackDelayMs = 0;
    uint32_t dropAcks = 0;       // the next n acknowledges are not sent
    bool duplicateAcks = false;  // every acknowledge goes out twice
    double ackCorruptRate = 0.0; // chance that an acknowledge has one byte flipped
    double packetDropRate = 0.0; // stream packets
    double packetDuplicateRate = 0.0;
    double packetCorruptRate = 0.0;
    uint32_t seed = 1;
    // Datagrams to send just before the acknowledge of a command.
    std::function<std::vector<CamSimInjection>(std::span<const uint8_t> command,
                                               std::span<const uint8_t> ack)>
        inject;
};

class CamSimServer {
public:
    explicit CamSimServer(CamSimProfile profile = {});
    ~CamSimServer();
    CamSimServer(const CamSimServer&) = delete;
    CamSimServer& operator=(const CamSimServer&) = delete;

    // Binds address:port (network order address, host order port) and starts serving; false
    // when the socket cannot be bound.
    bool Start(uint32_t address, uint16_t port = 3956);
    void Stop();

    CamSimModel& Model() { return *m_model; }
    void SetFaults(CamSimFaults faults);

    // Sends one frame now; false while the host has not started acquisition with a
    // destination.
    bool EmitFrame(bool triggered);
    uint32_t FramesSent() const { return m_framesSent; }
    uint32_t AcksSent() const { return m_acksSent; }

private:
    using Clock = std::chrono::steady_clock;
    struct Pending {
        Clock::time_point due;
        std::vector<uint8_t> datagram;
        uint32_t ip;
        uint16_t port;
    };

    void Run();
    void ServeControl(Clock::time_point now);
    void ServeBroadcast(Clock::time_point now);
    bool OnSubnet(uint32_t ip) const;
    bool FaultsActive();
    void SendFrameBatched(const FrameShape& shape, std::span<const uint8_t> image, uint32_t ip,
                          uint16_t port);
    const std::vector<uint8_t>& FrameImage(uint32_t frame, uint32_t width, uint32_t height,
                                           uint32_t bytesPerPixel);
    void Answer(std::span<const uint8_t> command, std::vector<uint8_t> ack, uint32_t ip,
                uint16_t port, Clock::time_point now);
    void SendDue(Clock::time_point now);
    void RunStream(Clock::time_point now);
    int PollTimeout(Clock::time_point now) const;
    bool Chance(double rate);
    bool DestinationAllowed(uint32_t ip) const;
    void SendPacket(std::span<const uint8_t> packet, uint32_t ip, uint16_t port);

    const CamSimProfile m_profile;
    std::unique_ptr<CamSimModel> m_model;
    uint32_t m_address = 0;
    int m_control = -1;
    int m_other = -1;
    int m_stream = -1;
    int m_broadcast = -1; // discovery sent to the limited broadcast address
    int m_wake = -1;

    std::mutex m_faultsLock;
    CamSimFaults m_faults;
    std::mt19937 m_random;

    std::mutex m_streamLock;
    std::vector<uint8_t> m_pattern; // frame 0's picture; later frames add to it
    std::vector<uint8_t> m_image;
    uint32_t m_patternWidth = 0;
    uint32_t m_patternHeight = 0;
    uint32_t m_patternBytes = 0;
    uint16_t m_blockId = 0;
    uint32_t m_frameNumber = 0;
    Clock::time_point m_nextFrame;

    std::deque<Pending> m_pending; // bound to the server thread
    std::atomic<uint32_t> m_framesSent{0};
    std::atomic<uint32_t> m_acksSent{0};
    std::atomic<bool> m_run{false};
    std::thread m_thread;
};

} // namespace camsim
