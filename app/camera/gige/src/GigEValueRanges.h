// The ranges within which the GigE camera object keeps values from "Config.ini" and parameter
// files: those of its parameter dialog (inclusive), some of them by model.
#pragma once

#include "win32/types.h"

namespace gige {

struct ValueRange {
    int nMin;
    int nMax;
    constexpr int Clamp(int nValue) const
    {
        return nValue < nMin ? nMin : (nValue > nMax ? nMax : nValue);
    }
};

inline constexpr ValueRange kContrast{1, 63};
inline constexpr ValueRange kSaturation{1, 16};
inline constexpr ValueRange kSharpness{1, 8};
inline constexpr ValueRange kGamma{1, 32};
inline constexpr ValueRange kColorMode{0, 5};
inline constexpr ValueRange kFlipMode{0, 3};
inline constexpr ValueRange kSpeedMode{0, 2};
inline constexpr ValueRange kZoomMode{0, 2};
inline constexpr ValueRange kValidBitsOff{0, 4};
inline constexpr ValueRange kAeLevel{0, 2};
inline constexpr ValueRange kPacketDelay{0, 65535};
inline constexpr ValueRange kPacketSize{1500, 8000};
// White-balance values that are passed on; others mean "none" (1, 1, 1 for the dialog).
inline constexpr ValueRange kWhiteBalance{2, 255};

constexpr bool InRange(const ValueRange& range, int nValue)
{
    return nValue >= range.nMin && nValue <= range.nMax;
}

// The global gain of a model: 16 .. 63 on a CMOS sensor, 1 .. 250 on the 1-megapixel DM CCD,
// 1 .. 255 on the others.
ValueRange GlobalGainRange(DWORD typeCode, int bCmosSensor);
// The colour gains of a model: 1 .. 255 or 1 .. 511 on the models whose sliders reach that
// far, 1 .. 63 (the edits' range) on the others.
ValueRange ColorGainRange(DWORD typeCode);

} // namespace gige
