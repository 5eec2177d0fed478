// Non-blocking IPv4 UDP sockets.
#include "UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gigenet {

UdpSocket::~UdpSocket()
{
    Close();
}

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
    // Room for several frames of stream packets while the receive thread is busy.
    const int bufferSize = 8 * 1024 * 1024;
    setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize));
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

void UdpSocket::Close()
{
    if (m_fd >= 0) {
        close(m_fd);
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
    const ssize_t received = recvfrom(m_fd, buffer.data(), buffer.size(), MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&remote), &length);
    if (received < 0) {
        return -1;
    }
    *fromAddress = remote.sin_addr.s_addr;
    *fromPort = remote.sin_port;
    return static_cast<long>(received);
}

} // namespace gigenet
