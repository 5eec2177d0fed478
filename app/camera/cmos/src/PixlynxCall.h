// Calling Pixlynx through its bound entry points (BackendCall.h).
#pragma once

#include "BackendCall.h"
#include "PixlynxApi.h"

namespace cmos {

inline constexpr int kMissingEntry = camera::kMissingEntry;

template <typename Entry, typename... Args>
int CallPixlynx(Entry* entry, Args... args)
{
    return camera::CallBackend(entry, args...);
}

} // namespace cmos
