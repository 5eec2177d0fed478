// Calling a camera backend through its bound entry points: an entry that is null (the library
// is not loaded or lacks the name) is not called and answers kMissingEntry, which reads as a
// failed call (the backends answer 0 for success).
#pragma once

namespace camera {

inline constexpr int kMissingEntry = -1;

template <typename Entry, typename... Args>
int CallBackend(Entry* entry, Args... args)
{
    return entry != nullptr ? entry(args...) : kMissingEntry;
}

} // namespace camera

namespace camera {

// A backend getter of one int; nDefault when the entry is missing or the call fails.
template <typename Entry, typename Handle>
int ReadBackendInt(Entry* entry, Handle handle, int nDefault)
{
    int nValue = nDefault;
    if (entry == nullptr || entry(handle, &nValue) != 0)
        return nDefault;
    return nValue;
}

} // namespace camera
