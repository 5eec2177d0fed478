// Library-wide state beside the camera table: the camera-name table of the last enumeration
// and the interface count of the last camera open. Thread-safe.
#pragma once

#include "pixlynx/Pixlynx.h"

#include <array>
#include <mutex>
#include <string>

namespace pixlynx::library {

using CameraName = std::array<WCHAR, PIXLYNX_NAME_CHARS>;

class LibraryState {
public:
    // Entry 1 to 8; false for any other index.
    bool CameraNameAt(int index, CameraName* name) const;
    void SetCameraName(int index, const std::wstring& name);
    int InterfaceCount() const;
    void SetInterfaceCount(int count);

private:
    mutable std::mutex m_lock;
    std::array<CameraName, PIXLYNX_MAX_CAMERAS> m_names{};
    int m_interfaceCount = 0;
};

LibraryState& Library();

} // namespace pixlynx::library
