// SensorGain: the gain bytes and gain code that the settings-record cameras send, and the
// colour-mode-1 rule by which their capture settings turn the caller's gain into channel gains.
#pragma once

#include "device/CapInfo.h"

#include "win32/types.h"

#include <array>
#include <optional>

namespace pixlynx::models {

struct GainBytes {
    std::array<BYTE, 3> gain{}; // red, green, blue
    BYTE code = 0;
};

// The 36-series and 5 Mpixel RGB565 rule: red limited to 8..95. Colour mode 1 sends code 0 with
// the given green and blue. Otherwise a gain below 64 is its own code, a higher one the code
// gain + 32 with the byte 63; green and blue take the red byte.
GainBytes RecordGain(const std::array<BYTE, 3>& gain, int colorMode);

// The 0.8 Mpixel RGB565 rule: red limited to 50..63 for all three bytes, and its own code.
GainBytes Sp16Gain(BYTE red);

// Colour mode 1: when the caller's gain differs from the last one seen, the value for the three
// gain bytes and the hardware-balance gains (gain - 24, or 8 for a gain of 32 or less), else
// nothing. last remembers the gain.
std::optional<BYTE> ColorModeOneGain(BYTE gain, int* last);

// The hardware-balance gains of a device, red, green and blue.
using BalanceGains = std::array<int*, 3>;

// The caller's gain bytes into next: in colour mode 1 a changed gain byte 1 gives the three bytes
// and the balance gains their ColorModeOneGain value (an unchanged one leaves both); in the other
// modes the caller's three bytes are taken.
void TakeCallerGains(const CapInfo& record, int colorMode, int* last, const BalanceGains& balance,
                     CapInfo* next);

} // namespace pixlynx::models
