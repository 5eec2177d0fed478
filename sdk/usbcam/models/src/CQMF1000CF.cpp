// CQMF1000CF: line length and exposure arithmetic.
#include "models/CQMF1000CF.h"

#include <algorithm>

namespace {

constexpr int kOriginX = 32;
constexpr int kOriginY = 8;
constexpr int kLineOverhead = 312;
constexpr int kMinLineLength = 1648;
constexpr int kPixelClocksPerMicrosecond = 96;
constexpr int kMaxLines = 65535;

} // namespace

CQMF1000CF::CQMF1000CF()
{
    m_nHBlankDefault = m_nHBlank = 0;
    m_nVBlankDefault = m_nVBlank = 0;
    m_nColumnBase = kOriginX;
    m_nRowBase = kOriginY;
}

// Clocks per line, never below 1648: with no blanking, that minimum applies up to an output width
// of 668.
int CQMF1000CF::LineLength(int blank) const
{
    return std::max(2 * m_nOutWidth + kLineOverhead + blank, kMinLineLength);
}

// Rounds to the nearest microsecond by adding half the divisor: 100 lines of 1648 clocks are
// 164800 clocks, or 1717.
int CQMF1000CF::ExposureToTime(int lines)
{
    const long long line = LineLength(m_nHBlank);
    return static_cast<int>((lines * line * 2 + kPixelClocksPerMicrosecond) /
                            (2 * kPixelClocksPerMicrosecond));
}

// The rounded inverse, held to 1 to 65535 lines: 1717 gives 100 again at that line length, and 0
// gives 1.
int CQMF1000CF::ExposureFromTime(int microseconds)
{
    const long long line = LineLength(m_nHBlank);
    const long long clocks = static_cast<long long>(kPixelClocksPerMicrosecond) * microseconds;
    return static_cast<int>(std::clamp<long long>((2 * clocks + line) / (2 * line), 1, kMaxLines));
}
