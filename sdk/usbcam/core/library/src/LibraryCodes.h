// The return codes of the exports.
#pragma once

#include "device/CBaseDevice.h"

namespace pixlynx::library {

inline constexpr int kOk = pixlynx::device::kOk;
inline constexpr int kBadHandle = pixlynx::device::kBadHandle;
inline constexpr int kNoCamera = pixlynx::device::kNoCamera;
inline constexpr int kNotSupported = pixlynx::device::kNotSupported;
inline constexpr int kNoMemory = pixlynx::device::kNoMemory;
inline constexpr int kBadArgument = pixlynx::device::kBadArgument;
// 19 also answers a full camera table.
inline constexpr int kTableFull = kNoMemory;

} // namespace pixlynx::library
