// Each object drawn into a bitmap: pixels where its shape, handles and label must be, and
// where they must not.
#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLDistance.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLText.h"
#include "CLObjectType.h"
#include "MeasureTestSupport.h"

#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

using testsupport::RecordingDC;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 255);
// Equal to the default of m_crSelect, so the selection test can leave that member unset.
constexpr COLORREF kSelect = RGB(200, 0, 0);

struct Pixel {
    int x;
    int y;
};

// Draws obj at zoom 1 into a white 160 x 160 bitmap; ink is where the shape must be, clear
// where nothing may be.
void ExpectPixels(CCLObject& obj, COLORREF ink, std::initializer_list<Pixel> inked,
                  std::initializer_list<Pixel> clear)
{
    // Each call starts on a fresh white bitmap, so pixels from an earlier drawing cannot satisfy a
    // check.
    RecordingDC dc(160, 160, kWhite);
    obj.Draw(&dc, 1.0f, 0, 0);
    for (const Pixel& p : inked)
        EXPECT_EQ(dc.Pixel(p.x, p.y), ink) << "(" << p.x << ", " << p.y << ") must be drawn";
    for (const Pixel& p : clear)
        EXPECT_EQ(dc.Pixel(p.x, p.y), kWhite) << "(" << p.x << ", " << p.y << ") must be clear";
}

template <class T>
T Inked()
{
    T obj;
    obj.m_crColor = kInk;
    // Without a label, neither text nor background box can land on the pixels tested.
    obj.m_nLabelMode = LM_NONE;
    return obj;
}

TEST(Pixels, LineWithEndMarks)
{
    CCLLine line = Inked<CCLLine>();
    line.m_ptStart = {20, 40};
    line.m_ptEnd = {120, 40};
    // GDI leaves out the last pixel of a line, so the body is checked up to x 119 and x 120 only
    // through its end mark.
    ExpectPixels(line, kInk, {{20, 40}, {70, 40}, {119, 40}, {20, 35}, {20, 44}, {120, 36}},
                 {{70, 41}, {70, 39}, {20, 46}, {20, 33}, {21, 36}, {125, 40}});
}

TEST(Pixels, DistanceMarksAreLonger)
{
    CCLDistance distance = Inked<CCLDistance>();
    distance.m_ptStart = {20, 40};
    distance.m_ptEnd = {120, 40};
    // These marks reach at least y 30 to 49, against 35 to 44 checked for a plain line.
    ExpectPixels(distance, kInk, {{20, 30}, {20, 49}, {120, 31}}, {{20, 28}, {20, 51}});
}

TEST(Pixels, AngleArmsAndNothingBetween)
{
    CCLAngle angle = Inked<CCLAngle>();
    angle.m_pt1 = {120, 20};
    angle.m_pt2 = {20, 20};
    angle.m_pt3 = {20, 120};
    // (21, 21) sits diagonally inside the vertex, so it also catches a pen wider than one pixel.
    ExpectPixels(angle, kInk, {{60, 20}, {20, 20}, {20, 90}}, {{60, 60}, {21, 21}, {60, 22}});
}

TEST(Pixels, FourPointAngleSegments)
{
    CCLAngle4Point angle = Inked<CCLAngle4Point>();
    angle.m_ptA1 = {10, 20};
    angle.m_ptA2 = {60, 20};
    angle.m_ptB1 = {100, 40};
    angle.m_ptB2 = {100, 140};
    // The extended lines would meet at (100, 20). The clear pixels lie on the way there from A2
    // and from B1, so the segments must not be drawn out to it.
    ExpectPixels(angle, kInk, {{30, 20}, {100, 80}}, {{80, 20}, {100, 30}});
}

TEST(Pixels, ParallelLines)
{
    CCLParallel parallel = Inked<CCLParallel>();
    parallel.m_ptStart = {20, 20};
    parallel.m_ptEnd = {100, 20};
    parallel.m_ptThrough = {60, 80};
    // The second line is 80 long and centred on x 60, so it spans 20 to 100 at y 80; 15 and 105
    // lie just beyond its ends.
    ExpectPixels(parallel, kInk, {{60, 20}, {25, 80}, {95, 80}}, {{60, 50}, {15, 80}, {105, 80}});
}

