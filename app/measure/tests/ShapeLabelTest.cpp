// Label texts of the shapes as their creation leaves them (name, number and results in
// calibrated units), the scale bar's "length unit" text, the classes without a label text,
// and the counting marks' names from the language libraries.
#include "CCENcircle.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CCLCurve.h"
#include "CCLEllipse.h"
#include "CCLPolygon.h"
#include "CCLPsToLine.h"
#include "CCLRectangle.h"
#include "CCL_BiaoChi.h"
#include "CCL_CountCircle.h"
#include "CCL_CountDiamond.h"
#include "CCL_CountRect.h"
#include "CCL_Scale.h"
#include "CDCcircle.h"
#include "CLObjectType.h"
#include "MeasureStrings.h"
#include "ShapeTestSupport.h"

#include "win32/module.h"
#include "win32/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct LabelCase {
    const char* name;
    // Makes a fresh object for each run; the test takes ownership of it.
    std::function<CCLObject*()> make;
    std::vector<POINT> clicks; // the last one completes the object
    int mode;
    const wchar_t* expected;
};

class CreatedLabel : public testing::TestWithParam<LabelCase> {};

// Creates the shape through clicks alone and reads the text that creation leaves, without calling
// BuildText itself.
TEST_P(CreatedLabel, ShowsTheMeasuredValuesInCalibratedUnits)
{
    const LabelCase& c = GetParam();
    std::unique_ptr<CCLObject> obj(c.make());
    // Scale, unit, number and mode must be set before the clicks, because the text is built by the
    // time the object completes. With 0.5, lengths halve and areas fall to a quarter.
    obj->m_fScale = 0.5f;
    obj->m_strUnit = L"mm";
    obj->m_nIndex = 3;
    obj->m_nLabelMode = c.mode;
    int step = 0;
    int done = 0;
    // Each click overwrites done, so the assertion below tests the answer of the last click.
    for (const POINT& p : c.clicks)
        done = shapetest::Click(*obj, &step, p.x, p.y);
    ASSERT_EQ(done, 1);
    EXPECT_EQ(std::wstring(obj->m_label.m_strText.GetString()), std::wstring(c.expected));
}

template <class T>
CCLObject* Make()
{
    return new T;
}

// Three points on one line have no circle through them; the expected radius 5.00 is half their
// extent of 20, times the scale. The ring distance is the gap between the radii, 30 - 10 = 20. The
// rectangle of 6 by 8 has perimeter 28 and area 48, and the curve is 50 + 60 = 110 long. The
// ellipse's perimeter 6 pi + 8 = 26.85 halves to 13.42. Curve and polygon are ended by a repeated
// click.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CreatedLabel,
    testing::Values(
        // r 5, perimeter 31.415928, area 78.539818 in pixels.
        LabelCase{"Circle",
                  Make<CCLCircle>,
                  {{10, 10}, {13, 14}},
                  LM_ALL,
                  L"圆心圆_3\n半径:2.50mm\n周长:15.71mm\n面积:19.63mm*mm"},
        LabelCase{"TwoPointCircle",
                  Make<CCLCircle_D>,
                  {{0, 0}, {20, 0}},
                  LM_RESULT,
                  L"半径:5.00mm\n周长:31.42mm\n面积:78.54mm*mm"},
        LabelCase{"ThreePointCircle",
                  Make<CCLCircle_T>,
                  {{0, 0}, {10, 0}, {0, 10}},
                  LM_INDEX,
                  L"三点圆_3"},
        LabelCase{"CollinearThreePointCircle",
                  Make<CCLCircle_T>,
                  {{0, 0}, {10, 0}, {20, 0}},
                  LM_RESULT,
                  L"半径:5.00mm\n周长:31.42mm\n面积:78.54mm*mm"},
        LabelCase{"CentreDistance",
                  Make<CDCcircle>,
                  {{0, 0}, {10, 0}, {50, 0}, {50, 20}},
                  LM_ALL,
                  L"圆心距_3\n距离:25.00mm"},
        LabelCase{"Concentric",
                  Make<CCENcircle>,
                  {{100, 100}, {110, 100}, {130, 100}},
                  LM_RESULT,
                  L"距离:10.00mm"},
        LabelCase{"Rectangle",
                  Make<CCLRectangle>,
                  {{10, 20}, {4, 12}},
                  LM_ALL,
                  L"矩形_3\n宽度:3.00mm\n高度:4.00mm\n周长:14.00mm\n面积:12.00mm*mm"},
        // a 5, b 3: perimeter 6 pi + 8, area 15 pi.
        LabelCase{"Ellipse",
                  Make<CCLEllipse>,
                  {{0, 0}, {10, 6}},
                  LM_RESULT,
                  L"宽度:5.00mm\n高度:3.00mm\n周长:13.42mm\n面积:11.78mm*mm"},
        LabelCase{"ZeroSizeEllipse",
                  Make<CCLEllipse>,
                  {{5, 5}, {5, 5}},
                  LM_RESULT,
                  L"宽度:0.00mm\n高度:0.00mm\n周长:0.00mm\n面积:0.00mm*mm"},
        LabelCase{"Curve",
                  Make<CCLCurve>,
                  {{0, 0}, {30, 40}, {30, 100}, {30, 100}},
                  LM_ALL,
                  L"曲线_3\n长度:55.00mm"},
        LabelCase{"Polygon",
                  Make<CCLPolygon>,
                  {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}},
                  LM_ALL,
                  L"多边形_3\n周长:20.00mm\n面积:25.00mm*mm"}),
    [](const testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.name); });

