// The driver's settings, read from the environment when a handle is opened.
//
//   QMGE_ADAPTERS              adapters the driver may bind, by name ("lo", "eth0"), separated
//                              by commas; unset or empty: every adapter
//   QMGE_CAMERAS               IPv4 addresses of cameras that discovery also asks by unicast,
//                              separated by commas; on a loopback adapter discovery asks only
//                              these (127.0.0.1 when none is given), since no broadcast exists
//                              there
//   QMGE_GVCP_RETRY_MS         time before a command without answer is sent again (150)
//   QMGE_GVCP_RETRIES          how often it is sent again (3)
//   QMGE_DISCOVERY_WINDOW_MS   how long discovery answers are collected before the
//                              acknowledge event is signalled (40)
//   QMGE_GVSP_FRAME_TIMEOUT_MS how long an unfinished frame waits for its packets (1000)
//   QMGE_READ_WAIT_MS          how long ReadFile waits for a whole frame before it returns
//                              with none (20, at most 1000)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gigenet {

struct DriverSettings {
    std::vector<std::string> adapters; // empty: every adapter
    std::vector<uint32_t> cameras;     // network order
    uint32_t retryMs = 150;
    uint32_t retries = 3;
    uint32_t discoveryWindowMs = 40;
    uint32_t frameTimeoutMs = 1000;
    uint32_t readWaitMs = 20;

    bool AdapterAllowed(const std::string& name) const;
};

DriverSettings ReadDriverSettings();

} // namespace gigenet
