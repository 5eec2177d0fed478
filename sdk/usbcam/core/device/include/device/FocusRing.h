// FocusRing: the ring of frame buffers a focus scan collects its tagged raw frames in, with the
// scan's state: its size, the frames stored, whether it collects (armed) and whether its saver
// runs.
//
// The ring counts its filled entries, so that a full ring and an empty one are told apart: a
// frame goes only into a free entry, and the saver takes every stored frame, whether it runs
// behind the collecting or starts after it. Entries keep their frames after the saver took them
// (the host may still fetch any stored frame by its number, in allocation order).
//
// Thread-safe: one lock (the ring lock) guards the entries, the positions, the counts and the
// flags; it is held for the copies and the moves of the positions only, never across a host
// callback. The storing runs on the capture thread, the saver on its own thread, the host's
// calls on the host's thread.
#pragma once

#include "device/DeviceBuffer.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace pixlynx::device {

class FocusRing {
public:
    // The size of one stored frame, as the storing gave it.
    struct Frame {
        int width = 0;
        int height = 0;
        size_t bytes = 0;
    };
    enum class Stored {
        Ignored, // not collecting, not a frame of the scan, or a frame that does not fit
        Taken,   // stored into the next entry
        Ended,   // the scan ended with this frame (untagged after the sweep, or ring full)
    };
    enum class Next {
        Frame,    // a stored frame was copied out
        Finished, // every stored frame is taken and the collecting has ended
        Stopped,  // the saver was told to stop
    };

    // Whether the saver runs or frames are being collected: a new scan is refused meanwhile.
    bool Saving() const;
    bool Armed() const;
    int RingSize() const;
    int StoredCount() const;
    // The size of one entry (0 without a ring).
    size_t EntryBytes() const;

    // A scan of ringSize frames (1 to 65535): the ring is rebuilt with zero-filled entries of
    // frameBytes when its length or entry size differs; positions go to the first entry,
    // nothing is stored and collecting starts; saving is set when save is. false when an entry
    // cannot be allocated: the ring is then freed whole and nothing is armed.
    bool Arm(int ringSize, size_t frameBytes, bool save);
    // Any other scan mode: ring size 0, not collecting (the entries stay).
    void SetIdle();

    // The frame storing: a tagged frame while fewer than the ring size are stored is copied into
    // the next entry; an untagged frame before the first stored one is ignored; any other frame
    // ends the collecting. *storedCount receives the frames stored so far.
    Stored Store(const BYTE* raw, const Frame& frame, bool tagged, int* storedCount);

    // The saver: waits until a stored frame is there (copied into raw, its size into frame and
    // taken), the collecting has ended with every frame taken (the saving flag is cleared) or
    // the saver is stopped. raw must hold EntryBytes().
    Next TakeNext(BYTE* raw, Frame* frame);
    // The saver ends without taking more frames; false when it had been stopped already.
    bool StopSaving();
    // Ends the collecting and the saving and frees the ring (closing the camera); a waiting
    // saver returns Stopped.
    void Shutdown();

    // Copies entry number (in allocation order) into out (of outBytes); the checks in order:
    // -1 number outside the ring size, -2 number not below the stored count, -3 no buffer,
    // -4 no ring; 0 when copied, with the frame's size in frame.
    int CopyEntry(int number, bool haveBuffer, BYTE* out, size_t outBytes, Frame* frame) const;

private:
    void FreeLocked();

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<DeviceBuffer> m_entries;
    std::vector<Frame> m_frames;
    size_t m_entryBytes = 0;
    size_t m_read = 0;
    size_t m_write = 0;
    size_t m_filled = 0;
    int m_ringSize = 0;
    int m_stored = 0;
    bool m_armed = false;
    bool m_saving = false;
};

} // namespace pixlynx::device
