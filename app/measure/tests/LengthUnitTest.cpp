// Length units: the list and its order, and ConvertLength over units, equal texts and texts
// that are not units.
#include "LengthUnit.h"

#include <gtest/gtest.h>

namespace {

// The position in the list is the unit's index, so text and index are checked in both directions;
// reordering the units would change what an index means.
TEST(LengthUnit, ListsTheSixUnitsInComboOrder)
{
    const wchar_t* const expected[] = {L"\u03BCm", L"mm", L"cm", L"inch", L"mil", L"uin"};
    for (int i = 0; i < LengthUnit::kCount; ++i) {
        EXPECT_STREQ(LengthUnit::GetText(i), expected[i]);
        EXPECT_EQ(LengthUnit::IndexOf(expected[i]), i);
    }
    // An index outside the list gives a null pointer rather than a text. The null at 6 also fixes
    // the end of the list.
    EXPECT_EQ(LengthUnit::GetText(-1), nullptr);
    EXPECT_EQ(LengthUnit::GetText(6), nullptr);
    EXPECT_EQ(LengthUnit::IndexOf(L"\u00B5m"), -1) << "the micro sign is not the unit";
    EXPECT_EQ(LengthUnit::IndexOf(L"MM"), -1);
    // The explicit length 4 keeps the characters after the null. A comparison that stopped at the
    // null would see "mm" and answer 1.
    EXPECT_EQ(LengthUnit::IndexOf(CString(L"mm\0x", 4)), -1) << "compared whole, not to a null";
}

struct ConversionCase {
    float length;
    const wchar_t* from;
    const wchar_t* to;
    double expected;
};

class Conversion : public testing::TestWithParam<ConversionCase> {};

// The comparison is exact, so converting through an intermediate unit, which rounds twice, could
// fail in the last bit.
TEST_P(Conversion, GivesTheExactDouble)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(ConvertLength(c.length, c.from, c.to), c.expected)
        << c.length << " from " << CStringA(c.from).GetString() << " to "
        << CStringA(c.to).GetString();
}

// Where the length is not exact in a float, the expected value is computed from the same float:
// 0.1f widened to double is slightly more than 0.1, so the result is slightly more than 100.
INSTANTIATE_TEST_SUITE_P(
    Units, Conversion,
    testing::Values(
        // Equal texts give the length, units or not.
        ConversionCase{3.0f, L"mm", L"mm", 3.0}, ConversionCase{3.0f, L"NULL", L"NULL", 3.0},
        ConversionCase{2.5f, L"", L"", 2.5},
        // A text that is not a unit gives 1.0 whatever the length.
        ConversionCase{3.0f, L"mm", L"pixel", 1.0}, ConversionCase{3.0f, L"", L"mm", 1.0},
        ConversionCase{3.0f, L"MM", L"mm", 1.0}, ConversionCase{3.0f, L"\u00B5m", L"mm", 1.0},
        // Factors are one multiplication in double by the fixed constant.
        ConversionCase{1.0f, L"inch", L"\u03BCm", 25400.0},
        ConversionCase{1.0f, L"mil", L"\u03BCm", 25.4},
        ConversionCase{1.0f, L"cm", L"inch", 0.39370078740157477},
        ConversionCase{1.0f, L"\u03BCm", L"inch", 3.937007874015748e-05},
        ConversionCase{1.0f, L"cm", L"uin", 393700.78740157484},
        ConversionCase{1.0f, L"uin", L"mm", 2.54e-05},
        ConversionCase{1.0f, L"uin", L"cm", 2.54e-06},
        ConversionCase{0.1f, L"mm", L"\u03BCm", static_cast<double>(0.1f) * 1000.0},
        ConversionCase{7.0f, L"inch", L"mil", 7000.0},
        ConversionCase{7.0f, L"mil", L"inch", 7.0 * 0.001}));

// The first result is not fed back in, because ConvertLength takes a float and would round it. The
// reverse factor is fetched with length 1 and multiplied in double: 2 cm is about 0.7874 inch, and
// times 2.54 that is 2 again. Equal units run through the loop too and give 2 * 1.
TEST(ConvertLength, EveryPairOfDifferentUnitsRoundTripsClosely)
{
    for (int from = 0; from < LengthUnit::kCount; ++from) {
        for (int to = 0; to < LengthUnit::kCount; ++to) {
            const double there =
                ConvertLength(2.0f, LengthUnit::GetText(from), LengthUnit::GetText(to));
            const double back =
                ConvertLength(1.0f, LengthUnit::GetText(to), LengthUnit::GetText(from));
            EXPECT_NEAR(there * back, 2.0, 1e-9)
                << CStringA(LengthUnit::GetText(from)).GetString() << " -> "
                << CStringA(LengthUnit::GetText(to)).GetString();
        }
    }
}

} // namespace
