// The adapters the network driver may bind: the system's adapters with an IPv4 address, in the
// system's order, limited by the driver's settings (QMGE_ADAPTERS, see the README). The
// adapter server binds its channels by the same rules.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gigenet {

struct AdapterInfo {
    std::string name;
    std::string description;
    uint32_t ip = 0;   // network order
    uint32_t mask = 0; // network order
    std::array<uint8_t, 6> mac{};
    bool loopback = false;
    uint32_t packetSize = 1500;
};

// Under the settings of the environment now.
std::vector<AdapterInfo> AllowedAdapters();

} // namespace gigenet
