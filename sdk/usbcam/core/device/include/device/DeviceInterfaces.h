// The present camera interfaces of the Pixusb interface class, as SetupAPI lists them: the
// device objects open cameras through them, and the library discovers and re-finds cameras
// (hot-plug) with the same list.
#pragma once

#include "win32/types.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pixlynx::device {

// One present interface, at its 1-based position in the list.
struct CameraInterface {
    std::wstring path;
    std::wstring instanceId; // empty when it could not be read
    // The device's friendly name, else its description, UTF-16 and zero-terminated within the
    // 512 bytes; all zero when neither can be read.
    std::array<BYTE, 512> name{};
};

// The interfaces in enumeration order; nullopt when the device list cannot be read.
std::optional<std::vector<CameraInterface>> ListCameraInterfaces();

// Whether two device instance ids are the same, compared without regard to case.
bool SameInstanceId(const std::wstring& a, const std::wstring& b);

// Opens a camera interface for reading and writing, no sharing, existing only, overlapped.
// INVALID_HANDLE_VALUE when it cannot be opened.
HANDLE OpenCameraInterface(const std::wstring& path);

} // namespace pixlynx::device
