// The UDP front end of a simulated GigE camera.
#include "camsim/CamSimServer.h"

#include "camsim/CamSimStream.h"
#include "gigenet/GvcpCodec.h"
#include "gigenet/GvspCodec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace camsim {

namespace {

// Runs a simulated camera on one worker thread that waits on its sockets, answers commands and
// sends frames. Start opens the sockets and launches Run, which loops until Stop. A command goes
// from ServeControl or ServeBroadcast to the model; Answer applies the acknowledge faults and
// queues the result in m_pending, and SendDue sends it when its time comes. RunStream asks the
// model whether frames are wanted and EmitFrame builds and sends them. Fault settings and the
// random source are guarded by m_faultsLock, the frame state by m_streamLock; where both are held,
// m_streamLock is taken first.
constexpr uint32_t kPacketOverhead = 36; // IP, UDP and GVSP headers
constexpr uint32_t kMinPacketPayload = 64;

// Sizes the message arrays and the slot buffer of SendFrameBatched, so a larger batch costs stack
// and heap for each frame.
constexpr int kSendBatch = 64;

// Takes the address in network order but the port in host order; port 0 lets the system pick a
// free one. The socket is non-blocking because the receive loops read until recvfrom fails, which
// on a blocking socket would hang the worker thread.
int OpenSocket(uint32_t address, uint16_t port, bool shared = false)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (shared) {
        const int on = 1;
        // Has to come before bind: it lets several cameras on one machine bind the same broadcast
        // address and port.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address;
    local.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Unlike OpenSocket, takes the port in network order too, as recvfrom delivers it. The result of
// sendto is ignored, so a datagram that cannot be sent is simply lost, as UDP allows.
void SendTo(int fd, std::span<const uint8_t> data, uint32_t ip, uint16_t port)
{
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = ip;
    remote.sin_port = port;
    sendto(fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&remote),
           sizeof(remote));
}

// Resetting the descriptor to -1 makes a second Stop harmless; otherwise it could close a number
// the process has since reused.
void CloseFd(int* fd)
{
    if (*fd >= 0) {
        close(*fd);
        *fd = -1;
    }
}

bool IsLoopback(uint32_t ip)
{
    return (ntohl(ip) >> 24) == 127;
}

} // namespace

CamSimServer::CamSimServer(CamSimProfile profile) : m_profile(std::move(profile)) {}

// A std::thread destroyed while still joinable ends the process, so the worker is joined here.
CamSimServer::~CamSimServer()
{
    Stop();
}

// Also restarts a running server: the old thread is joined and its sockets closed before the model
// is replaced. On failure, whatever was opened is closed again and false is returned.
bool CamSimServer::Start(uint32_t address, uint16_t port)
{
    Stop();
    m_address = address;
    m_model = std::make_unique<CamSimModel>(m_profile, address);
    m_control = OpenSocket(address, port);
    m_other = OpenSocket(address, 0);
    m_stream = OpenSocket(address, 0);
    // Every camera of the machine hears a discovery broadcast; without the socket the camera
    // still answers discovery sent to its address.
    m_broadcast = OpenSocket(htonl(INADDR_BROADCAST), port, true);
    m_wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_control < 0 || m_other < 0 || m_stream < 0 || m_wake < 0) {
        Stop();
        return false;
    }
    // The worker reads m_nextFrame and m_run, so both are set before the thread exists.
    m_nextFrame = Clock::now();
    m_run = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

// The order matters: clear the flag, wake the thread, join it, and only then close the descriptors
// it polls. May be called when nothing runs.
void CamSimServer::Stop()
{
    m_run = false;
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        // Run never reads the eventfd, so it stays readable and ends even a poll that begins after
        // this write.
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof(one));
        m_thread.join();
    }
    CloseFd(&m_control);
    CloseFd(&m_other);
    CloseFd(&m_stream);
    CloseFd(&m_broadcast);
    CloseFd(&m_wake);
    // Keeps acknowledges of this run from going out after a later Start.
    m_pending.clear();
}

