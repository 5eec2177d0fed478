// The player's clocks.
#include "PlayerClock.h"

namespace reelkit {

namespace {

// Keeps one pair of clock functions for the process, made on first use; a reading asks the
// installed function or, where that is empty, the system, so installing a default PlayerClock
// brings the system's clocks back.
PlayerClock& Installed()
{
    static PlayerClock s_clock;
    return s_clock;
}

} // namespace

void SetPlayerClock(PlayerClock clock)
{
    Installed() = std::move(clock);
}

uint64_t NowMilliseconds()
{
    return Installed().milliseconds ? Installed().milliseconds() : GetTickCount64();
}

SYSTEMTIME LocalTimeNow()
{
    if (Installed().localTime)
        return Installed().localTime();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

} // namespace reelkit
