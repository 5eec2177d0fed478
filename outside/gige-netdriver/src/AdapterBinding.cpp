// One adapter bound to a driver handle.
#include "AdapterBinding.h"

#include "gigenet/GigENetDriver.h"

#include "win32/error.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gigenet {

namespace {

// Whole frames waiting for the reader; an older frame gives way to a newer one past this.
constexpr size_t kMaxReadyFrames = 4;
// Datagrams taken from one socket before the others get their turn, in batches of one call.
constexpr int kDrainBatch = 1024;
// One batch needs 64 slots of 9216 bytes, 589824 bytes in all, and a turn of 1024 datagrams is 16
// full batches.
constexpr int kBatch = 64;
// One receive slot: the largest stream packet the driver accepts, and then some, so that a
// longer datagram shows as cut.
constexpr size_t kSlotBytes = 9216;
// What the system keeps per stream packet besides its bytes.
constexpr size_t kPacketOverhead = 1024;
// The receive buffer holds two whole frames of the stream, at least this.
constexpr size_t kMinStreamBuffer = 8 * 1024 * 1024;
// The ceiling also keeps the computed size within an int, which SetReceiveBuffer is given.
constexpr size_t kMaxStreamBuffer = 256 * 1024 * 1024;

// Sums field by field, so a counter added to StreamCounters has to be added here too, or the
// totals of deleted and live streams leave it out.
void AddCounters(StreamCounters* sum, const StreamCounters& part)
{
    sum->completed += part.completed;
    sum->missingPackets += part.missingPackets;
    sum->sizeMismatch += part.sizeMismatch;
    sum->timeout += part.timeout;
    sum->duplicatePackets += part.duplicatePackets;
    sum->strayPackets += part.strayPackets;
    sum->malformedPackets += part.malformedPackets;
}

} // namespace

AdapterBinding::AdapterBinding(const AdapterInfo& info, const DriverSettings& settings)
    : m_info(info), m_settings(settings)
{}

// Builds the parts in the order the receive thread needs them: wake event, control socket,
// channel, then the thread itself. Each early return destroys the half-built binding, whose
// destructor copes with a thread that was not started and a wake descriptor that was not opened.
std::unique_ptr<AdapterBinding> AdapterBinding::Create(const AdapterInfo& info,
                                                       const DriverSettings& settings,
                                                       std::function<void()> signal, DWORD* error,
                                                       int channel)
{
    std::unique_ptr<AdapterBinding> binding(new AdapterBinding(info, settings));
    binding->m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (binding->m_wakeFd < 0) {
        *error = platform::core::ErrorFromErrno(errno);
        return nullptr;
    }
    if (channel >= 0 && !binding->m_control.Adopt(channel, info.ip, !info.loopback)) {
        *error = ERROR_INVALID_HANDLE;
        return nullptr;
    }
    if (channel < 0 && !binding->m_control.Open(info.ip, 0, !info.loopback)) {
        *error = platform::core::ErrorFromErrno(errno);
        return nullptr;
    }
    ChannelAddress address{info.ip, info.mask, info.loopback};
    binding->m_channel =
        std::make_unique<GvcpChannel>(binding->m_control, address, settings, std::move(signal));
    // Started last because Run uses m_channel, m_control and m_wakeFd without checks. The raw
    // pointer stays valid when the unique_ptr is handed on, since the object itself does not move,
    // and the destructor joins the thread.
    binding->m_thread = std::thread([raw = binding.get()] { raw->Run(); });
    *error = ERROR_SUCCESS;
    return binding;
}

AdapterBinding::~AdapterBinding()
{
    {
        // The flag is atomic, yet it changes under m_framesLock: otherwise a reader in ReadFrame
        // could test it, miss the notification that follows and sleep on until its wait runs out.
        std::lock_guard lock(m_framesLock);
        m_run = false;
    }
    m_framesChanged.notify_all();
    if (m_thread.joinable()) {
        // Without this the thread could stay in poll for up to a second before it looks at m_run
        // again.
        Wake();
        m_thread.join();
    }
    if (m_wakeFd >= 0) {
        close(m_wakeFd);
    }
}

