// The display throttle and the frame-rate meter of the capture thread.
#include "capture/FrameTiming.h"

namespace pixlynx::capture {

// Measures elapsed time by unsigned subtraction, which stays right when the tick count wraps: from
// 0xFFFFFFF0 to 0x10 is 32 ms. An interval of 33 refuses that frame, 31 lets it through.
bool DisplayThrottle::Due(DWORD now, int intervalMs)
{
    if (static_cast<long long>(now - m_lastDisplay) <= intervalMs) {
        return false;
    }
    m_lastDisplay = now;
    return true;
}

void FrameRateMeter::Start(DWORD now)
{
    m_lastUpdate = now;
    m_frames = 0;
}

void FrameRateMeter::Count(DWORD now, int height, int framesPerTransfer)
{
    ++m_frames;
    const DWORD elapsed = now - m_lastUpdate;
    if (elapsed <= 1000) {
        return;
    }
    // For example, 30 transfers in 1200 ms give 25; at height 4 with 8 frames per transfer the
    // rate becomes 200.
    float rate = static_cast<float>(m_frames * 1000.0 / elapsed);
    if (height <= 4) {
        rate *= static_cast<float>(framesPerTransfer);
    }
    m_rate.store(rate);
    m_frames = 0;
    m_lastUpdate = now;
}

} // namespace pixlynx::capture