// Reseeding on each call makes the same settings replay the same sequence of random draws.
void CamSimServer::SetFaults(CamSimFaults faults)
{
    std::lock_guard lock(m_faultsLock);
    m_faults = std::move(faults);
    m_random.seed(m_faults.seed);
}

// The caller holds m_faultsLock, which guards m_random. A rate of zero or less takes no draw, so a
// switched-off fault does not shift the sequence for the others; a rate of 1 always hits, since
// draws stay below 1.
bool CamSimServer::Chance(double rate)
{
    if (rate <= 0.0) {
        return false;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < rate;
}

// A camera on a loopback address sends to loopback hosts only, so a simulation cannot stream out
// onto a real network. A destination of 0 is refused for every camera.
bool CamSimServer::DestinationAllowed(uint32_t ip) const
{
    return ip != 0 && (!IsLoopback(m_address) || IsLoopback(ip));
}

// Faults apply in a fixed order. Injected datagrams leave at once, ahead of the real acknowledge,
// which is only queued; the inject callback sees the undamaged answer and runs with m_faultsLock
// held. Dropping comes next and counts down, so a setting of 3 swallows the next three
// acknowledges.
void CamSimServer::Answer(std::span<const uint8_t> command, std::vector<uint8_t> ack, uint32_t ip,
                          uint16_t port, Clock::time_point now)
{
    std::lock_guard lock(m_faultsLock);
    if (m_faults.inject) {
        for (const CamSimInjection& extra : m_faults.inject(command, ack)) {
            SendTo(extra.fromOtherPort ? m_other : m_control, extra.datagram, ip, port);
        }
    }
    if (m_faults.dropAcks > 0) {
        m_faults.dropAcks--;
        return;
    }
    if (!ack.empty() && Chance(m_faults.ackCorruptRate)) {
        // XOR with 0xFF flips all bits of one randomly chosen byte, so the byte is certain to
        // change. Both copies of a duplicated acknowledge carry the same damage, because this
        // comes before the copies are made.
        ack[std::uniform_int_distribution<size_t>(0, ack.size() - 1)(m_random)] ^= 0xFF;
    }
    const int copies = m_faults.duplicateAcks ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
        m_pending.push_back({now + std::chrono::milliseconds(m_faults.ackDelayMs), ack, ip, port});
    }
}

// Drains the socket: one readable event may stand for several datagrams. The sender's address and
// port stay in network order all the way to SendTo.
void CamSimServer::ServeControl(Clock::time_point now)
{
    std::vector<uint8_t> buffer(2048);
    for (;;) {
        sockaddr_in remote{};
        socklen_t length = sizeof(remote);
        const ssize_t size = recvfrom(m_control, buffer.data(), buffer.size(), 0,
                                      reinterpret_cast<sockaddr*>(&remote), &length);
        if (size < 0) {
            return;
        }
        const std::span<const uint8_t> command(buffer.data(), static_cast<size_t>(size));
        std::optional<std::vector<uint8_t>> ack =
            m_model->Handle(command, remote.sin_addr.s_addr, remote.sin_port);
        // The model has already run the command by now; a refused destination only loses its
        // answer.
        if (ack && DestinationAllowed(remote.sin_addr.s_addr)) {
            Answer(command, std::move(*ack), remote.sin_addr.s_addr, remote.sin_port, now);
        }
    }
}

// The profile keeps its mask in host order while both addresses are in network order, so the mask
// is converted before comparing.
bool CamSimServer::OnSubnet(uint32_t ip) const
{
    const uint32_t mask = htonl(m_profile.mask);
    return (ip & mask) == (m_address & mask);
}

