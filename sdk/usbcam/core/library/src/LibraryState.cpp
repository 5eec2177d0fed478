// Library-wide state beside the camera table.
#include "LibraryState.h"

#include <algorithm>

namespace pixlynx::library {

bool LibraryState::CameraNameAt(int index, CameraName* name) const
{
    // Indexes start at 1, so index 8 reads element 7, and 0 or 9 is refused with *name untouched.
    if (index < 1 || index > PIXLYNX_MAX_CAMERAS) {
        return false;
    }
    std::lock_guard lock(m_lock);
    *name = m_names[index - 1];
    return true;
}

void LibraryState::SetCameraName(int index, const std::wstring& name)
{
    if (index < 1 || index > PIXLYNX_MAX_CAMERAS) {
        return;
    }
    std::lock_guard lock(m_lock);
    CameraName& entry = m_names[index - 1];
    // Clears what a longer earlier name would leave behind the new one.
    entry.fill(L'\0');
    // Copies at most one character less than the entry holds, so the last one stays zero and a
    // long name is cut.
    std::copy_n(name.begin(), std::min(name.size(), entry.size() - 1), entry.begin());
}

int LibraryState::InterfaceCount() const
{
    std::lock_guard lock(m_lock);
    return m_interfaceCount;
}

void LibraryState::SetInterfaceCount(int count)
{
    std::lock_guard lock(m_lock);
    m_interfaceCount = count;
}

LibraryState& Library()
{
    // Built on the first call, which the language makes safe between threads.
    static LibraryState state;
    return state;
}

} // namespace pixlynx::library
