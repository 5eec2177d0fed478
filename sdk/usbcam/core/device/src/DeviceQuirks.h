// The behaviours of the base device object that depend on its device type, as named flags over
// one table (the exposure conversion follows the protocol's line timing, LineTimingOf).
#pragma once

#include <cstdint>

namespace pixlynx::device {

enum class Quirk : uint32_t {
    // The capture record reports the global gain split: its low 7 bits in gain byte 1, its bit
    // 7 in gain byte 2.
    SplitGainByte = 1u << 0,
    // The frame ring and the buffers are sized for the full sensor height, whatever the window.
    RingAtSensorHeight = 1u << 1,
    // The first frame after a change of the output size is skipped.
    SkipFrameOnResize = 1u << 2,
    // Frames handed to the host keep their full size while the crop window is on.
    NoHostCrop = 1u << 3,
    // After a second without frames the capture thread restarts the sensor.
    RestartAfterSilence = 1u << 4,
    // The sharpness operations carry the global gain.
    GainAsSharpness = 1u << 5,
    // Opening the camera writes register 0x001E := 0x8640.
    OpeningRegisterWrite = 1u << 6,
    // The blanking is limited to the sensor's ranges (BlankingLimits).
    LimitedBlanking = 1u << 7,
};

bool HasQuirk(int deviceType, Quirk quirk);

// The limits of the horizontal and vertical blanking of a type with LimitedBlanking.
struct BlankingLimits {
    int hMin, hMax, vMin, vMax;
};
BlankingLimits BlankingLimitsOf(int deviceType);

} // namespace pixlynx::device