// A discovery broadcast from a host on the camera's subnet is answered as one sent to the
// camera's own address; nothing else is taken from the broadcast socket.
void CamSimServer::ServeBroadcast(Clock::time_point now)
{
    std::vector<uint8_t> buffer(2048);
    for (;;) {
        sockaddr_in remote{};
        socklen_t length = sizeof(remote);
        const ssize_t size = recvfrom(m_broadcast, buffer.data(), buffer.size(), 0,
                                      reinterpret_cast<sockaddr*>(&remote), &length);
        if (size < 0) {
            return;
        }
        const std::span<const uint8_t> command(buffer.data(), static_cast<size_t>(size));
        gigenet::GvcpCommandHeader header;
        std::span<const uint8_t> payload;
        // The filter stands before Handle, so a rejected datagram never touches the model's state.
        // The answer is queued like any other and leaves through m_control, which gives it the
        // camera's own address as source.
        if (gigenet::DecodeGvcpCommand(command, &header, &payload) !=
                gigenet::GvcpDecodeError::None ||
            header.command != gigenet::kGvcpDiscoveryCmd || !OnSubnet(remote.sin_addr.s_addr) ||
            !DestinationAllowed(remote.sin_addr.s_addr)) {
            continue;
        }
        std::optional<std::vector<uint8_t>> ack =
            m_model->Handle(command, remote.sin_addr.s_addr, remote.sin_port);
        if (ack) {
            Answer(command, std::move(*ack), remote.sin_addr.s_addr, remote.sin_port, now);
        }
    }
}

void CamSimServer::SendDue(Clock::time_point now)
{
    // Acknowledges leave in the order they were made; each waits for its own due time.
    while (!m_pending.empty() && m_pending.front().due <= now) {
        // A reference into the queue, so the entry may be popped only after it has been sent.
        const Pending& next = m_pending.front();
        SendTo(m_control, next.datagram, next.ip, next.port);
        m_acksSent++;
        m_pending.pop_front();
    }
}

// Dropping is decided first, then damage, then duplication: a dropped packet is never doubled, and
// a doubled one is sent twice with the same damage. The packet must not be empty, or the range for
// the damaged byte would wrap.
void CamSimServer::SendPacket(std::span<const uint8_t> packet, uint32_t ip, uint16_t port)
{
    std::lock_guard lock(m_faultsLock);
    if (Chance(m_faults.packetDropRate)) {
        return;
    }
    std::vector<uint8_t> copy(packet.begin(), packet.end());
    if (Chance(m_faults.packetCorruptRate)) {
        copy[std::uniform_int_distribution<size_t>(0, copy.size() - 1)(m_random)] ^= 0xFF;
    }
    SendTo(m_stream, copy, ip, port);
    if (Chance(m_faults.packetDuplicateRate)) {
        SendTo(m_stream, copy, ip, port);
    }
}

// Locks m_faultsLock itself, so it must not be called with that lock held. EmitFrame asks once per
// frame, so packet faults switched on during a batched frame begin with the next one.
bool CamSimServer::FaultsActive()
{
    std::lock_guard lock(m_faultsLock);
    return m_faults.packetDropRate > 0.0 || m_faults.packetDuplicateRate > 0.0 ||
           m_faults.packetCorruptRate > 0.0;
}

