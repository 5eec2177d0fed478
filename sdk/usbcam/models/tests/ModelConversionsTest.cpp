// The exposure conversions and gain rules of the models with their own sensor timing.
#include "models/ExposureConversions.h"
#include "models/SensorGain.h"

#include <gtest/gtest.h>

#include <climits>

namespace pixlynx::models {
namespace {

// Both directions of a conversion share the signature int(int, int), so one function pointer
// column lets a single loop run them all. The second argument differs by family: a line length for
// the 36 series, a sensor width for the others.
struct Conversion {
    const char* name;
    int (*convert)(int, int);
    int value;
    int line; // line length or width, as the conversion takes it
    int expected;
};

// For the 16-bit sensor a line lasts 2000 / 24 = 83.33 us, so 1000 us gives 12 lines and 7 lines
// give 583 us. The INT_MAX rows require saturation at each sensor's largest line count, and zero
// or negative times still give the minimum exposure. The directions are not exact inverses: in the
// 36 series 1000 us gives 36 lines, which convert back to 1005 us.
const Conversion kConversions[] = {
    // 36-series, L = 740 (width 640 + blanking 100).
    {"36 time 10 is the minimum", Series36ExposureFromTime, 10, 740, 2},
    {"36 time 1000", Series36ExposureFromTime, 1000, 740, 36},
    {"36 time at the threshold", Series36ExposureFromTime, 17, 740, 2},
    {"36 time past the maximum", Series36ExposureFromTime, INT_MAX, 740, 32767},
    {"36 negative time", Series36ExposureFromTime, -5, 740, 2},
    {"36 36 lines", Series36ExposureToTime, 36, 740, 1005},
    {"36 tiny window floors at 0", Series36ExposureToTime, 0, 100, 0},
    {"36 negative lines floor at 0", Series36ExposureToTime, -3, 740, 0},
    // 500P, W = 2592.
    {"500P time 0", Qm500pExposureFromTime, 0, 2592, 1},
    {"500P time 2000000", Qm500pExposureFromTime, 2000000, 2592, 27587},
    {"500P huge time", Qm500pExposureFromTime, INT_MAX, 2592, 65535},
    {"500P one line", Qm500pExposureToTime, 1, 2592, 47},
    {"500P zero lines floor at 0", Qm500pExposureToTime, 0, 2592, 0},
    // 16-bit sensor, W = 1292: line of 2000 clocks at 24 MHz.
    {"16-bit 1000 us", NewChipExposureFromTime, 1000, 1292, 12},
    {"16-bit time 0", NewChipExposureFromTime, 0, 1292, 1},
    {"16-bit huge time", NewChipExposureFromTime, INT_MAX, 1292, 65535},
    {"16-bit 12 lines", NewChipExposureToTime, 12, 1292, 1000},
    {"16-bit 7 lines rounds", NewChipExposureToTime, 7, 1292, 583},
};

TEST(ModelConversionsTest, ExposureConversionsOfTheTable)
{
    for (const Conversion& c : kConversions) {
        EXPECT_EQ(c.convert(c.value, c.line), c.expected) << c.name;
    }
}

// The arguments are exposure lines, line length and total rows, blanking included. In the
// saturating case 1000000 x 3615 already exceeds a 32-bit int.
TEST(ModelConversionsTest, Series36FrameTime)
{
    // 36 lines = 1005 us; the frame 740 x (45 + 480) / 27 = 14389 us: 15 ms.
    EXPECT_EQ(Series36FrameTimeMs(36, 740, 525), 15);
    // A frame too long for 16 bits saturates instead of wrapping.
    EXPECT_EQ(Series36FrameTimeMs(1000000, 1023 + 2592, 1023 + 1944), 65535);
    // Zero sizes give 0 ms; no minimum frame time is imposed.
    EXPECT_EQ(Series36FrameTimeMs(0, 0, 0), 0);
}

struct GainCase {
    BYTE gain;
    int colorMode;
    GainBytes expected;
};

TEST(ModelConversionsTest, RecordGainCodes)
{
    // In mode 0 the gain is held to 8..63, while the code continues above 63 with an offset of 32:
    // 64 gives 96, 70 gives 102, and 100 stops at 127. Mode 1 passes the three bytes through with
    // code 0.
    const GainCase cases[] = {
        {70, 0, {{63, 63, 63}, 102}}, {5, 0, {{8, 8, 8}, 8}},        {63, 0, {{63, 63, 63}, 63}},
        {64, 0, {{63, 63, 63}, 96}},  {100, 0, {{63, 63, 63}, 127}}, {40, 1, {{40, 7, 9}, 0}},
    };
    for (const GainCase& c : cases) {
        // The fixed 7 and 9 show that mode 0 copies the first gain to all three channels.
        const GainBytes out = RecordGain({c.gain, 7, 9}, c.colorMode);
        EXPECT_EQ(out.gain, c.expected.gain) << int(c.gain) << " mode " << c.colorMode;
        EXPECT_EQ(out.code, c.expected.code) << int(c.gain) << " mode " << c.colorMode;
    }
}

// Inputs are held to 50..63, and the code follows the limited value.
TEST(ModelConversionsTest, Sp16GainRange)
{
    EXPECT_EQ(Sp16Gain(10).gain, (std::array<BYTE, 3>{50, 50, 50}));
    EXPECT_EQ(Sp16Gain(200).gain, (std::array<BYTE, 3>{63, 63, 63}));
    EXPECT_EQ(Sp16Gain(200).code, 63);
    EXPECT_EQ(Sp16Gain(55).code, 55);
}

TEST(ModelConversionsTest, ColorModeOneGainOnlyOnChange)
{
    // No byte gain equals -1, so the first call must return a value. The state holds the requested
    // gain, not the result: 32 and 0 both give 8, yet the second still counts as a change.
    int last = -1;
    EXPECT_EQ(ColorModeOneGain(40, &last), std::optional<BYTE>(16));
    EXPECT_EQ(ColorModeOneGain(40, &last), std::nullopt);
    EXPECT_EQ(ColorModeOneGain(32, &last), std::optional<BYTE>(8));
    EXPECT_EQ(ColorModeOneGain(0, &last), std::optional<BYTE>(8));
    EXPECT_EQ(last, 0);
}

} // namespace
} // namespace pixlynx::models
