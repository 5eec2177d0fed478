// Non-blocking IPv4 UDP sockets.
#include "UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace gigenet {

// Owns one descriptor for an IPv4 UDP socket, either made by Open or taken over by Adopt, and
// closes it on destruction. Both ways lead to the same state: non-blocking, close-on-exec and with
// a large receive buffer. Addresses and ports pass through in network order without conversion.
// The receive calls return at once when nothing is queued, so a caller has to wait for readiness
// by other means, such as polling Fd.
UdpSocket::~UdpSocket()
{
    Close();
}

namespace {

// Room for several frames of stream packets while the receive thread is busy.
constexpr int kDefaultReceiveBuffer = 8 * 1024 * 1024;

} // namespace

bool UdpSocket::Open(uint32_t address, uint16_t port, bool broadcast)
{
    Close();
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        return false;
    }
    const int on = 1;
    if (broadcast) {
        setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    }
    // Done before bind, so the room is there when the first datagram can arrive.
    SetReceiveBuffer(kDefaultReceiveBuffer);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address;
    local.sin_port = port;
    if (bind(m_fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        Close();
        return false;
    }
    return true;
}

bool UdpSocket::Adopt(int fd, uint32_t address, bool broadcast)
{
    int type = 0;
    int domain = 0;
    socklen_t length = sizeof(type);
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_DGRAM) {
        return false;
    }
    // getsockopt writes the length back, so it is set again before each query.
    length = sizeof(domain);
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_INET) {
        return false;
    }
    sockaddr_in local{};
    length = sizeof(local);
    // A port of 0 means the socket was never bound. The address must match exactly, so a socket
    // bound to the wildcard address is refused when a specific one is expected.
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 ||
        length != sizeof(local) || local.sin_family != AF_INET ||
        local.sin_addr.s_addr != address || local.sin_port == 0) {
        return false;
    }
    // The other status flags are kept by OR-ing. Without O_NONBLOCK, Receive would block instead
    // of returning -1.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
        fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        return false;
    }
    // The socket held so far is given up only after every check has passed, so a refused fd leaves
    // this object with its old one.
    Close();
    m_fd = fd;
    const int on = 1;
    if (broadcast) {
        setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    }
    SetReceiveBuffer(kDefaultReceiveBuffer);
    return true;
}

void UdpSocket::SetReceiveBuffer(int bytes)
{
    int current = 0;
    socklen_t length = sizeof(current);
    // The system reports twice what was asked; a smaller buffer is only ever raised.
    if (getsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &current, &length) == 0 && current / 2 >= bytes) {
        return;
    }
    // SO_RCVBUFFORCE can exceed the system-wide limit but needs CAP_NET_ADMIN; without it the
    // plain option is used, which the kernel caps at that limit. A reported 425984 counts as
    // 212992, below the 8 MiB default, so the buffer is raised.
    if (setsockopt(m_fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof(bytes)) != 0) {
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    }
}

void UdpSocket::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
        // Makes a second call harmless, which Open, Adopt and the destructor rely on.
        m_fd = -1;
    }
}

bool UdpSocket::SendTo(uint32_t address, uint16_t port, std::span<const uint8_t> data) const
{
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = address;
    remote.sin_port = port;
    const ssize_t sent = sendto(m_fd, data.data(), data.size(), 0,
                                reinterpret_cast<const sockaddr*>(&remote), sizeof(remote));
    return sent == static_cast<ssize_t>(data.size());
}

long UdpSocket::Receive(std::span<uint8_t> buffer, uint32_t* fromAddress, uint16_t* fromPort) const
{
    sockaddr_in remote{};
    socklen_t length = sizeof(remote);
    // MSG_TRUNC makes the call return the datagram's real length: 1000 bytes into a 600-byte
    // buffer return 1000 with only 600 stored. Callers must compare the result with their buffer
    // size before reading.
    const ssize_t received = recvfrom(m_fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&remote), &length);
    if (received < 0) {
        return -1;
    }
    *fromAddress = remote.sin_addr.s_addr;
    *fromPort = remote.sin_port;
    return static_cast<long>(received);
}

int UdpSocket::ReceiveBatch(uint8_t* slots, size_t slotSize, int count, uint32_t* sizes,
                            uint32_t* from) const
{
    constexpr int kMaxBatch = 64;
    // The arrays below have a fixed size on the stack, so a larger request is cut to 64 and the
    // caller learns the number from the result.
    count = std::min(count, kMaxBatch);
    mmsghdr messages[kMaxBatch];
    iovec parts[kMaxBatch];
    sockaddr_in remotes[kMaxBatch];
    for (int i = 0; i < count; ++i) {
        parts[i] = iovec{slots + static_cast<size_t>(i) * slotSize, slotSize};
        messages[i] = mmsghdr{};
        messages[i].msg_hdr.msg_iov = &parts[i];
        messages[i].msg_hdr.msg_iovlen = 1;
        messages[i].msg_hdr.msg_name = &remotes[i];
        messages[i].msg_hdr.msg_namelen = sizeof(remotes[i]);
    }
    const int received =
        recvmmsg(m_fd, messages, static_cast<unsigned>(count), MSG_DONTWAIT, nullptr);
    // An error and an empty queue look the same to the caller: both give 0.
    if (received <= 0) {
        return 0;
    }
    // Only the first received entries of sizes and from are written. For 1500-byte slots, a
    // truncated datagram is reported as 1501.
    for (int i = 0; i < received; ++i) {
        // A datagram longer than its slot is marked truncated; its size then exceeds the slot.
        sizes[i] = (messages[i].msg_hdr.msg_flags & MSG_TRUNC) != 0
                       ? static_cast<uint32_t>(slotSize + 1)
                       : messages[i].msg_len;
        from[i] = remotes[i].sin_addr.s_addr;
    }
    return received;
}

} // namespace gigenet
