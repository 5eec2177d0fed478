// What a simulated source's camera controls do to its frames, and the store of those controls.
#pragma once

#include "dshow/SimulatedSources.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform::dshow {

// The controls that act on one frame.
struct FrameControls {
    LONG exposure = kDefaultExposure;
    LONG gainRed = kDefaultGain;
    LONG gainGreen = kDefaultGain;
    LONG gainBlue = kDefaultGain;
    bool blackWhite = false;
    bool zoomed = false;
    bool crossLineOn = false;
    int crossX = 0; // column
    int crossY = 0; // row from the top
};

// Renders frame n of the pattern shaped by the controls (dshow/SourcePattern.h, with
// SimulatedSources.h's VendorProperty for what each control does).
void RenderFrame(uint32_t frameNumber, int width, int height, const FrameControls& controls,
                 BYTE* frame);

// The values of the vendor set's properties. Thread-safe: set from the caller's thread, read
// for every frame on the streaming thread.
class CameraControls {
public:
    CameraControls();

    static bool IsKnown(DWORD id);
    static bool IsReadable(DWORD id) { return IsKnown(id) && id != kPropLightAverageTable; }
    // The bytes a property's value takes.
    static DWORD ValueBytes(DWORD id);

    LONG Value(DWORD id) const;
    void SetValue(DWORD id, LONG value);
    void SerialNumber(BYTE (&out)[kSerialNumberBytes]) const;
    void SetSerialNumber(const BYTE* bytes);
    FrameControls ForFrame() const;

private:
    static constexpr DWORD kIds = 32;
    std::array<std::atomic<LONG>, kIds> m_values;
    mutable std::mutex m_serialMutex;
    BYTE m_serial[kSerialNumberBytes] = {};
};

} // namespace platform::dshow
