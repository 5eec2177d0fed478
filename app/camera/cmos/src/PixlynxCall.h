// Calling Pixlynx through its bound entry points: an entry that is null is not called and
// answers kMissingEntry, which reads as a failed call (Pixlynx answers 0 for success).
#pragma once

#include "PixlynxApi.h"

namespace cmos {

inline constexpr int kMissingEntry = -1;

template <typename Entry, typename... Args>
int CallPixlynx(Entry* entry, Args... args)
{
    return entry != nullptr ? entry(args...) : kMissingEntry;
}

} // namespace cmos
