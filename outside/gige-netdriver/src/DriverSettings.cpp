// Reading the driver's settings from the environment.
#include "DriverSettings.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace gigenet {

namespace {

// Turns environment variables into a DriverSettings value. Lists are split at commas, with blanks
// trimmed and empty items dropped; numbers replace the struct's defaults when they parse. Bad
// input is ignored without an error, so opening a device does not fail over a mistyped setting.
std::vector<std::string> SplitList(const char* text)
{
    std::vector<std::string> items;
    if (text == nullptr) {
        return items;
    }
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty()) {
            items.push_back(item);
        }
    }
    return items;
}

uint32_t ReadNumber(const char* name, uint32_t fallback)
{
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // The whole text must be a number up to 600000. "12ms" stops at the m and falls back; "-1"
    // wraps to a huge value and falls back too, while "0" is accepted.
    return (*end == '\0' && value <= 600000) ? static_cast<uint32_t>(value) : fallback;
}

} // namespace

bool DriverSettings::AdapterAllowed(const std::string& name) const
{
    // The comparison is exact, case included.
    return adapters.empty() || std::find(adapters.begin(), adapters.end(), name) != adapters.end();
}

DriverSettings ReadDriverSettings()
{
    DriverSettings settings;
    settings.adapters = SplitList(std::getenv("QMGE_ADAPTERS"));
    for (const std::string& text : SplitList(std::getenv("QMGE_CAMERAS"))) {
        in_addr address{};
        if (inet_pton(AF_INET, text.c_str(), &address) == 1) {
            // Already in network order, as cameras expects; texts that are not IPv4 addresses are
            // skipped.
            settings.cameras.push_back(address.s_addr);
        }
    }
    settings.retryMs = ReadNumber("QMGE_GVCP_RETRY_MS", settings.retryMs);
    settings.retries = ReadNumber("QMGE_GVCP_RETRIES", settings.retries);
    settings.discoveryWindowMs = ReadNumber("QMGE_DISCOVERY_WINDOW_MS", settings.discoveryWindowMs);
    settings.frameTimeoutMs = ReadNumber("QMGE_GVSP_FRAME_TIMEOUT_MS", settings.frameTimeoutMs);
    settings.readWaitMs =
        std::min<uint32_t>(ReadNumber("QMGE_READ_WAIT_MS", settings.readWaitMs), 1000);
    return settings;
}

} // namespace gigenet