// Adds one to the event's counter, which makes poll return. Wakes that come before the thread
// reads the counter merge into one, and one sent just before poll is not lost because the counter
// stays readable.
void AdapterBinding::Wake() const
{
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof(one));
}

bool AdapterBinding::OnSubnet(uint32_t ip) const
{
    // Both addresses and the mask are in the same byte order, so the comparison needs no
    // conversion. With a 24-bit mask, senders that differ from the adapter in the last byte alone
    // pass.
    return (ip & m_info.mask) == (m_info.ip & m_info.mask);
}

bool AdapterBinding::SendCommand(std::span<const uint8_t> request)
{
    const bool sent = m_channel->Send(request, Clock::now());
    // The thread may be sleeping on an older timeout; waking it makes PollTimeout take in the
    // deadline of this command.
    Wake();
    return sent;
}

DWORD AdapterBinding::AddStream(const StreamConfig& config)
{
    if (config.port == 0 || config.frameBytes == 0 || config.packetPayload < kStreamMinPayload ||
        config.packetPayload > kStreamMaxPayload) {
        return ERROR_INVALID_PARAMETER;
    }
    // Held until the stream is in the map, so two calls for one port cannot both pass the check,
    // and the receive thread does not see a stream without its receiver.
    std::lock_guard lock(m_streamsLock);
    if (m_streams.count(config.port) != 0) {
        return ERROR_ALREADY_EXISTS;
    }
    auto stream = std::make_unique<Stream>();
    if (!stream->socket.Open(m_info.ip, htons(config.port), false)) {
        return errno == EADDRINUSE ? ERROR_ALREADY_EXISTS : platform::core::ErrorFromErrno(errno);
    }
    // The 3 stands for a partial last payload packet, the leader and the trailer. A frame of
    // 307200 bytes at 1440 per packet gives 213 + 3 = 216; two such frames need 2 * 216 * (1440 +
    // 1024) = 1064448 bytes, which the clamp raises to 8 MiB.
    const size_t packets = config.frameBytes / config.packetPayload + 3;
    stream->socket.SetReceiveBuffer(
        static_cast<int>(std::clamp(2 * packets * (config.packetPayload + kPacketOverhead),
                                    kMinStreamBuffer, kMaxStreamBuffer)));
    // The callback runs on the receive thread with m_streamsLock held and takes m_framesLock
    // inside it. Code that holds m_framesLock must therefore not go on to take m_streamsLock.
    stream->receiver =
        std::make_unique<GvspReceiver>(config, std::chrono::milliseconds(m_settings.frameTimeoutMs),
                                       [this](std::vector<uint8_t>& frame) { QueueFrame(frame); });
    m_streams.emplace(config.port, std::move(stream));
    // Has the thread rebuild its poll set now, so the new socket is not left unwatched until the
    // current timeout ends.
    Wake();
    return ERROR_SUCCESS;
}

DWORD AdapterBinding::DeleteStream(uint16_t port)
{
    std::lock_guard lock(m_streamsLock);
    const auto it = m_streams.find(port);
    if (it == m_streams.end()) {
        return ERROR_NOT_FOUND;
    }
    // Taken before the receiver goes away, so that the totals in Counters do not drop when a
    // stream is deleted.
    AddCounters(&m_retiredCounters, it->second->receiver->Counters());
    // Run looks streams up in m_streams, so a retired one gets no more packets or timer calls; its
    // socket closes when Run clears this list at the top of its loop.
    m_retired.push_back(std::move(it->second));
    m_streams.erase(it);
    Wake();
    return ERROR_SUCCESS;
}

