// The control channel of one bound adapter.
#include "GvcpChannel.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace gigenet {

namespace {

// Turns a caller's request into a GVCP datagram, sends it over UDP and sifts incoming datagrams
// until one answers it. Send validates the request and then replaces m_open, the command being
// waited on; OnDatagram tests decoding, sender, id, kind and size in turn before it stores
// anything. OnTimer repeats or expires the command and closes the discovery window, and
// NextDeadline tells when it next has work. These share their state under m_lock, and an empty
// m_lastAck means the open command still waits.
constexpr size_t kMaxDiscoveryRecords = 4096 / DISCOVERY_ACK_SIZE;
// A camera that asks for more time than this is treated as not answering.
constexpr uint32_t kMaxPendingMs = 10000;

// Copies the four bytes without swapping them, so an address in network order stays comparable
// with ChannelAddress. The memcpy also allows an unaligned p.
uint32_t LoadAddress(const uint8_t* p)
{
    uint32_t value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// The expectation for a command payload; false when the driver does not send such a command.
bool ExpectationFor(uint16_t command, std::span<const uint8_t> payload, GvcpExpectation* expected)
{
    expected->command = command;
    size_t count = 0;
    switch (command) {
    case kGvcpDiscoveryCmd:
        return payload.empty();
    case kGvcpReadRegCmd:
        if (!DecodeReadRegPayload(payload, &count)) {
            return false;
        }
        // Registers, not bytes: an 8-byte payload asks for 2 registers, and the answer's length is
        // checked against that.
        expected->count = static_cast<uint32_t>(count);
        return true;
    case kGvcpWriteRegCmd:
        if (!DecodeWriteRegPayload(payload, &count)) {
            return false;
        }
        expected->count = static_cast<uint32_t>(count);
        return true;
    case kGvcpReadMemCmd: {
        uint16_t bytes = 0;
        if (!DecodeReadMemPayload(payload, &expected->address, &bytes)) {
            return false;
        }
        // For memory reads the count is in bytes; together with the address it must match what the
        // acknowledge carries.
        expected->count = bytes;
        return true;
    }
    case kGvcpWriteMemCmd: {
        std::span<const uint8_t> data;
        if (!DecodeWriteMemPayload(payload, &expected->address, &data)) {
            return false;
        }
        expected->count = static_cast<uint32_t>(data.size());
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// The socket is held by reference and must outlive the channel; the settings are copied.
GvcpChannel::GvcpChannel(const UdpSocket& socket, ChannelAddress adapter,
                         const DriverSettings& settings, std::function<void()> signal)
    : m_socket(socket), m_adapter(adapter), m_settings(settings), m_signal(std::move(signal))
{}

// Works on network-order values throughout, since masking is bitwise. With a 24-bit mask, an
// address sharing the adapter's first three bytes passes unless its last byte is 255, the
// broadcast. Refusing 0 keeps that value free to mean discovery in OpenCommand.
bool GvcpChannel::OnSubnet(uint32_t ip) const
{
    return ip != 0 && (ip & m_adapter.mask) == (m_adapter.ip & m_adapter.mask) &&
           ip != (m_adapter.ip | ~m_adapter.mask);
}

std::vector<uint32_t> GvcpChannel::DiscoveryTargets() const
{
    std::vector<uint32_t> targets;
    if (!m_adapter.loopback) {
        targets.push_back(m_adapter.ip | ~m_adapter.mask);
    }
    for (uint32_t camera : m_settings.cameras) {
        // A configured camera on the subnet is asked directly besides the broadcast, so it may
        // answer twice; TakeDiscoveryAnswer drops the second answer.
        if (OnSubnet(camera)) {
            targets.push_back(camera);
        }
    }
    // A loopback adapter has no broadcast: ask the local host when no camera address is given.
    if (m_adapter.loopback && targets.empty()) {
        targets.push_back(htonl(INADDR_LOOPBACK));
    }
    return targets;
}

bool GvcpChannel::Transmit(const OpenCommand& command) const
{
    if (command.destination != 0) {
        return m_socket.SendTo(command.destination, htons(kGvcpPort), command.datagram);
    }
    bool anySent = false;
    for (uint32_t target : DiscoveryTargets()) {
        // SendTo stands left of the || so that every target is tried; the other way round, the
        // first success would skip the rest. One successful send is enough for true.
        anySent = m_socket.SendTo(target, htons(kGvcpPort), command.datagram) || anySent;
    }
    return anySent;
}

bool GvcpChannel::Send(std::span<const uint8_t> request, Clock::time_point now)
{
    // All checks that can refuse a request run before any state changes, so a refused one leaves
    // the previous command and its answer in place.
    if (request.size() < CMDREQ_HEADER_SIZE) {
        return false;
    }
    OpenCommand command;
    const uint16_t code = LoadBe16(request.data() + CMDREQ_COMMAND_OFFSET);
    const std::span<const uint8_t> payload = request.subspan(CMDREQ_PAYLOAD_OFFSET);
    if (!ExpectationFor(code, payload, &command.expected)) {
        return false;
    }
    const bool discovery = code == kGvcpDiscoveryCmd;
    if (!discovery) {
        command.destination = LoadAddress(request.data() + CMDREQ_CAMERA_IP_OFFSET);
        if (!OnSubnet(command.destination)) {
            return false;
        }
    }
    std::lock_guard lock(m_lock);
    command.expected.reqId = m_nextReqId;
    // Ids run from 1 to 0xFFFF and wrap back to 1, because the decoders reject id 0.
    m_nextReqId = static_cast<uint16_t>(m_nextReqId == 0xFFFF ? 1 : m_nextReqId + 1);
    GvcpCommandHeader header;
    header.flags =
        static_cast<uint8_t>(kGvcpFlagAckRequired | (discovery ? kGvcpFlagBroadcastAck : 0));
    header.command = code;
    header.reqId = command.expected.reqId;
    command.datagram.resize(GVCP_MAX_MESSAGE_SIZE);
    // The buffer starts at the largest message size and shrinks to the bytes written, or to empty
    // when the encoder returns 0.
    command.datagram.resize(EncodeGvcpCommand(header, payload, command.datagram));
    command.retriesLeft = discovery ? 0 : m_settings.retries;
    command.deadline = now + std::chrono::milliseconds(m_settings.retryMs);
    m_lastAck.clear();
    // Other commands leave the records and a running discovery window alone, so that window still
    // ends with its signal.
    if (discovery) {
        m_records.clear();
        m_answered.clear();
        m_discoveryEnd = now + std::chrono::milliseconds(m_settings.discoveryWindowMs);
    }
    // The lock is held from here until m_open is set; otherwise a fast answer could be matched
    // against the previous command. The command is opened even if this send fails, so OnTimer can
    // still retry it.
    const bool sent = !command.datagram.empty() && Transmit(command);
    m_counters.sent++;
    m_open = std::move(command);
    return sent;
}

// Reads m_open, so the caller must hold the lock and have checked that a command is open.
bool GvcpChannel::AcceptSender(uint32_t fromIp, uint16_t fromPort) const
{
    if (fromPort != htons(kGvcpPort)) {
        return false;
    }
    return m_open->destination == 0 ? OnSubnet(fromIp) : fromIp == m_open->destination;
}

bool GvcpChannel::TakeDiscoveryAnswer(std::span<const uint8_t> payload, uint32_t fromIp)
{
    // One record per sender address. With 248-byte records the limit is 4096 / 248 = 16, or 3968
    // bytes in all.
    if (std::find(m_answered.begin(), m_answered.end(), fromIp) != m_answered.end() ||
        m_answered.size() >= kMaxDiscoveryRecords) {
        m_counters.unexpected++;
        return false;
    }
    m_answered.push_back(fromIp);
    m_records.insert(m_records.end(), payload.begin(), payload.end());
    m_counters.accepted++;
    // Without a broadcast the cameras that can answer are known: stop waiting once all did.
    const std::vector<uint32_t> targets = DiscoveryTargets();
    const bool broadcast = !m_adapter.loopback;
    const bool allAnswered = std::all_of(targets.begin(), targets.end(), [&](uint32_t target) {
        return std::find(m_answered.begin(), m_answered.end(), target) != m_answered.end();
    });
    // An open window is required so that it signals once: resetting it here stops OnTimer from
    // signalling again, and after OnTimer has closed it a late answer raises nothing.
    if (!broadcast && allAnswered && m_discoveryEnd) {
        m_discoveryEnd.reset();
        return true;
    }
    return false;
}

void GvcpChannel::OnDatagram(std::span<const uint8_t> datagram, uint32_t fromIp, uint16_t fromPort,
                             Clock::time_point now)
{
    GvcpAckHeader header;
    std::span<const uint8_t> payload;
    bool signal = false;
    {
        std::lock_guard lock(m_lock);
        if (DecodeGvcpAck(datagram, &header, &payload) != GvcpDecodeError::None) {
            m_counters.malformed++;
            return;
        }
        if (!m_open) {
            m_counters.unexpected++;
            return;
        }
        if (!AcceptSender(fromIp, fromPort)) {
            m_counters.foreign++;
            return;
        }
        switch (MatchGvcpAck(header, payload, m_open->expected)) {
        case GvcpAckMatch::WrongId:
        case GvcpAckMatch::WrongKind:
            m_counters.unexpected++;
            return;
        case GvcpAckMatch::BadPayload:
            m_counters.badPayload++;
            return;
        case GvcpAckMatch::Pending: {
            // MatchGvcpAck has already checked the payload size. The camera's time is capped and
            // one retry interval added: 500 ms with a retryMs of 200 gives 700 ms from now, while
            // 60000 ms counts as 10000. No retry is spent.
            const uint32_t ms = std::min<uint32_t>(LoadBe16(payload.data() + 2), kMaxPendingMs);
            m_open->deadline = now + std::chrono::milliseconds(ms + m_settings.retryMs);
            return;
        }
        case GvcpAckMatch::Matches:
            break;
        }
        if (m_open->destination == 0) {
            signal = TakeDiscoveryAnswer(payload, fromIp);
        } else if (!m_lastAck.empty()) {
            m_counters.unexpected++; // a repeated answer to a retransmitted command
            return;
        } else {
            // The status is not judged here: a failure acknowledge that fits the command is stored
            // and signalled too.
            m_lastAck.assign(datagram.begin(), datagram.end());
            m_counters.accepted++;
            signal = true;
        }
    }
    // Called after the block has released the lock. The mutex is not recursive, so a callback that
    // called LastAck under it would deadlock.
    if (signal && m_signal) {
        m_signal();
    }
}

void GvcpChannel::OnTimer(Clock::time_point now)
{
    bool signal = false;
    {
        std::lock_guard lock(m_lock);
        if (m_discoveryEnd && *m_discoveryEnd <= now) {
            m_discoveryEnd.reset();
            signal = true;
        }
        if (m_open && m_open->destination != 0 && m_lastAck.empty() && m_open->deadline <= now) {
            // With 3 retries a command goes out up to 4 times, then expires one interval after the
            // last. Expiry raises no signal; a later answer finds no open command and counts as
            // unexpected.
            if (m_open->retriesLeft > 0) {
                m_open->retriesLeft--;
                m_open->deadline = now + std::chrono::milliseconds(m_settings.retryMs);
                Transmit(*m_open);
                m_counters.retransmitted++;
            } else {
                m_open.reset();
                m_counters.expired++;
            }
        }
    }
    if (signal && m_signal) {
        m_signal();
    }
}

std::optional<Clock::time_point> GvcpChannel::NextDeadline() const
{
    std::lock_guard lock(m_lock);
    std::optional<Clock::time_point> next = m_discoveryEnd;
    // The same conditions as in OnTimer, so a command already answered does not keep waking the
    // waiting thread with a deadline that has passed.
    if (m_open && m_open->destination != 0 && m_lastAck.empty()) {
        next = next ? std::min(*next, m_open->deadline) : m_open->deadline;
    }
    return next;
}

bool GvcpChannel::LastAck(std::vector<uint8_t>* ack) const
{
    std::lock_guard lock(m_lock);
    if (!m_open || m_open->destination == 0 || m_lastAck.empty()) {
        ack->clear();
        return false;
    }
    *ack = m_lastAck;
    return true;
}

// Returns a copy; the records stay until the next discovery is sent, even when other commands
// follow.
std::vector<uint8_t> GvcpChannel::DiscoveryRecords() const
{
    std::lock_guard lock(m_lock);
    return m_records;
}

GvcpChannelCounters GvcpChannel::Counters() const
{
    std::lock_guard lock(m_lock);
    return m_counters;
}

} // namespace gigenet
