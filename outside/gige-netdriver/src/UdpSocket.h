// A non-blocking IPv4 UDP socket bound to one local address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace gigenet {

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Binds to address:port (both network order; port 0 picks a free one). false with errno
    // kept when the socket cannot be made or bound.
    bool Open(uint32_t address, uint16_t port, bool broadcast);
    // Takes over fd, an IPv4 UDP socket bound to address (network order); false, with fd left
    // to the caller, when it is not one.
    bool Adopt(int fd, uint32_t address, bool broadcast);
    // Asks for a receive buffer of at least bytes (the system may allow less).
    void SetReceiveBuffer(int bytes);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    int Fd() const { return m_fd; }

    bool SendTo(uint32_t address, uint16_t port, std::span<const uint8_t> data) const;
    // One datagram; its size (0 for an empty one), or -1 when none is waiting. A datagram
    // longer than buffer is reported with its full size and cut.
    long Receive(std::span<uint8_t> buffer, uint32_t* fromAddress, uint16_t* fromPort) const;

    // Up to count datagrams in one call into slots of slotSize bytes each: sizes[i] and
    // from[i] (network order) for each; the number received, 0 when none is waiting.
    int ReceiveBatch(uint8_t* slots, size_t slotSize, int count, uint32_t* sizes,
                     uint32_t* from) const;

private:
    int m_fd = -1;
};

} // namespace gigenet