void AdapterBinding::QueueFrame(std::vector<uint8_t>& frame)
{
    {
        std::lock_guard lock(m_framesLock);
        // With four frames waiting, a fifth moves the oldest to m_spare, and the code below hands
        // that same buffer to the receiver. Buffers thus circulate instead of being allocated per
        // frame; when no spare exists, the receiver gets an empty vector back.
        if (m_ready.size() >= kMaxReadyFrames) {
            m_spare.push_back(std::move(m_ready.front()));
            m_ready.pop_front();
            m_framesOverrun++;
        }
        std::vector<uint8_t> slot;
        if (!m_spare.empty()) {
            slot = std::move(m_spare.back());
            m_spare.pop_back();
        }
        // The receiver keeps assembling into the recycled buffer; the frame moves to the queue.
        slot.swap(frame);
        m_ready.push_back(std::move(slot));
        m_framesQueued++;
    }
    m_framesChanged.notify_one();
}

// The frame leaves the queue under the lock and is copied outside it, so the receive thread
// never waits for a reader's copy.
DWORD AdapterBinding::ReadFrame(void* buffer, DWORD size, DWORD* done, uint32_t waitMs)
{
    *done = 0;
    std::vector<uint8_t> frame;
    {
        std::unique_lock lock(m_framesLock);
        // The wait ends on a frame, on shutdown or on timeout. The second test covers shutdown
        // with nothing queued; a frame still queued at shutdown is handed over.
        if (!m_framesChanged.wait_for(lock, std::chrono::milliseconds(waitMs),
                                      [this] { return !m_ready.empty() || !m_run; }) ||
            m_ready.empty()) {
            return ERROR_SUCCESS;
        }
        frame = std::move(m_ready.front());
        m_ready.pop_front();
    }
    DWORD result = ERROR_SUCCESS;
    // The frame has already left the queue, so one that does not fit is dropped, not kept for a
    // retry with a larger buffer. It counts as overrun below.
    if (frame.size() > size) {
        result = ERROR_INSUFFICIENT_BUFFER;
    } else {
        std::memcpy(buffer, frame.data(), frame.size());
        *done = static_cast<DWORD>(frame.size());
    }
    std::lock_guard lock(m_framesLock);
    if (result != ERROR_SUCCESS) {
        m_framesOverrun++;
    }
    m_spare.push_back(std::move(frame));
    return result;
}

BindingCounters AdapterBinding::Counters() const
{
    // The two locks are taken one after the other, not nested, so the frame counts may be slightly
    // newer than the stream counts.
    BindingCounters counters;
    counters.control = m_channel->Counters();
    {
        // The receive thread updates the receivers and the foreign packet count under this same
        // lock.
        std::lock_guard lock(m_streamsLock);
        counters.streams = m_retiredCounters;
        for (const auto& [port, stream] : m_streams) {
            AddCounters(&counters.streams, stream->receiver->Counters());
        }
        counters.foreignStreamPackets = m_foreignStreamPackets;
    }
    std::lock_guard lock(m_framesLock);
    counters.framesQueued = m_framesQueued;
    counters.framesOverrun = m_framesOverrun;
    return counters;
}

// Picks the earliest deadline of the channel and the streams, capped at one second. The caller
// must hold m_streamsLock, as this walks m_streams.
int AdapterBinding::PollTimeout() const
{
    std::optional<Clock::time_point> next = m_channel->NextDeadline();
    for (const auto& [port, stream] : m_streams) {
        const std::optional<Clock::time_point> deadline = stream->receiver->NextDeadline();
        if (deadline && (!next || *deadline < *next)) {
            next = deadline;
        }
    }
    if (!next) {
        return 1000;
    }
    // Rounded up, so that a deadline 0.2 ms away waits 1 ms; rounding down would give 0 and make
    // the loop spin until the deadline passed. An overdue deadline gives 0.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now());
    return static_cast<int>(std::clamp<int64_t>(wait.count(), 0, 1000));
}