// The picture of a frame: frame 0's pattern once, later frames its bytes plus 7 per frame
// (PatternByte); two-byte pixels carry PatternSample. Under the stream lock.
const std::vector<uint8_t>& CamSimServer::FrameImage(uint32_t frame, uint32_t width,
                                                     uint32_t height, uint32_t bytesPerPixel)
{
    // Two-byte pictures are built anew for each frame and leave the cached m_pattern alone.
    if (bytesPerPixel == 2) {
        m_image = MakePattern16(frame, width, height, m_profile.sampleBits);
        return m_image;
    }
    // Frame 0's pattern is kept until the width, height or pixel size changes.
    if (m_patternWidth != width || m_patternHeight != height || m_patternBytes != bytesPerPixel) {
        m_pattern = MakePattern(0, width, height, bytesPerPixel);
        m_patternWidth = width;
        m_patternHeight = height;
        m_patternBytes = bytesPerPixel;
    }
    m_image.resize(m_pattern.size());
    // Only the sum modulo 256 matters: frame 40 gives 280, so a step of 24.
    const uint8_t step = static_cast<uint8_t>(7 * frame);
    // A frame of several megabytes is made for every frame sent, and the camera must keep up
    // with the receiver it feeds: one-byte pixels are added to eight at a time, each byte on its
    // own (the top bits apart, so that no carry crosses into the next byte).
    const uint8_t* from = m_pattern.data();
    uint8_t* to = m_image.data();
    const size_t size = m_pattern.size();
    size_t i = 0;
    if (bytesPerPixel == 1) {
        constexpr uint64_t kTops = 0x8080808080808080ull;
        // Multiplying by 0x01 repeated copies the step into all eight bytes: 0x18 becomes
        // 0x1818181818181818.
        const uint64_t steps = 0x0101010101010101ull * step;
        for (; i + 8 <= size; i += 8) {
            uint64_t word = 0;
            std::memcpy(&word, from + i, 8);
            // The low seven bits are added and the top bit is put in by XOR. For byte 0xF9 and
            // step 0x0E: 0x79 + 0x0E is 0x87, XOR 0x80 gives 0x07, the same as 0xF9 + 0x0E modulo
            // 256.
            word = ((word & ~kTops) + (steps & ~kTops)) ^ ((word ^ steps) & kTops);
            std::memcpy(to + i, &word, 8);
        }
    }
    // Finishes what the word loop left: of 1283 one-byte pixels it took 1280, and the last 3 are
    // done here.
    for (; i < size; i += bytesPerPixel) {
        to[i] = static_cast<uint8_t>(from[i] + step);
    }
    // The reference is to m_image, which the next call overwrites, so the caller keeps the stream
    // lock while using it.
    return m_image;
}

// Without packet faults the packets leave in batches of one system call each.
void CamSimServer::SendFrameBatched(const FrameShape& shape, std::span<const uint8_t> image,
                                    uint32_t ip, uint16_t port)
{
    // Matches the size of PacketizeFrame's own buffer, so whatever packet it hands over fits into
    // one slot.
    const size_t slot = gigenet::GVSP_HEADER_SIZE + std::max<size_t>(shape.packetPayload, 64);
    std::vector<uint8_t> slots(slot * kSendBatch);
    mmsghdr messages[kSendBatch];
    iovec parts[kSendBatch];
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = ip;
    remote.sin_port = port;
    int queued = 0;
    const auto flush = [&] {
        for (int sent = 0; sent < queued;) {
            // sendmmsg may take fewer messages than offered: if 40 of 64 go out, the next call
            // starts at message 40 with 24 left.
            const int n =
                sendmmsg(m_stream, messages + sent, static_cast<unsigned>(queued - sent), 0);
            if (n <= 0) {
                pollfd writable{m_stream, POLLOUT, 0};
                poll(&writable, 1, 10);
                continue;
            }
            sent += n;
        }
        queued = 0;
    };
    PacketizeFrame(shape, image, [&](std::span<const uint8_t> packet) {
        // PacketizeFrame reuses one buffer for all its packets, so each is copied to a slot that
        // stays untouched until the flush.
        std::memcpy(slots.data() + queued * slot, packet.data(), packet.size());
        parts[queued] = iovec{slots.data() + queued * slot, packet.size()};
        messages[queued] = mmsghdr{};
        messages[queued].msg_hdr.msg_name = &remote;
        messages[queued].msg_hdr.msg_namelen = sizeof(remote);
        messages[queued].msg_hdr.msg_iov = &parts[queued];
        messages[queued].msg_hdr.msg_iovlen = 1;
        if (++queued == kSendBatch) {
            flush();
        }
    });
    // Sends the last, partly filled batch; with nothing queued it does nothing.
    flush();
}

