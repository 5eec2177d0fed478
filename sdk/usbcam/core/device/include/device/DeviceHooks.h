// Process-wide seams of the device objects: the sleep behind their fixed waits (the EEPROM and
// settings waits of 1100 to 1500 ms), and the allocation of their frame buffers, both
// replaceable by tests so that waits cost nothing and allocation failures can be provoked.
#pragma once

#include "win32/types.h"

#include <cstddef>
#include <functional>

namespace pixlynx::device {

using SleepFunction = std::function<void(DWORD milliseconds)>;
// Answers true when an allocation of this many bytes is to fail.
using AllocationFailure = std::function<bool(size_t bytes)>;

// Installs the sleep the device objects use; an empty function restores Sleep. Thread-safe.
void SetSleepForTesting(SleepFunction sleep);
// Sleeps through the installed function. Thread-safe.
void DeviceSleep(DWORD milliseconds);

// Installs the allocation-failure rule; an empty function lets every allocation through.
// Thread-safe.
void SetAllocationFailureForTesting(AllocationFailure failure);
// Whether an allocation of this size is to fail under the installed rule.
bool AllocationShouldFail(size_t bytes);

} // namespace pixlynx::device
