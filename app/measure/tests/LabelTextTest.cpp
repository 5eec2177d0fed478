// Label texts: BuildText per type code and label mode, the number format (decimals 0 to 5,
// "C" locale), calibrated lengths and areas, unscaled angles, and the types that keep their
// text.
#include "CCLObject.h"
#include "CCLText.h"
#include "CLObjectType.h"
#include "CTextObject.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>

namespace {

// One table row: the owner fields the test sets before BuildText, and the exact text that must
// come out. Only the name reaches the test's title, where gtest accepts just letters, digits and
// underscores and requires each name to be different.
struct LabelCase {
    const char* name;
    int nType;
    // Kept as a plain int so that a row can pass a mode with no constant, such as 9, which must
    // read like LM_INDEX.
    int nMode;
    // Rows go outside 0 to 5 on purpose: 1000000 must print five decimals and -4 must print none.
    int nDecimals;
    float fScale;
    const wchar_t* unit;
    // Copied into m_fValue from index 0, so a row may hold at most the eight values; a shorter row
    // leaves the rest as the constructor set them.
    std::vector<float> values; // values 0..7
    const wchar_t* expected;
};

class LabelText : public testing::TestWithParam<LabelCase> {};

TEST_P(LabelText, IsBuiltFromTheOwner)
{
    const LabelCase& c = GetParam();
    CCLObject owner;
    owner.m_nType = c.nType;
    owner.m_nLabelMode = c.nMode;
    owner.m_nDecimals = c.nDecimals;
    owner.m_fScale = c.fScale;
    owner.m_strUnit = c.unit;
    // Fixed for all rows, which is why each expected name line ends in _3.
    owner.m_nIndex = 3;
    for (size_t i = 0; i < c.values.size(); ++i)
        owner.m_fValue[i] = c.values[i];
    // The marker tells a kept text from a built one: the calibration line, counting mark, arrow
    // and code 99 must still read "old", while LM_NONE on a line must replace it with an empty
    // text.
    owner.m_label.m_strText = L"old";
    owner.m_label.BuildText(&owner);
    EXPECT_EQ(std::wstring(owner.m_label.m_strText.GetString()), std::wstring(c.expected));
}

// values: angle, length, width, height, perimeter, area, radius, distance.
const std::vector<float> kLine = {0, 24.7f};
// With scale 0.5 the radius 10 shows as 5.00, the perimeter 62.83 as 31.42, and the area 314.16 as
// 78.54, because an area takes the factor twice (0.25).
const std::vector<float> kCircle = {0, 0, 0, 0, 62.83f, 314.16f, 10.0f};
// Shared by rectangle, ellipse and polygon. At scale 2 the ellipse gives 40, 20 and 120 for the
// lengths and 200 * 4 = 800 for the area; the polygon shows only perimeter and area although width
// and height are set.
const std::vector<float> kRect = {0, 0, 20.0f, 10.0f, 60.0f, 200.0f};
// The length 24.7 is filled in as well, so a label that took the wrong value would show it. The
// angle must stay 90 at scales 0.5 and 3.
const std::vector<float> kAngle = {90.0f, 24.7f};
const std::vector<float> kDistance = {0, 0, 0, 0, 0, 0, 0, 8.5f};
const wchar_t* const kMicron = L"\u03BCm";

// Besides the type and mode combinations, the rows fix the number limits: 2.5 without decimals
// gives 2, since an exact tie goes to the even digit, and 3e38 * 1e10 gives the largest float in
// full digits rather than an infinity.
INSTANTIATE_TEST_SUITE_P(
    Labels, LabelText,
    testing::Values(
        LabelCase{"LineAll", CL_LINE, LM_ALL, 2, 0.5f, L"mm", kLine, L"直线_3\n长度:12.35mm"},
        LabelCase{"LineResult", CL_LINE, LM_RESULT, 2, 0.5f, L"mm", kLine, L"长度:12.35mm"},
        LabelCase{"LineIndex", CL_LINE, LM_INDEX, 2, 0.5f, L"mm", kLine, L"直线_3"},
        LabelCase{"LineNone", CL_LINE, LM_NONE, 2, 0.5f, L"mm", kLine, L""},
        LabelCase{"OtherModeIsIndex", CL_LINE, 9, 2, 0.5f, L"mm", kLine, L"直线_3"},
        LabelCase{"DistanceElement", CL_DISTANCE, LM_ALL, 1, 2.0f, kMicron, kLine,
                  L"距离_3\n长度:49.4\u03BCm"},
        LabelCase{"Curve", CL_CURVE, LM_ALL, 0, 1.0f, L"cm", kLine, L"曲线_3\n长度:25cm"},
        LabelCase{"AngleNotScaled", CL_ANGLE, LM_ALL, 2, 0.5f, L"mm", kAngle,
                  L"角_3\n角度:90.00\u00B0"},
        LabelCase{"FourPointAngle", CL_ANGLE4POINT, LM_RESULT, 5, 3.0f, L"mm", kAngle,
                  L"角度:90.00000\u00B0"},
        LabelCase{"Parallel", CL_PARALLEL, LM_ALL, 2, 0.5f, L"mm", kDistance,
                  L"平行线_3\n距离:4.25mm"},
        LabelCase{"CentreDistance", CL_DCCIRCLE, LM_RESULT, 2, 1.0f, L"mm", kDistance,
                  L"距离:8.50mm"},
        LabelCase{"Concentric", CL_CENCIRCLE, LM_INDEX, 2, 1.0f, L"mm", kDistance, L"同心圆_3"},
        LabelCase{"CircleResult", CL_CIRCLE, LM_RESULT, 2, 0.5f, L"mm", kCircle,
                  L"半径:5.00mm\n周长:31.42mm\n面积:78.54mm*mm"},
        LabelCase{"TwoPointCircle", CL_CIRCLE_D, LM_ALL, 2, 1.0f, kMicron, kCircle,
                  L"两点圆_3\n半径:10.00\u03BCm\n周长:62.83\u03BCm\n面积:314.16\u03BCm*\u03BCm"},
        LabelCase{"ThreePointCircle", CL_CIRCLE_T, LM_INDEX, 2, 1.0f, L"mm", kCircle, L"三点圆_3"},
        LabelCase{"Rectangle", CL_RECTANGLE, LM_ALL, 1, 0.5f, L"mm", kRect,
                  L"矩形_3\n宽度:10.0mm\n高度:5.0mm\n周长:30.0mm\n面积:50.0mm*mm"},
        LabelCase{"Ellipse", CL_ELLIPSE, LM_RESULT, 0, 2.0f, L"inch", kRect,
                  L"宽度:40inch\n高度:20inch\n周长:120inch\n面积:800inch*inch"},
        LabelCase{"Polygon", CL_POLYGON, LM_ALL, 2, 1.0f, L"mil", kRect,
                  L"多边形_3\n周长:60.00mil\n面积:200.00mil*mil"},
        LabelCase{
            "DecimalsZeroRoundsUp", CL_LINE, LM_RESULT, 0, 1.0f, L"mm", {0, 12.7f}, L"长度:13mm"},
        LabelCase{"DecimalsFive", CL_LINE, LM_RESULT, 5, 1.0f, L"mm", {0, 1.0f}, L"长度:1.00000mm"},
        LabelCase{"DecimalsFromACraftedFileStopAtFive",
                  CL_LINE,
                  LM_RESULT,
                  1000000,
                  1.0f,
                  L"mm",
                  {0, 1.0f},
                  L"长度:1.00000mm"},
        LabelCase{"NegativeDecimalsShowNone",
                  CL_LINE,
                  LM_RESULT,
                  -4,
                  1.0f,
                  L"mm",
                  {0, 2.5f},
                  L"长度:2mm"},
        LabelCase{"ProductBeyondFloatShowsTheLimit",
                  CL_LINE,
                  LM_RESULT,
                  0,
                  1e10f,
                  L"mm",
                  {0, 3e38f},
                  L"长度:340282346638528859811704183484516925440mm"},
        LabelCase{"CalibrationLineKeepsItsText", CL_SCALE, LM_ALL, 2, 1.0f, L"mm", kLine, L"old"},
        LabelCase{"CountingMarkKeepsItsText", CL_COUNT_CIRCLE, LM_ALL, 2, 1.0f, L"mm", kLine,
                  L"old"},
        LabelCase{"ArrowKeepsItsText", CL_ARROW, LM_ALL, 2, 1.0f, L"mm", kLine, L"old"},
        LabelCase{"UnknownCodeKeepsItsText", 99, LM_ALL, 2, 1.0f, L"mm", kLine, L"old"}),
    [](const testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

// The text has a line break and no name or caption, and must come back whole in each of the four
// modes, even LM_NONE, which empties the label of a line.
TEST(LabelText, FreeTextIgnoresModeAndNumberFormat)
{
    CCLText text;
    text.SetText(L"第一行\n second");
    for (int mode : {LM_ALL, LM_INDEX, LM_NONE, LM_RESULT}) {
        text.m_nLabelMode = mode;
        text.m_label.BuildText(&text);
        EXPECT_EQ(text.m_label.m_strText, L"第一行\n second") << mode;
    }
}

TEST(LabelText, MissingStringsLeaveNameAndCaptionEmpty)
{
    CCLObject owner;
    owner.m_nType = 40; // not a label type: nothing to load
    owner.m_label.BuildText(&owner);
    EXPECT_TRUE(owner.m_label.m_strText.IsEmpty());
}

// The decimals come first and the value second in FormatNumber. A float is widened exactly before
// rounding, so its true binary value decides: 12.345f lies just above the tie and goes up, while
// 0.125f is the tie itself.
TEST(FormatNumber, RoundsLikePrintfInTheCLocale)
{
    // A null locale only asks for the current one. The answer is copied into a string because the
    // next setlocale call may overwrite the buffer it points to.
    const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // A locale with a decimal comma, when the machine has one, must not change the text.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(CTextObject::FormatNumber(2, 12.345f), L"12.35") << "12.345f is 12.3450002...";
    EXPECT_EQ(CTextObject::FormatNumber(2, 0.125f), L"0.12") << "an exact tie rounds to even";
    EXPECT_EQ(CTextObject::FormatNumber(0, 12.7f), L"13");
    // The value rounds to zero but keeps its sign, as printf does.
    EXPECT_EQ(CTextObject::FormatNumber(0, -0.4f), L"-0");
    EXPECT_EQ(CTextObject::FormatNumber(5, 1.0f), L"1.00000");
    // 1234567 is below 2^24 and so exact in a float; the text has no digit grouping.
    EXPECT_EQ(CTextObject::FormatNumber(3, 1234567.0f), L"1234567.000");
    // The locale belongs to the whole process, so later tests would inherit the change. The checks
    // above are EXPECT, not ASSERT, so a failed one still reaches this line.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
