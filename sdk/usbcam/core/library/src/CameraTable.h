// The process-wide table of open cameras: at most eight device objects, packed from entry 0,
// each found by its handle key.
//
// Thread-safe: one table lock guards the entries, the count and the reservations, so the
// exports and the library's message thread can walk and change the table at the same time. It
// is held only for the table operations themselves, never around a device operation, and it
// is not the library-wide frame lock: that lock (FrameLock) serialises the frames of all
// cameras, exists exactly while the table holds a camera, and is handed to every device that
// enters the table.
//
// Entries are shared: a caller that found a device keeps it alive for its call even when
// another thread takes it out of the table meanwhile.
#pragma once

#include "device/CBaseDevice.h"

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace pixlynx::library {

class CameraTable {
public:
    static constexpr int kCapacity = 8;

    struct Found {
        std::shared_ptr<CBaseDevice> device;
        int position = 0; // 0-based place in the table
    };

    // Reserves a place for a camera about to be opened; false when every place is used or
    // reserved. Each reservation ends with Insert or CancelReservation.
    bool Reserve();
    void CancelReservation();
    // Puts an opened device into the reserved place under a fresh handle key, which it also
    // stores in the device, and returns the key. nullptr (reservation cancelled, device not
    // taken) when no key is left.
    HANDLE Insert(std::shared_ptr<CBaseDevice> device);
    // Takes the camera with this key out: the last entry moves into its place. nullptr when no
    // camera has the key.
    std::shared_ptr<CBaseDevice> Remove(HANDLE key);
    // The camera with this key and its place, or an empty device.
    Found Find(HANDLE key);

    int Count() const;
    // The open cameras in table order, for walks that must not hold the table lock.
    std::vector<std::shared_ptr<CBaseDevice>> Devices() const;
    // The library-wide frame lock; empty while the table is empty.
    std::shared_ptr<std::recursive_mutex> FrameLock() const;

    // Closing a camera and the hot-plug and power handling, one at a time: QM_Uninitialize
    // holds this lock while it takes a camera out and closes it, and the library's message
    // thread while it works on the cameras it found in the table. Never held around a host
    // callback.
    std::unique_lock<std::mutex> LockChanges() { return std::unique_lock(m_changeLock); }

private:
    mutable std::mutex m_lock;
    std::array<std::shared_ptr<CBaseDevice>, kCapacity> m_entries;
    int m_count = 0;
    int m_reserved = 0;
    std::shared_ptr<std::recursive_mutex> m_frameLock;
    std::mutex m_changeLock;
};

// The library's one table. Device objects of cameras a host leaves open are destroyed with it
// when the library unloads.
CameraTable& Cameras();

} // namespace pixlynx::library
