// The camera table and its handle lookup.
#include "CameraTable.h"

#include "HandleKeys.h"

namespace pixlynx::library {

// Admits a camera in two steps: Reserve claims a place by count, then Insert fills it or
// CancelReservation gives it up. With 5 cameras open and 3 places reserved, 5 + 3 reaches the
// capacity of 8 and the next claim is refused. Lookups and removals walk entries 0 to m_count - 1
// under the same lock, so those entries must stay packed.
bool CameraTable::Reserve()
{
    std::lock_guard lock(m_lock);
    if (m_count + m_reserved >= kCapacity) {
        return false;
    }
    ++m_reserved;
    return true;
}

void CameraTable::CancelReservation()
{
    std::lock_guard lock(m_lock);
    if (m_reserved > 0) {
        --m_reserved;
    }
}

HANDLE CameraTable::Insert(std::shared_ptr<CBaseDevice> device)
{
    HANDLE key = NextHandleKey();
    std::lock_guard lock(m_lock);
    // Used up before the key is tested, so the reservation ends whether or not the device gets in.
    if (m_reserved > 0) {
        --m_reserved;
    }
    if (key == nullptr || m_count >= kCapacity) {
        return nullptr;
    }
    if (m_count == 0) {
        m_frameLock = std::make_shared<std::recursive_mutex>();
    }
    device->SetHandleKey(key);
    device->SetFrameLock(m_frameLock);
    m_entries[m_count++] = std::move(device);
    return key;
}

std::shared_ptr<CBaseDevice> CameraTable::Remove(HANDLE key)
{
    std::lock_guard lock(m_lock);
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i] && m_entries[i]->GetHandleKey() == key) {
            std::shared_ptr<CBaseDevice> device = std::move(m_entries[i]);
            --m_count;
            // Taking entry 1 out of 4 leaves m_count at 3, so entry 3 moves to place 1. A position
            // returned by an earlier Find can therefore be out of date.
            if (i != m_count) {
                m_entries[i] = std::move(m_entries[m_count]);
            }
            m_entries[m_count].reset();
            if (m_count == 0) {
                m_frameLock.reset();
            }
            return device;
        }
    }
    return nullptr;
}

CameraTable::Found CameraTable::Find(HANDLE key)
{
    std::lock_guard lock(m_lock);
    if (key == nullptr) {
        return {};
    }
    for (int i = 0; i < m_count; ++i) {
        if (m_entries[i] && m_entries[i]->GetHandleKey() == key) {
            return {m_entries[i], i};
        }
    }
    return {};
}

int CameraTable::Count() const
{
    std::lock_guard lock(m_lock);
    return m_count;
}

std::vector<std::shared_ptr<CBaseDevice>> CameraTable::Devices() const
{
    std::lock_guard lock(m_lock);
    return {m_entries.begin(), m_entries.begin() + m_count};
}

std::shared_ptr<std::recursive_mutex> CameraTable::FrameLock() const
{
    std::lock_guard lock(m_lock);
    return m_frameLock;
}

CameraTable& Cameras()
{
    static CameraTable table;
    return table;
}

} // namespace pixlynx::library