struct BarLabel {
    float length;
    const wchar_t* unit;
    int decimals;
    const wchar_t* expected;
};

TEST(ScaleBarLabel, ReadsLengthAndBarUnitWhateverTheLabelMode)
{
    // A request for 9 decimals yields 5. The value 12.5 without decimals reads 12, since the tie
    // goes to the even digit, and an empty unit still leaves the space after the number.
    const BarLabel cases[] = {{100.0f, L"\u03BCm", 2, L"100.00 \u03BCm"},
                              {0.1f, L"mm", 3, L"0.100 mm"},
                              {12.5f, L"inch", 0, L"12 inch"},
                              {5.0f, L"uin", 9, L"5.00000 uin"},
                              {1.0f, L"", 1, L"1.0 "}};
    for (const BarLabel& c : cases) {
        CCL_BiaoChi bar;
        bar.m_fLength = c.length;
        bar.m_strBarUnit = c.unit;
        bar.m_nDecimals = c.decimals;
        // Neither a label mode of none nor a scale of 0 may change the text, which comes from the
        // bar's own length, unit and decimals.
        bar.m_nLabelMode = LM_NONE;
        bar.m_fScale = 0.0f;
        bar.m_label.BuildText(&bar);
        EXPECT_EQ(std::wstring(bar.m_label.m_strText.GetString()), std::wstring(c.expected));
    }
    // A bare object carrying the code is no scale bar: its text stays.
    CCLObject other;
    other.m_nType = CL_BIAOCHI;
    other.m_label.m_strText = L"kept";
    other.m_label.BuildText(&other);
    EXPECT_EQ(other.m_label.m_strText, L"kept");
}

TEST(ShapeLabels, ClassesWithoutLabelTextKeepAnEmptyOne)
{
    CCLArrow arrow;
    CCL_CountCircle mark;
    CCL_Scale line;
    CCLPsToLine set;
    CCLObject* objects[] = {&arrow, &mark, &line, &set};
    for (CCLObject* obj : objects) {
        // The same clicks go to all four classes. For the set they mean a line from (0, 0) to (10,
        // 10), the point (10, 0) and a repeat that ends it.
        shapetest::ClickAll(*obj, {{0, 0}, {10, 10}, {10, 0}, {10, 0}});
        obj->m_label.BuildText(obj);
        EXPECT_TRUE(obj->m_label.m_strText.IsEmpty()) << obj->m_nType;
    }
    // The index below needs this one element. Its point (10, 0) lies 10 / sqrt(2) = 7.07 from the
    // diagonal, shown in the default unit because the test sets no scale.
    ASSERT_EQ(set.m_elements.GetSize(), 1);
    CCLDistance& element = set.m_elements[0];
    element.m_label.BuildText(&element);
    EXPECT_EQ(element.m_label.m_strText, L"距离_1\n长度:7.07\u03BCm")
        << "each distance element labels itself";
}

// The marks' names load from the language libraries built beside the tests.
TEST(CountingMarkNames, LoadFromTheLanguageLibraries)
{
    struct Library {
        const wchar_t* name;
        const wchar_t* circle;
        const wchar_t* rect;
        const wchar_t* diamond;
    };
    const Library libraries[] = {
        {L"Lan_1.dll", L"圆形计数器", L"矩形计数器", L"菱形计数器"},
        {L"Lan_0.dll", L"Circle counter", L"Rectangle counter", L"Diamond counter"}};
    for (const Library& lib : libraries) {
        HMODULE module = LoadLibraryW(lib.name);
        ASSERT_NE(module, nullptr) << "the language library is built beside the tests";
        HINSTANCE old = AfxGetResourceHandle();
        AfxSetResourceHandle(module);
        // Without a test source the names come from the library just made the resource module,
        // instead of from the fixed test strings.
        measure::SetMeasureStringSourceForTesting(nullptr);
        // These are expectations rather than assertions, so a wrong name still lets the loop reach
        // the lines that restore the string source and the handle.
        EXPECT_EQ(CCL_CountCircle().m_strName, lib.circle);
        EXPECT_EQ(CCL_CountRect().m_strName, lib.rect);
        EXPECT_EQ(CCL_CountDiamond().m_strName, lib.diamond);
        measure::SetMeasureStringSourceForTesting(measuretest::ChineseString);
        // The old handle goes back before the library is freed, or the resource handle would name
        // an unloaded module.
        AfxSetResourceHandle(old);
        FreeLibrary(module);
    }
}

} // namespace
