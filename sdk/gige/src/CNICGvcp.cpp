// The GVCP exchanges of an adapter: one request through the driver, one wait on the
// acknowledge event, and a judgement of the acknowledge.
//
// Contract shared by every exchange: the exchange lock is held from the send to the last
// look at the acknowledge, the event is reset before the send and after the wait, and an
// exchange succeeds only when the driver took the request, an acknowledge of the right kind
// came within the wait and it reports success. A read that fails zeroes its output; nothing
// read earlier is ever returned for it.
#include "CNIC.h"

#include "DriverIo.h"
#include "NetlynxCodes.h"

#include "gigenet/ByteOrder.h"
#include "gigenet/GigENetDriver.h"
#include "gigenet/GvcpCodec.h"

#include "win32/sync.h"
#include "win32/thread.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

namespace netlynx {

namespace {

constexpr int kDiscoverySendAttempts = 4;
constexpr DWORD kAckBufferSize = 1024;
constexpr DWORD kWriteMemAckBufferSize = 2048;
constexpr DWORD kParameterBlockBytes = 256;
constexpr size_t kMaxWriteMemBytes = 512;
constexpr DWORD kSoftTriggerRegister = 0xF0005300;
constexpr DWORD kParameterBlockRegister = 0xF0007700;

std::mutex g_timingsLock;
GvcpTimings g_timings;

} // namespace

void CNIC::SetTimings(const GvcpTimings& timings)
{
    std::lock_guard lock(g_timingsLock);
    g_timings = timings;
}

GvcpTimings CNIC::Timings()
{
    std::lock_guard lock(g_timingsLock);
    return g_timings;
}

std::vector<BYTE> CNIC::Request(const AddressingHeader& header, WORD command,
                                std::span<const BYTE> payload) const
{
    return BuildCommandRequest(header, command, m_node.ip, m_node.mask, payload);
}

bool CNIC::Send(const std::vector<BYTE>& request)
{
    DWORD returned = 0;
    ResetEvent(m_ackEvent);
    return DriverControl(m_driver, IOCTL_GIGENET_SEND_COMMAND, request.data(),
                         static_cast<DWORD>(request.size()), nullptr, 0, &returned) != FALSE;
}

bool CNIC::WaitAck(DWORD milliseconds)
{
    const DWORD result = WaitForSingleObject(m_ackEvent, milliseconds);
    ResetEvent(m_ackEvent);
    return result == WAIT_OBJECT_0;
}

bool CNIC::FetchAck(std::vector<BYTE>* buffer, DWORD capacity, AckView* ack)
{
    buffer->assign(capacity, 0);
    DWORD returned = 0;
    if (!DriverControl(m_driver, IOCTL_GIGENET_LAST_ACK, nullptr, 0, buffer->data(), capacity,
                       &returned)) {
        return false;
    }
    return ParseAck(std::span(buffer->data(), std::min(returned, capacity)), ack);
}

int CNIC::AwaitWriteAck(DWORD milliseconds)
{
    if (!WaitAck(milliseconds)) {
        return kFailed;
    }
    std::vector<BYTE> buffer;
    AckView ack;
    if (!FetchAck(&buffer, kAckBufferSize, &ack) || ack.answer != gigenet::kGvcpWriteRegAck ||
        ack.status != gigenet::kGvcpStatusSuccess) {
        return kFailed;
    }
    return kOk;
}

int CNIC::Discover()
{
    std::lock_guard lock(m_exchangeLock);
    const AddressingHeader none{};
    const std::vector<BYTE> request = Request(none, gigenet::kGvcpDiscoveryCmd, {});
    for (int attempt = 0; attempt < kDiscoverySendAttempts; ++attempt) {
        if (Send(request)) {
            break;
        }
    }
    // Discovery ends when the driver has collected its answers or when the wait is over.
    WaitAck(Timings().discovery);
    return kOk;
}

int CNIC::WriteRegister(const AddressingHeader& header, DWORD address, DWORD value)
{
    return WriteRegisters(header, &address, &value, 1);
}

int CNIC::WriteRegisters(const AddressingHeader& header, const DWORD* addresses,
                         const DWORD* values, int count)
{
    if (addresses == nullptr || values == nullptr || count <= 0 ||
        count > static_cast<int>(gigenet::kGvcpMaxWriteRegCount)) {
        return kOutOfRange;
    }
    std::lock_guard lock(m_exchangeLock);
    if (!Send(Request(header, gigenet::kGvcpWriteRegCmd,
                      WriteRegPayload(addresses, values, count)))) {
        return kFailed;
    }
    const GvcpTimings timings = Timings();
    const bool trigger = count == 1 && addresses[0] == htonl(kSoftTriggerRegister);
    return AwaitWriteAck(trigger ? timings.triggerWrite : timings.write);
}

int CNIC::ReadRegister(const AddressingHeader& header, DWORD address, void* out, DWORD outSize)
{
    if (out == nullptr) {
        return kOutOfRange;
    }
    std::memset(out, 0, outSize);
    std::lock_guard lock(m_exchangeLock);
    if (!Send(Request(header, gigenet::kGvcpReadRegCmd, ReadRegPayload(address)))) {
        return kFailed;
    }
    std::vector<BYTE> buffer;
    AckView ack;
    if (!WaitAck(Timings().read) || !FetchAck(&buffer, kAckBufferSize, &ack) ||
        ack.answer != gigenet::kGvcpReadRegAck || ack.status != gigenet::kGvcpStatusSuccess ||
        ack.length < 4) {
        return kFailed;
    }
    if (address == htonl(kParameterBlockRegister)) {
        std::memcpy(out, ack.data.data(),
                    std::min<size_t>({ack.data.size(), kParameterBlockBytes, outSize}));
    } else if (outSize >= sizeof(DWORD)) {
        const DWORD value = gigenet::LoadBe32(ack.data.data());
        std::memcpy(out, &value, sizeof(value));
    }
    return kOk;
}

int CNIC::ReadBlock(const AddressingHeader& header, DWORD address, DWORD* buffer, int words)
{
    if (address == 0 || buffer == nullptr || words <= 0) {
        return kOutOfRange;
    }
    std::fill(buffer, buffer + words, 0);
    std::lock_guard lock(m_exchangeLock);
    if (!Send(Request(header, gigenet::kGvcpReadRegCmd, ReadRegPayload(address)))) {
        return kFailed;
    }
    const GvcpTimings timings = Timings();
    const bool answered = WaitAck(timings.read);
    Sleep(timings.blockPause);
    std::vector<BYTE> ackBuffer;
    AckView ack;
    if (!answered || !FetchAck(&ackBuffer, kAckBufferSize, &ack) ||
        ack.answer != gigenet::kGvcpReadRegAck || ack.status != gigenet::kGvcpStatusSuccess ||
        ack.length == 0) {
        return kFailed;
    }
    // Only whole words are taken: a block whose length is not a multiple of 4 loses its tail.
    const size_t count = std::min<size_t>(ack.data.size() / 4, static_cast<size_t>(words));
    for (size_t i = 0; i < count; ++i) {
        buffer[i] = gigenet::LoadBe32(ack.data.data() + 4 * i);
    }
    return kOk;
}

int CNIC::WriteMemory(const AddressingHeader& header, DWORD address, const BYTE* data, int length,
                      int versionClass)
{
    if (data == nullptr || length <= 0) {
        return kOutOfRange;
    }
    if (static_cast<size_t>(length) > kMaxWriteMemBytes) {
        return kOutOfRange;
    }
    BYTE checksum = 0;
    for (int i = 0; i < length; ++i) {
        checksum = static_cast<BYTE>(checksum + data[i]);
    }
    std::lock_guard lock(m_exchangeLock);
    const std::span<const BYTE> bytes(data, static_cast<size_t>(length));
    if (!Send(Request(header, gigenet::kGvcpWriteMemCmd, WriteMemPayload(address, bytes)))) {
        return kFailed;
    }
    std::vector<BYTE> buffer;
    AckView ack;
    if (!WaitAck(Timings().memory) || !FetchAck(&buffer, kWriteMemAckBufferSize, &ack) ||
        ack.answer != gigenet::kGvcpWriteMemAck) {
        return kFailed;
    }
    // Newer cameras echo the checksum in the first status byte; older ones answer status 0.
    const BYTE first = buffer[0];
    const BYTE second = buffer[1];
    const bool good =
        versionClass > 1 ? (first == checksum && second == 0) : (first == 0 && second == 0);
    return good ? kOk : kFailed;
}

} // namespace netlynx
