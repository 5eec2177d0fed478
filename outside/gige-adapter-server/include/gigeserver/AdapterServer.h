// The GigE adapter server: hands a GigE library the adapters it should use, each with a
// channel already bound to the adapter's address (gigeserver/AdapterServerProtocol.h).
//
// It listens on the request and reply sockets in one folder (the private per-user folder in
// the program). A request counts only from a peer of the server's own user whose process id is
// the one the request carries; a reply goes only to a peer of that user whose process asked
// and has not been answered yet. Every other connection is closed unanswered. For each reply
// the channel source binds fresh channels, which leave with the reply in record order.
//
// Thread-safe: one thread of its own serves both sockets.
#pragma once

#include "gigeserver/AdapterServerProtocol.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gigeserver {

struct AdapterChannel {
    std::array<uint8_t, kAdapterRecordSize> record{};
    int descriptor = -1; // owned; closed once the reply left
};

// One channel per adapter the network driver may use: a UDP socket bound to the adapter's
// address, with its record.
std::vector<AdapterChannel> BindAdapterChannels();

// The record of one adapter (device name and description with "\DEVICE\" in front).
std::array<uint8_t, kAdapterRecordSize> MakeAdapterRecord(uint32_t index, const std::string& name,
                                                          const std::string& description,
                                                          uint32_t ip, uint32_t mask,
                                                          const std::array<uint8_t, 6>& mac);

struct ServerCounters {
    uint32_t requests = 0;  // accepted requests
    uint32_t replies = 0;   // replies answered
    uint32_t refused = 0;   // connections closed unanswered
    uint32_t otherUser = 0; // of them: peers of another user
};

class AdapterServer {
public:
    using ChannelSource = std::function<std::vector<AdapterChannel>()>;

    explicit AdapterServer(ChannelSource source = BindAdapterChannels);
    ~AdapterServer();
    AdapterServer(const AdapterServer&) = delete;
    AdapterServer& operator=(const AdapterServer&) = delete;

    // Binds both sockets in folder (with its trailing '/'), replacing stale sockets of this
    // user there, and starts serving; false when a socket cannot be bound.
    bool Start(const std::string& folder);
    void Stop();

    // The next replies close the reply connection without an answer.
    void SetCloseWithoutReply(bool close) { m_closeWithoutReply = close; }
    ServerCounters Counters() const;

private:
    struct Pending {
        int32_t pid;
        uint32_t age;
    };

    void Run();
    void AcceptRequests();
    void ServeRequest(int connection);
    void ServeReply(int connection);
    void SendReply(int connection);
    bool TakePending(int32_t pid);
    bool AwaitRequest(int32_t pid);
    void Refuse(int connection, bool otherUser);

    const ChannelSource m_source;
    std::string m_requestPath;
    std::string m_replyPath;
    int m_request = -1;
    int m_reply = -1;
    int m_wake = -1;
    std::vector<Pending> m_pending; // bound to the server thread
    uint32_t m_clock = 0;
    std::atomic<bool> m_closeWithoutReply{false};
    mutable std::mutex m_countersLock;
    ServerCounters m_counters;
    std::atomic<bool> m_run{false};
    std::thread m_thread;
};

} // namespace gigeserver
