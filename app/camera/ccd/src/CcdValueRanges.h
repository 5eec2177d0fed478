// The ranges within which the CCD camera object keeps values from "Config.ini" and parameter
// files: those of its parameter dialog (inclusive).
#pragma once

namespace ccd {

struct ValueRange {
    int nMin;
    int nMax;
    constexpr int Clamp(int nValue) const
    {
        return nValue < nMin ? nMin : (nValue > nMax ? nMax : nValue);
    }
};

inline constexpr ValueRange kExposure{1, 1000000}; // lines, or microseconds in time mode
inline constexpr ValueRange kGain{1, 63};          // the capture record's gain bytes
inline constexpr ValueRange kAdGain{1, 255};
inline constexpr ValueRange kContrast{1, 32};
inline constexpr ValueRange kGamma{1, 32};
inline constexpr ValueRange kSaturation{1, 16};
inline constexpr ValueRange kSharpness{1, 8};
inline constexpr ValueRange kFlip{0, 3};
inline constexpr ValueRange kColorMode{0, 5};
inline constexpr ValueRange kAeLevel{0, 2};
// White-balance values that are passed on; others mean "none" (1, 1, 1 for the dialog).
inline constexpr ValueRange kWhiteBalance{2, 255};

constexpr bool InRange(const ValueRange& range, int nValue)
{
    return nValue >= range.nMin && nValue <= range.nMax;
}

} // namespace ccd