void AdapterBinding::DrainControl()
{
    std::vector<uint8_t> buffer(2048);
    // The bound keeps a flood of control datagrams from starving the streams; what is left makes
    // the next poll return at once.
    for (int i = 0; i < kDrainBatch; ++i) {
        uint32_t fromIp = 0;
        uint16_t fromPort = 0;
        const long size = m_control.Receive(buffer, &fromIp, &fromPort);
        if (size < 0) {
            return;
        }
        // Keeps the span inside the buffer even when the reported size is larger than what was
        // stored.
        const size_t kept = std::min<size_t>(static_cast<size_t>(size), buffer.size());
        m_channel->OnDatagram(std::span<const uint8_t>(buffer.data(), kept), fromIp, fromPort,
                              Clock::now());
    }
}

// Takes the stream's datagrams in batches of one system call each.
void AdapterBinding::DrainStream(Stream& stream, Clock::time_point now)
{
    // Allocated once per thread and reused, as the block is too large to build anew for each call.
    static thread_local std::vector<uint8_t> slots(kBatch * kSlotBytes);
    uint32_t sizes[kBatch];
    uint32_t from[kBatch];
    for (int taken = 0; taken < kDrainBatch;) {
        const int received =
            stream.socket.ReceiveBatch(slots.data(), kSlotBytes, kBatch, sizes, from);
        for (int i = 0; i < received; ++i) {
            // Packets from outside the adapter's subnet are counted and dropped before the
            // receiver sees them.
            if (!OnSubnet(from[i])) {
                m_foreignStreamPackets++;
                continue;
            }
            const size_t kept = std::min<size_t>(sizes[i], kSlotBytes);
            stream.receiver->OnPacket(std::span<const uint8_t>(slots.data() + i * kSlotBytes, kept),
                                      now);
        }
        // A short batch means that the socket is empty for now; a negative result ends here too,
        // after the loop above has done nothing.
        if (received < kBatch) {
            return;
        }
        taken += received;
    }
}

// The receive thread: waits on the wake event, the control socket and every stream socket,
// then drains what arrived and runs the timers.
void AdapterBinding::Run()
{
    std::vector<pollfd> fds;
    std::vector<uint16_t> ports;
    while (m_run) {
        int timeout = 0;
        {
            std::lock_guard lock(m_streamsLock);
            // The streams deleted since the last round close here, while no poll is watching their
            // descriptors.
            m_retired.clear();
            // Slot 0 is the wake event, slot 1 the control socket, and slot i + 2 belongs to
            // ports[i]; the drain loop below relies on this layout.
            fds.assign({{m_wakeFd, POLLIN, 0}, {m_control.Fd(), POLLIN, 0}});
            ports.clear();
            for (const auto& [port, stream] : m_streams) {
                fds.push_back({stream->socket.Fd(), POLLIN, 0});
                ports.push_back(port);
            }
            timeout = PollTimeout();
        }
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            uint64_t value = 0;
            [[maybe_unused]] const ssize_t got = read(m_wakeFd, &value, sizeof(value));
        }
        if ((fds[1].revents & POLLIN) != 0) {
            DrainControl();
        }
        const Clock::time_point now = Clock::now();
        m_channel->OnTimer(now);
        std::lock_guard lock(m_streamsLock);
        for (size_t i = 0; i < ports.size(); ++i) {
            // The lock was released during poll, so a stream of the snapshot may have been deleted
            // since; it is looked up by port again instead of being kept by pointer.
            const auto it = m_streams.find(ports[i]);
            if (it != m_streams.end() && (fds[i + 2].revents & POLLIN) != 0) {
                DrainStream(*it->second, now);
            }
        }
        // Timers run after the drain, so packets that had already arrived are counted in before a
        // frame is timed out.
        for (const auto& [port, stream] : m_streams) {
            stream->receiver->OnTimer(now);
        }
    }
}

} // namespace gigenet