TEST(Pixels, SelectedLineShowsFilledHandles)
{
    CCLLine line = Inked<CCLLine>();
    line.m_ptStart = {40, 40};
    line.m_ptEnd = {120, 40};
    // With a handle selected, the whole line takes the selection colour, and the chosen handle is
    // drawn one pixel larger on each side than the other.
    line.m_nHitMode = 1;
    line.m_nHandle = 1;
    // Half-size 2 + 1 = 3, selected handle 4: Rectangle(36, 36, 44, 44) without outline fills
    // 36..42 around the start, and 117..121 x 37..41 around the end.
    ExpectPixels(line, kSelect, {{36, 36}, {42, 42}, {70, 40}, {117, 37}, {121, 41}},
                 {{35, 40}, {43, 43}, {70, 42}, {122, 41}, {118, 42}});
}

TEST(Pixels, TextAndItsBackgroundBox)
{
    CCLText text;
    text.SetText(L"测量 Text");
    text.m_crColor = RGB(0, 0, 0);
    text.m_font = measuretest::MakeFont(L"Sans", -16, 400);
    int step = 0;
    text.CreateByMouse(nullptr, 30, 50, &step, 0, 1.0f, 0, 0);
    RecordingDC dc(160, 160, kWhite);
    text.Draw(&dc, 1.0f, 0, 0);
    // The size is read after Draw, which measures the text with the font. Glyph sizes differ
    // between systems, so only lower bounds are checked.
    const int width = text.m_label.m_nWidth;
    const int height = text.m_label.m_nHeight;
    ASSERT_GT(width, 20);
    ASSERT_GT(height, 8);
    int ink = 0;
    int box = 0;
    for (int y = 50; y < 50 + height; ++y) {
        for (int x = 30; x < 30 + width; ++x) {
            const COLORREF c = dc.Pixel(x, y);
            // Only exact colours count; edge pixels blended from text and background fall in
            // neither sum.
            ink += c == RGB(0, 0, 0) ? 1 : 0;
            box += c == RGB(100, 150, 100) ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20) << "glyphs in the text colour";
    EXPECT_GT(box, ink) << "over the background box";
    EXPECT_EQ(dc.Pixel(28, 50), RGB(100, 150, 100)) << "the box reaches 2 pixels out";
    EXPECT_EQ(dc.Pixel(26, 50), kWhite);
    EXPECT_EQ(dc.Pixel(30, 50 + height + 3), kWhite);
}

TEST(Pixels, LabelFollowsTheLineWithResults)
{
    CCLLine line;
    line.m_font = measuretest::MakeFont(L"Sans", -12, 400);
    line.m_nIndex = 1;
    int step = 0;
    // Rubber bands go to a separate bitmap, so they cannot leave marks on the one examined.
    RecordingDC scratch(10, 10);
    line.CreateByMouse(&scratch, 20, 20, &step, 0, 1.0f, 0, 0);
    line.CreateByMouse(&scratch, 120, 20, &step, 0, 1.0f, 0, 0);
    RecordingDC dc(160, 160, kWhite);
    line.Draw(&dc, 1.0f, 0, 0);
    // The clicks only mark the label for rebuilding; Draw fills in the text from the index 1, the
    // length 120 - 20 = 100 with two decimals, and the default unit.
    EXPECT_EQ(line.m_label.m_strText, L"直线_1\n长度:100.00\u03BCm");
    EXPECT_EQ(dc.Pixel(23, 26), RGB(100, 150, 100)) << "the box starts 2 pixels before (25, 25)";
    EXPECT_EQ(dc.Pixel(22, 26), kWhite);
    EXPECT_GT(line.m_label.m_nHeight, 20) << "two lines";
    EXPECT_EQ(dc.Pixel(22, 24), kWhite) << "between the line and its label";
}

} // namespace