// Returns false without using up a block id or frame number when the host is not acquiring, has
// set no port or may not be sent to.
bool CamSimServer::EmitFrame(bool triggered)
{
    const StreamTarget target = m_model->Target();
    if (!target.acquiring || target.port == 0 || !DestinationAllowed(target.ip)) {
        return false;
    }
    std::lock_guard lock(m_streamLock);
    // Block ids run from 1 to 65535 and start again at 1, skipping 0.
    m_blockId = static_cast<uint16_t>(m_blockId == 0xFFFF ? 1 : m_blockId + 1);
    FrameShape shape;
    shape.blockId = m_blockId;
    shape.width = target.width;
    shape.height = target.height;
    shape.pixelFormat = target.pixelFormat;
    // The timestamp is the frame number, not a clock time, and it matches the picture because the
    // number advances only in the FrameImage call below.
    shape.timestamp = m_frameNumber;
    // A packet size of 1500 leaves 1464 bytes of picture in each packet.
    shape.packetPayload = std::max(kMinPacketPayload, target.packetSize - kPacketOverhead);
    shape.triggered = triggered;
    const uint32_t bytesPerPixel = std::max(1u, gigenet::GvspPixelBits(target.pixelFormat) / 8);
    const std::vector<uint8_t>& image =
        FrameImage(m_frameNumber++, target.width, target.height, bytesPerPixel);
    const uint16_t port = htons(target.port);
    if (FaultsActive()) {
        PacketizeFrame(shape, image, [&](std::span<const uint8_t> packet) {
            SendPacket(packet, target.ip, port);
        });
    } else {
        SendFrameBatched(shape, image, target.ip, port);
    }
    m_framesSent++;
    return true;
}

// Triggered frames go first, whatever the trigger mode. TakeTriggers hands the count over, so a
// trigger taken while EmitFrame refuses to send is used up.
void CamSimServer::RunStream(Clock::time_point now)
{
    for (uint32_t n = m_model->TakeTriggers(); n > 0; --n) {
        EmitFrame(true);
    }
    const StreamTarget target = m_model->Target();
    if (!target.acquiring || target.triggerMode || m_profile.frameIntervalMs == 0) {
        // Moving the due time along while idle makes the first free-running frame leave at once
        // when acquisition begins.
        m_nextFrame = now;
        return;
    }
    if (now >= m_nextFrame) {
        EmitFrame(false);
        // Counted from now rather than from the missed due time, so a delay causes no burst: with
        // an interval of 40, a frame due at 100 but sent at 115 puts the next at 155.
        m_nextFrame = now + std::chrono::milliseconds(m_profile.frameIntervalMs);
    }
}

int CamSimServer::PollTimeout(Clock::time_point now) const
{
    Clock::time_point next = now + std::chrono::milliseconds(200);
    if (!m_pending.empty()) {
        next = std::min(next, m_pending.front().due);
    }
    if (m_profile.frameIntervalMs != 0) {
        next = std::min(next, m_nextFrame);
    }
    // Rounded up, because 2.3 ms cut to 2 would wake the thread before anything is due. The clamp
    // to 0 matters since poll takes a negative timeout as waiting forever.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now);
    return static_cast<int>(std::max<int64_t>(0, wait.count()));
}

void CamSimServer::Run()
{
    while (m_run) {
        pollfd fds[3] = {{m_wake, POLLIN, 0}, {m_control, POLLIN, 0}, {m_broadcast, POLLIN, 0}};
        // The broadcast entry is last so that a count of 2 leaves it out when that socket could
        // not be opened.
        poll(fds, m_broadcast >= 0 ? 3 : 2, PollTimeout(Clock::now()));
        const Clock::time_point now = Clock::now();
        if ((fds[1].revents & POLLIN) != 0) {
            ServeControl(now);
        }
        if (m_broadcast >= 0 && (fds[2].revents & POLLIN) != 0) {
            ServeBroadcast(now);
        }
        // Reads the clock again so acknowledges that fell due while commands were served leave
        // now. Sending them before RunStream puts an undelayed answer ahead of the frames its
        // command starts.
        SendDue(Clock::now());
        RunStream(now);
    }
}

} // namespace camsim
