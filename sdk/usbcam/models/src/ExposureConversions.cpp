// The exposure conversions of the models with their own line timing.
#include "models/ExposureConversions.h"

#include <algorithm>
#include <climits>

namespace pixlynx::models {
namespace {

// Converts exposure times in microseconds to sensor line counts and back for cameras whose line
// timing differs. Each pair works in clocks or a similar fine unit, accounts for a fixed offset
// where the sensor has one, and divides or multiplies by the length of a line. Line counts are
// clamped to the sensor's range, so a time that is too short still gives a usable count. The
// functions keep no state.
constexpr double kSeries36Clock = 27.0;
constexpr long long kSeries36Overhead = 255;
constexpr int kSeries36MinLines = 2;
constexpr int kSeries36MaxLines = 32767;
constexpr double kQm500pClock = 48.0;
constexpr long long kQm500pStart = 1222;
constexpr int kQm500pLineOverhead = 888;
constexpr double kNewChipClock = 24.0;
constexpr int kNewChipLineOverhead = 708;
constexpr int kMaxLines16 = 65535;
constexpr double kCcd140LineUnits = 1790.0;
constexpr double kCcd140UnitsPerMicrosecond = 32.0;

// value rounded half up, within 0..INT_MAX.
int RoundedNonNegative(double value)
{
    // The negated test also sends NaN to 0, which a plain value <= 0.0 would let through to the
    // cast.
    if (!(value > 0.0)) {
        return 0;
    }
    // Capped before the cast, because converting a double beyond the int range is undefined. 2.5
    // becomes 3 and 2.4 becomes 2.
    return static_cast<int>(std::min(value + 0.5, static_cast<double>(INT_MAX)));
}

int ClampedLines(double value, int low, int high)
{
    return std::clamp(RoundedNonNegative(value), low, high);
}

} // namespace

int Series36ExposureFromTime(int microseconds, int lineLength)
{
    // Widened first: the product leaves the int range above about 79.5 million microseconds.
    const long long clocks = static_cast<long long>(microseconds) * 27;
    // Keeps the division below away from a zero or negative line length and from a numerator that
    // is not positive.
    if (lineLength <= 0 || clocks <= lineLength - kSeries36Overhead) {
        return kSeries36MinLines;
    }
    // With a line length of 1000, 1000 us is 27000 clocks, so (27000 - 1000 + 255) / 1000 = 26.255
    // gives 26 lines. Series36ExposureToTime turns those 26 lines back into 991 us.
    const double lines = static_cast<double>(clocks - lineLength + kSeries36Overhead) / lineLength;
    return ClampedLines(lines, kSeries36MinLines, kSeries36MaxLines);
}

int Series36ExposureToTime(int lines, int lineLength)
{
    const long long clocks =
        static_cast<long long>(lineLength) * (static_cast<long long>(lines) + 1) -
        kSeries36Overhead;
    return RoundedNonNegative(static_cast<double>(clocks) / kSeries36Clock);
}

int Series36FrameTimeMs(int lines, int lineLength, int frameLines)
{
    const double frame = static_cast<double>(lineLength) * frameLines / kSeries36Clock;
    // Exposure and readout are added in microseconds. For 26 lines of 1000 clocks and 1080 frame
    // lines, 991 + 40000 gives 41 ms.
    const double total = (Series36ExposureToTime(lines, lineLength) + std::max(frame, 0.0)) / 1000;
    return std::min(RoundedNonNegative(total), 65535);
}

int Qm500pExposureFromTime(int microseconds, int width)
{
    const double clocks = static_cast<double>(microseconds) * kQm500pClock + kQm500pStart;
    return ClampedLines(clocks / (width + kQm500pLineOverhead), 1, kMaxLines16);
}

int Qm500pExposureToTime(int lines, int width)
{
    const double clocks = static_cast<double>(lines) * (width + kQm500pLineOverhead) - kQm500pStart;
    return RoundedNonNegative(clocks / kQm500pClock);
}

int NewChipExposureFromTime(int microseconds, int width)
{
    const double clocks = static_cast<double>(microseconds) * kNewChipClock;
    return ClampedLines(clocks / (width + kNewChipLineOverhead), 1, kMaxLines16);
}

int NewChipExposureToTime(int lines, int width)
{
    const double time = static_cast<double>(width + kNewChipLineOverhead) * lines / kNewChipClock;
    return RoundedNonNegative(time);
}

namespace {

constexpr long long kQm900FullLine = 7006;
constexpr long long kQm900ReducedLine = 4890;
constexpr long long kQm900Start = 2842;
constexpr long long kQm900Ninths = 9;

long long Qm900Line(bool fullWidth)
{
    return fullWidth ? kQm900FullLine : kQm900ReducedLine;
}

} // namespace

int Qm900ExposureFromTime(int microseconds, bool fullWidth)
{
    // Integer arithmetic in ninths of a microsecond, which truncates where the other pairs round.
    // At full width 10000 us gives (90000 - 2842) / 7006 = 12 lines, and 12 lines give back 9657
    // us.
    const long long ninths = kQm900Ninths * microseconds;
    if (ninths <= kQm900Start) {
        return 1;
    }
    return static_cast<int>(
        std::clamp<long long>((ninths - kQm900Start) / Qm900Line(fullWidth), 1, kMaxLines16));
}

int Qm900ExposureToTime(int lines, bool fullWidth)
{
    const long long time = (lines * Qm900Line(fullWidth) + kQm900Start) / kQm900Ninths;
    return static_cast<int>(std::clamp<long long>(time, 0, INT_MAX));
}

int Ccd140ExposureFromTime(int microseconds)
{
    // One line lasts 1790 / 32 = 55.9375 us, so 1000 us is 17.88 lines and rounds to 18.
    const double lines = static_cast<double>(microseconds) * kCcd140UnitsPerMicrosecond;
    return ClampedLines(lines / kCcd140LineUnits, 1, kMaxLines16);
}

int Ccd140ExposureToTime(int lines)
{
    return RoundedNonNegative(static_cast<double>(lines) * kCcd140LineUnits /
                              kCcd140UnitsPerMicrosecond);
}

} // namespace pixlynx::models
