// MulDiv rounding and overflow.
#include "win32/arith.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(MulDiv, RoundsHalfAwayFromZeroAndRefusesOverflow)
{
    struct Case {
        int number, numerator, denominator, expected;
    };
    const Case cases[] = {
        {10, 3, 4, 8},                    // 7.5 rounds up
        {-10, 3, 4, -8},                  // -7.5 rounds away from zero
        {10, -3, 4, -8},                  // sign from the numerator
        {10, 3, -4, -8},                  // sign from the denominator
        {7, 1, 3, 2},                     // 2.33 rounds down
        {100000, 100000, 1000, 10000000}, // intermediate beyond 32 bits
        {INT_MAX, 2, 1, -1},              // result too large
        {INT_MIN, 1, -1, -1},             // -INT_MIN does not fit
        {5, 5, 0, -1},                    // no denominator
        {0, 12345, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

} // namespace
