// The player's clocks: a monotonic one in milliseconds for the playback and the local time for
// the names of captured frames. Tests install their own.
#pragma once

#include "win32/time.h"

#include <cstdint>
#include <functional>

namespace reelkit {

struct PlayerClock {
    std::function<uint64_t()> milliseconds;
    std::function<SYSTEMTIME()> localTime;
};

// An empty field keeps the system's clock for it.
void SetPlayerClock(PlayerClock clock);
uint64_t NowMilliseconds();
SYSTEMTIME LocalTimeNow();

} // namespace reelkit
