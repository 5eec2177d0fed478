// The capture thread's clocks: the display throttle and the frame-rate meter. Both run on the
// tick count (GetTickCount, the process clock that tests replace), in milliseconds.
//
// Bound to the capture thread, except FrameRateMeter::Rate, which any thread may read.
#pragma once

#include "win32/types.h"

#include <atomic>

namespace pixlynx::capture {

// Lets a frame be drawn when more than the display interval has passed since the last draw.
class DisplayThrottle {
public:
    void Start(DWORD now) { m_lastDisplay = now; }
    // True (and now becomes the last display) when more than intervalMs passed since the last.
    bool Due(DWORD now, int intervalMs);

private:
    DWORD m_lastDisplay = 0;
};

// Frames counted between updates at least a second apart: rate = frames x 1000 / elapsed
// milliseconds, multiplied by the frames per transfer when the frame height is 4 or less.
class FrameRateMeter {
public:
    void Start(DWORD now);
    // Counts one transfer and updates the rate when more than 1000 ms passed.
    void Count(DWORD now, int height, int framesPerTransfer);
    float Rate() const { return m_rate.load(); }
    void Reset() { m_rate.store(0.0f); }

private:
    DWORD m_lastUpdate = 0;
    int m_frames = 0;
    std::atomic<float> m_rate{0.0f};
};

} // namespace pixlynx::capture
