// FocusRing: the focus scan's ring of frame buffers and its state.
#include "device/FocusRing.h"

#include <algorithm>
#include <cstring>

namespace pixlynx::device {

// Keeps the frames of one focus scan in a ring that one thread fills and another drains. Arm sizes
// and resets it, Store adds tagged frames until the scan ends, and TakeNext blocks until it can
// hand out the next frame or report the end. CopyEntry reads a stored frame by number without
// consuming it. All state is guarded by m_lock, and m_changed wakes the waiting reader.
bool FocusRing::Saving() const
{
    std::lock_guard lock(m_lock);
    return m_saving;
}

bool FocusRing::Armed() const
{
    std::lock_guard lock(m_lock);
    return m_armed;
}

int FocusRing::RingSize() const
{
    std::lock_guard lock(m_lock);
    return m_ringSize;
}

int FocusRing::StoredCount() const
{
    std::lock_guard lock(m_lock);
    return m_stored;
}

size_t FocusRing::EntryBytes() const
{
    std::lock_guard lock(m_lock);
    return m_entries.empty() ? 0 : m_entryBytes;
}

bool FocusRing::Arm(int ringSize, size_t frameBytes, bool save)
{
    std::lock_guard lock(m_lock);
    const size_t length = static_cast<size_t>(std::max(ringSize, 0));
    // A scan of the same dimensions reuses its buffers. Otherwise the old ones are freed before
    // the new are allocated, so the two sets never exist together.
    if (m_entries.size() != length || m_entryBytes != frameBytes) {
        FreeLocked();
        std::vector<DeviceBuffer> entries(length);
        for (DeviceBuffer& entry : entries) {
            // On failure the local vector releases what it already got, and the ring is left empty
            // and disarmed.
            if (!entry.Allocate(frameBytes)) {
                m_ringSize = 0;
                m_stored = 0;
                m_armed = false;
                return false;
            }
        }
        m_entries = std::move(entries);
        m_frames.assign(length, Frame{});
        m_entryBytes = frameBytes;
    }
    m_ringSize = ringSize;
    m_read = m_write = m_filled = 0;
    m_stored = 0;
    m_armed = true;
    m_saving = save;
    return true;
}

// Keeps the buffers for a later Arm; with a ring size of 0, CopyEntry refuses every number.
void FocusRing::SetIdle()
{
    std::lock_guard lock(m_lock);
    m_ringSize = 0;
    m_armed = false;
}

FocusRing::Stored FocusRing::Store(const BYTE* raw, const Frame& frame, bool tagged,
                                   int* storedCount)
{
    std::lock_guard lock(m_lock);
    *storedCount = m_stored;
    if (!m_armed) {
        return Stored::Ignored;
    }
    // With a ring of 3, untagged frames before the sweep are ignored, three tagged ones are taken,
    // and the next frame of either kind ends the scan. An untagged frame after the first stored
    // one ends it early.
    if (tagged && m_stored < m_ringSize) {
        if (raw == nullptr || frame.bytes == 0 || frame.bytes > m_entryBytes ||
            m_filled == m_entries.size()) {
            return Stored::Ignored;
        }
        std::memcpy(m_entries[m_write].Data(), raw, frame.bytes);
        m_frames[m_write] = frame;
        // At most m_ringSize frames are taken per scan, so no slot is written twice and the slot
        // index equals the frame's number, which CopyEntry relies on.
        m_write = (m_write + 1) % m_entries.size();
        ++m_filled;
        *storedCount = ++m_stored;
        m_changed.notify_all();
        return Stored::Taken;
    }
    if (!tagged && m_stored == 0) {
        return Stored::Ignored;
    }
    // Disarming makes later calls return Ignored, so Ended is reported once per scan.
    m_armed = false;
    m_changed.notify_all();
    return Stored::Ended;
}

FocusRing::Next FocusRing::TakeNext(BYTE* raw, Frame* frame)
{
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [&] { return !m_saving || m_filled > 0 || !m_armed; });
    // Tested before the fill count: a stop drops the frames still waiting, while a scan that
    // merely ended is drained first.
    if (!m_saving) {
        return Next::Stopped;
    }
    if (m_filled == 0) {
        // Nothing is left and the ring is disarmed, so clearing the flag lets Saving() report that
        // the saver is done.
        m_saving = false;
        return Next::Finished;
    }
    *frame = m_frames[m_read];
    std::memcpy(raw, m_entries[m_read].Data(), frame->bytes);
    m_read = (m_read + 1) % m_entries.size();
    --m_filled;
    return Next::Frame;
}

// Returns the earlier state, which tells the caller whether saving was still on or had already
// been stopped.
bool FocusRing::StopSaving()
{
    std::lock_guard lock(m_lock);
    const bool saving = m_saving;
    m_saving = false;
    m_changed.notify_all();
    return saving;
}

// Must come before joining the saving thread, which could otherwise wait in TakeNext for ever.
// Once woken, it sees m_saving false and leaves without touching the freed buffers.
void FocusRing::Shutdown()
{
    std::lock_guard lock(m_lock);
    m_armed = false;
    m_saving = false;
    m_ringSize = 0;
    m_stored = 0;
    FreeLocked();
    m_changed.notify_all();
}

int FocusRing::CopyEntry(int number, bool haveBuffer, BYTE* out, size_t outBytes,
                         Frame* frame) const
{
    std::lock_guard lock(m_lock);
    if (number < 0 || number >= m_ringSize) {
        return -1;
    }
    // In a ring of 10 with 4 frames stored, number 4 gives -2 (not stored yet) and number 10 gives
    // -1 (outside the ring).
    if (number >= m_stored) {
        return -2;
    }
    if (!haveBuffer) {
        return -3;
    }
    if (m_entries.empty() || static_cast<size_t>(number) >= m_entries.size()) {
        return -4;
    }
    // Copies the whole slot, up to the size of out; frame->bytes tells how much of it is the
    // image.
    std::memcpy(out, m_entries[number].Data(), std::min(outBytes, m_entryBytes));
    *frame = m_frames[number];
    return 0;
}

// The caller must already hold m_lock.
void FocusRing::FreeLocked()
{
    m_entries.clear();
    m_frames.clear();
    m_entryBytes = 0;
    m_read = m_write = m_filled = 0;
}

} // namespace pixlynx::device
