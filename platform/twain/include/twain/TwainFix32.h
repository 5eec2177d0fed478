// TW_FIX32, the protocol's fixed-point number (Whole: signed 16 bits, Frac: unsigned 16 bits in
// units of 1/65536), and the 32-bit word in which containers carry it: the record's own bytes,
// Whole in the low half and Frac in the high half.
#pragma once

#include "twain/TwainTypes.h"

#include <cmath>
#include <cstring>

namespace platform::twain {

// The nearest fixed-point value, halves rounded away from zero, so that negative values keep
// their exact form (-1000.0 is Whole -1000, Frac 0); values outside the range are clamped.
inline TW_FIX32 ToFix32(double value)
{
    double scaled = value * 65536.0 + (value < 0 ? -0.5 : 0.5);
    scaled = std::fmax(std::fmin(scaled, 2147483647.0), -2147483648.0);
    const auto word = static_cast<TW_INT32>(scaled); // truncated toward zero
    TW_FIX32 fix;
    fix.Whole = static_cast<TW_INT16>(word >> 16);
    fix.Frac = static_cast<TW_UINT16>(word & 0xFFFF);
    return fix;
}

inline double FromFix32(TW_FIX32 fix)
{
    return fix.Whole + fix.Frac / 65536.0;
}

// The container word of a fixed-point value, and back.
inline TW_UINT32 Fix32Word(TW_FIX32 fix)
{
    TW_UINT32 word = 0;
    std::memcpy(&word, &fix, sizeof word);
    return word;
}

inline TW_FIX32 Fix32FromWord(TW_UINT32 word)
{
    TW_FIX32 fix;
    std::memcpy(&fix, &word, sizeof fix);
    return fix;
}

// The value times 65536 as an integer: Whole * 65536 + Frac.
inline int64_t ScaledFix32(TW_FIX32 fix)
{
    return static_cast<int64_t>(fix.Whole) * 65536 + fix.Frac;
}

static_assert(sizeof(TW_FIX32) == sizeof(TW_UINT32));

} // namespace platform::twain
