// One adapter bound to a driver handle: its control socket and control channel, its stream
// sockets with their receivers, the queue of whole frames waiting for ReadFile, and the
// receive thread that serves all of them.
//
// Thread-safe: the device's callers send commands, add and delete streams and take frames;
// the receive thread owns the sockets' input, the receivers and every timer. A deleted stream
// is closed by the receive thread, so no socket closes under a poll that still watches it.
#pragma once

#include "DriverSettings.h"
#include "GvcpChannel.h"
#include "GvspReceiver.h"
#include "UdpSocket.h"

#include "gigenet/AdapterRules.h"

#include "win32/types.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gigenet {

struct BindingCounters {
    GvcpChannelCounters control;
    StreamCounters streams; // summed over the streams, deleted ones included
    uint32_t framesQueued = 0;
    uint32_t framesOverrun = 0; // dropped: queue full or the reader's buffer too small
    uint32_t foreignStreamPackets = 0;
};

class AdapterBinding {
public:
    // Opens the control socket on the adapter's address (or takes over channel, a UDP socket
    // bound to that address) and starts the receive thread; null with *error set when that
    // fails (a channel not taken over stays the caller's).
    static std::unique_ptr<AdapterBinding> Create(const AdapterInfo& info,
                                                  const DriverSettings& settings,
                                                  std::function<void()> signal, DWORD* error,
                                                  int channel = -1);
    ~AdapterBinding();
    AdapterBinding(const AdapterBinding&) = delete;
    AdapterBinding& operator=(const AdapterBinding&) = delete;

    const AdapterInfo& Info() const { return m_info; }
    GvcpChannel& Channel() { return *m_channel; }

    // Sends one command through the control channel and has the receive thread take up its
    // deadline; false when the channel refuses it or it cannot be sent.
    bool SendCommand(std::span<const uint8_t> request);

    // ERROR_SUCCESS, ERROR_ALREADY_EXISTS (port taken), ERROR_INVALID_PARAMETER, or the
    // error of a socket that cannot be bound.
    DWORD AddStream(const StreamConfig& config);
    DWORD DeleteStream(uint16_t port);
    // Hands over the oldest whole frame, waiting up to waitMs for one; ERROR_SUCCESS with 0
    // bytes when none came.
    DWORD ReadFrame(void* buffer, DWORD size, DWORD* done, uint32_t waitMs);
    BindingCounters Counters() const;

private:
    struct Stream {
        UdpSocket socket;
        std::unique_ptr<GvspReceiver> receiver;
    };

    AdapterBinding(const AdapterInfo& info, const DriverSettings& settings);
    void Run();
    void Wake() const;
    int PollTimeout() const;
    void DrainControl();
    void DrainStream(Stream& stream, Clock::time_point now);
    void QueueFrame(std::vector<uint8_t>& frame);
    bool OnSubnet(uint32_t ip) const;

    const AdapterInfo m_info;
    const DriverSettings m_settings;
    UdpSocket m_control;
    std::unique_ptr<GvcpChannel> m_channel;
    int m_wakeFd = -1;

    mutable std::mutex m_streamsLock;
    std::map<uint16_t, std::unique_ptr<Stream>> m_streams;
    std::vector<std::unique_ptr<Stream>> m_retired;
    StreamCounters m_retiredCounters;
    uint32_t m_foreignStreamPackets = 0;

    mutable std::mutex m_framesLock;
    std::condition_variable m_framesChanged;
    std::deque<std::vector<uint8_t>> m_ready;
    std::vector<std::vector<uint8_t>> m_spare;
    uint32_t m_framesQueued = 0;
    uint32_t m_framesOverrun = 0;

    std::atomic<bool> m_run{true};
    std::thread m_thread;
};

} // namespace gigenet
