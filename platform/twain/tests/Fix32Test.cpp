// TW_FIX32 to and from numbers: exact forms of whole and half values of either sign, rounding
// to the nearest 1/65536, and the container word.
#include "twain/TwainFix32.h"

#include <gtest/gtest.h>

namespace platform::twain {
namespace {

struct Fix32Case {
    double value;
    TW_INT16 whole;
    TW_UINT16 frac;
};

TEST(Fix32, NumbersOfEitherSignTakeTheirNearestForm)
{
    const Fix32Case cases[] = {
        {0.0, 0, 0},
        {1.0, 1, 0},
        {-1.0, -1, 0},
        {8.5, 8, 0x8000},
        {-1.5, -2, 0x8000},
        {-0.25, -1, 0xC000},
        {1000.0, 1000, 0},
        {-1000.0, -1000, 0},
        {100.0, 100, 0},
        {1.0 / 65536 * 0.6, 0, 1},        // rounds up to one unit
        {-1.0 / 65536 * 0.6, -1, 0xFFFF}, // and away from zero below it
        {40000.0, 32767, 0xFFFF},         // clamped
        {-40000.0, -32768, 0},
    };
    for (const Fix32Case& c : cases) {
        SCOPED_TRACE(c.value);
        const TW_FIX32 fix = ToFix32(c.value);
        EXPECT_EQ(fix.Whole, c.whole);
        EXPECT_EQ(fix.Frac, c.frac);
        EXPECT_NEAR(FromFix32(fix),
                    c.value < -32768  ? -32768
                    : c.value > 32768 ? 32768
                                      : c.value,
                    1.0 / 65536);
    }
}

TEST(Fix32, TheContainerWordHoldsWholeLowAndFracHigh)
{
    const TW_FIX32 fix = ToFix32(-1.5);
    const TW_UINT32 word = Fix32Word(fix);
    EXPECT_EQ(word & 0xFFFF, 0xFFFEu);
    EXPECT_EQ(word >> 16, 0x8000u);
    const TW_FIX32 back = Fix32FromWord(word);
    EXPECT_EQ(back.Whole, -2);
    EXPECT_EQ(back.Frac, 0x8000);
    EXPECT_EQ(ScaledFix32(back), -98304);
}

} // namespace
} // namespace platform::twain
