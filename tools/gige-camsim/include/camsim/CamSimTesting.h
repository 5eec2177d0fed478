// Helpers for tests that run simulated cameras on the loopback interface.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

namespace camsim {

// A loopback address of this process's own (network order), so that test programs running at
// the same time never share a camera address: 127.x.y.n with x.y taken from the process id.
inline uint32_t UniqueLoopbackAddress(uint32_t n)
{
    const uint32_t pid = static_cast<uint32_t>(getpid());
    const uint32_t x = 16 + (pid / 250) % 200;
    const uint32_t y = pid % 250 + 1;
    return htonl((127u << 24) | (x << 16) | (y << 8) | (n & 0xFF));
}

// A UDP socket bound to address (network order) and a free port, or -1.
inline int BoundUdpSocket(uint32_t address)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = address;
    if (fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

inline std::string AddressText(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    return text;
}

// Polls predicate every millisecond until it holds or the deadline passes; its last answer.
template <class Predicate>
bool WaitUntil(Predicate predicate, std::chrono::milliseconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= end) {
            return predicate();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace camsim
