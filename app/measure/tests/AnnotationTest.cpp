// The arrow, the counting marks, the calibration line and the scale bar: placing them, their
// sizes at each zoom, hit tests at their boundaries, what they do when dragged, the handle
// cycle of the calibration line, and scale-bar lengths in calibrated units.
#include "ArrowPicture.h"
#include "CCLArrow.h"
#include "CCL_BiaoChi.h"
#include "CCL_CountCircle.h"
#include "CCL_CountDiamond.h"
#include "CCL_CountRect.h"
#include "CCL_Scale.h"
#include "CLObjectType.h"
#include "ShapeTestSupport.h"

#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>

namespace {

using shapetest::Click;
using shapetest::ClickAll;
using shapetest::Move;
using testsupport::RecordingDC;

// The arrow needs a single click, so the step counter is back at 0 afterwards. The tip is the
// fixed point, and the origin is derived from it for each zoom.
TEST(Arrow, OneClickPlacesTheTipAndZoomKeepsItThere)
{
    CCLArrow arrow;
    int step = 0;
    EXPECT_EQ(Move(arrow, &step, 40, 40), 0);
    EXPECT_EQ(arrow.m_ptTip.x, 0.0f) << "moves never change an arrow";
    EXPECT_EQ(Click(arrow, &step, 100, 100), 1);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(arrow.m_ptOrigin.x, 85.0f) << "100 - 60 * 0.25";
    EXPECT_EQ(arrow.m_ptOrigin.y, 97.5f) << "100 - 10 * 0.25";
    RecordingDC dc(300, 300);
    // Drawing recomputes the origin. The tip offset on screen stays 60 * 0.25 = 15 by 10 * 0.25 =
    // 2.5, which at zoom 2 is 7.5 by 1.25 picture pixels, hence 92.5 and 98.75.
    arrow.Draw(&dc, 2.0f, 0, 0);
    EXPECT_EQ(arrow.m_ptOrigin.x, 92.5f) << "the tip stays on (100, 100) at zoom 2";
    EXPECT_EQ(arrow.m_ptOrigin.y, 98.75f);
    EXPECT_EQ(arrow.GetSize().cx, 30) << "the size on screen does not change";
}

TEST(Arrow, StyleSetsTheScaleFactorFromTheWidth)
{
    CCLArrow arrow;
    arrow.SetStyle(7, 60, 45);
    EXPECT_EQ(arrow.GetDirection(), 7);
    // The width 60 is half of the 120 units that bound the tip offsets below. The height 45 has no
    // part in the factor.
    EXPECT_EQ(arrow.m_fScaleFactor, 0.5f);
    EXPECT_EQ(arrow.GetSize().cy, 45);
    arrow.SetArrowColor(RGB(1, 2, 3));
    EXPECT_EQ(arrow.GetArrowColor(), RGB(1, 2, 3));
    for (int d = 0; d < measure::kArrowDirections; ++d) {
        const POINT tip = measure::ArrowTipOffset(d);
        EXPECT_TRUE(tip.x > 0 && tip.x < 120 && tip.y > 0 && tip.y < 120) << d;
    }
    EXPECT_EQ(measure::ArrowTipOffset(9).x, 0);
    arrow.m_ptTip = {50.0f, 50.0f};
    // With no tip offset, the origin falls on the tip itself.
    arrow.ComputeOrigin(9, 0.25f, 1.0f);
    EXPECT_EQ(arrow.m_ptOrigin.x, 50.0f) << "an unknown direction has no tip offset";
}

TEST(Arrow, HitsItsScreenRectangleRightAndBottomExcluded)
{
    CCLArrow arrow;
    arrow.m_ptOrigin = {85.0f, 97.5f};
    arrow.m_nHitMode = 0;
    // The origin (85, 97.5) truncates to (85, 97) and the size is 30 by 30, so the rectangle
    // covers x 85 to 114 and y 97 to 126. The cases take both extreme corners and then a point
    // just past the right, bottom and left sides.
    const struct {
        int x, y, result;
    } cases[] = {{85, 97, 1}, {114, 126, 1}, {115, 100, 0}, {100, 127, 0}, {84, 100, 0}};
    for (const auto& c : cases) {
        // The mode is cleared before each probe, so a miss shows that nothing was selected rather
        // than a value left from the last hit.
        arrow.m_nHitMode = 0;
        EXPECT_EQ(arrow.HitTest(c.x, c.y, 1.0f), c.result) << c.x << ", " << c.y;
        EXPECT_EQ(arrow.m_nHitMode, c.result ? 3 : 0);
    }
    // A rectangle with only the top-right corner selects nothing; the bottom-right does.
    EXPECT_EQ(arrow.HitTestRect(RECT{110, 90, 120, 100}, 1.0f), 0);
    EXPECT_EQ(arrow.HitTestRect(RECT{110, 120, 120, 130}, 1.0f), 1);
    // Selection by rectangle gives mode 4, while a click on the arrow gives 3.
    EXPECT_EQ(arrow.m_nHitMode, 4);
    // Mode 3 is the one in which other shapes move their points, so the unchanged origin shows
    // that the arrow ignores the drag.
    arrow.m_nHitMode = 3;
    arrow.MoveHitPart(0, 0, 50, 50, 1.0f);
    EXPECT_EQ(arrow.m_ptOrigin.x, 85.0f) << "an arrow is never dragged";
    // The point (90, 100) is inside the rectangle, so only the hidden state can make this miss.
    arrow.SetVisible(0);
    EXPECT_EQ(arrow.HitTest(90, 100, 1.0f), 0);
}

TEST(Arrow, UnknownDirectionDrawsNothing)
{
    CCLArrow arrow;
    // The field is set directly to a direction outside the valid range of 0 to kArrowDirections -
    // 1.
    arrow.m_nDirection = 9;
    arrow.m_nHitMode = 1;
    RecordingDC dc(100, 100);
    EXPECT_EQ(arrow.Draw(&dc, 1.0f, 0, 0), 0);
    EXPECT_TRUE(shapetest::ShapeCalls(dc).empty()) << dc.Log();
}

// One case of the size rule: the mark's own size, the zoom, the smallest size allowed and the size
// expected on screen.
struct MarkSize {
    int size;
    float zoom;
    int minimum;
    int drawn;
};

TEST(CountingMark, DrawnSizeFollowsTheZoomWithAMinimum)
{
    // At zoom 1 the size is taken as it is, so 8 stays 8 under a minimum of 15. At other zooms the
    // product is raised to the minimum: 15 * 0.5 = 7.5 becomes 15, and 8 * 1.5 = 12 becomes 15 but
    // stays 12 when the minimum is 10. The last case overflows int and must clamp.
    const MarkSize cases[] = {{15, 1.0f, 15, 15}, {15, 0.5f, 15, 15},          {15, 2.0f, 15, 30},
                              {8, 1.0f, 15, 8},   {8, 1.5f, 15, 15},           {8, 1.5f, 10, 12},
                              {3, 0.5f, 10, 10},  {INT_MAX, 4.0f, 10, INT_MAX}};
    for (const MarkSize& c : cases)
        EXPECT_EQ(CCL_Count::DrawnSize(c.size, c.zoom, c.minimum), c.drawn)
            << c.size << " at " << c.zoom;
}

TEST(CountingMark, OneClickPlacesItAndDraggingNeverMovesIt)
{
    CCL_CountRect mark;
    int step = 0;
    EXPECT_EQ(Move(mark, &step, 10, 10), 0);
    // The centre is stored in picture pixels: (60, 30) at zoom 2 is (30, 15).
    EXPECT_EQ(Click(mark, &step, 60, 30, 2.0f), 1);
    EXPECT_EQ(mark.m_ptCentre.x, 30.0f);
    EXPECT_EQ(mark.m_ptCentre.y, 15.0f);
    // The mode is set by hand so that the drag is not ignored merely because nothing is selected.
    mark.m_nHitMode = 3;
    mark.MoveHitPart(0, 0, 20, 20, 1.0f);
    EXPECT_EQ(mark.m_ptCentre.x, 30.0f);
    EXPECT_EQ(mark.m_nType, CL_COUNT_RECT);
    EXPECT_EQ(CCL_CountDiamond().m_nType, CL_COUNT_DIAMOND);
    EXPECT_EQ(CCL_CountCircle().m_nSize, 15);
}

TEST(CountingMark, IsHitOnARingAroundItsCentreOnly)
{
    CCL_CountCircle circle;
    CCL_CountDiamond diamond;
    CCL_Count* marks[] = {&circle, &diamond};
    for (CCL_Count* mark : marks) {
        mark->m_ptCentre = {100.0f, 100.0f};
        // The results fit a ring of radius 15, the default size, with 5 pixels of tolerance on
        // either side, both limits excluded. Distances 12 and 19 hit; 0, 10 and 20 miss. The
        // probes lie on the axes through the centre, where the circle and the diamond give the
        // same answers.
        const struct {
            int x, y, result;
        } cases[] = {{100, 100, 0}, {112, 100, 1}, {110, 100, 0}, {100, 119, 1}, {100, 120, 0}};
        for (const auto& c : cases) {
            mark->m_nHitMode = 0;
            EXPECT_EQ(mark->HitTest(c.x, c.y, 1.0f), c.result)
                << mark->m_nType << " at " << c.x << ", " << c.y;
        }
        // Rectangle selection looks at the centre. The second rectangle covers part of the ring
        // but starts at x = 101, just past the centre, and selects nothing.
        EXPECT_EQ(mark->HitTestRect(RECT{95, 95, 101, 101}, 1.0f), 1);
        mark->m_nHitMode = 0;
        EXPECT_EQ(mark->HitTestRect(RECT{101, 95, 120, 120}, 1.0f), 0);
    }
    // At zoom 0.5 the ring is 10 pixels out (the hit test's minimum) around (50, 50).
    circle.m_nHitMode = 0;
    // With a radius of 10 the outer limit is 15, so distance 14 hits and 15 misses.
    EXPECT_EQ(circle.HitTest(64, 50, 0.5f), 1);
    EXPECT_EQ(circle.HitTest(65, 50, 0.5f), 0);
}

// Unlike the segment shapes, which store picture pixels, this line stores its length in screen
// pixels at the zoom in use when it was measured.
TEST(CalibrationLine, TwoClicksMeasureInScreenPixels)
{
    CCL_Scale line;
    int step = 0;
    EXPECT_EQ(Click(line, &step, 20, 20, 2.0f), 0);
    Move(line, &step, 80, 100, 2.0f);
    EXPECT_EQ(line.m_ptSecond.x, 40.0f);
    EXPECT_EQ(Click(line, &step, 80, 100, 2.0f), 1);
    EXPECT_EQ(line.m_fValue[1], 100.0f) << "60 x 80 at zoom 2";
    EXPECT_TRUE(line.m_label.m_strText.IsEmpty());

    line.m_nHitMode = 3;
    line.MoveHitPart(0, 0, 10, 10, 1.0f);
    EXPECT_EQ(line.m_ptFirst.x, 20.0f);
    EXPECT_EQ(line.m_fValue[1], 100.0f) << "a body move keeps the length";
    // A handle move of zero distance leaves the points alone but still measures. They are 30 by 40
    // picture pixels apart, which is 50 at zoom 1 where it was 100 at zoom 2.
    line.m_nHitMode = 1;
    line.m_nHandle = 2;
    line.MoveHitPart(0, 0, 0, 0, 1.0f);
    EXPECT_EQ(line.m_fValue[1], 50.0f) << "a handle move measures again at this zoom";

    // Two clicks on the same spot still finish the line, with length 0.
    CCL_Scale point;
    ClickAll(point, {{30, 30}, {30, 30}});
    EXPECT_EQ(point.m_fValue[1], 0.0f);
}

TEST(CalibrationLine, HitsEndsAndLineAndCyclesItsHandles)
{
    CCL_Scale line;
    line.m_ptFirst = {0.0f, 0.0f};
    line.m_ptSecond = {100.0f, 0.0f};
    // Both end probes are 3 pixels off in x and y, inside the strict 4-pixel handle box.
    EXPECT_EQ(line.HitTest(3, 3, 1.0f), 1);
    EXPECT_EQ(line.m_nHandle, 1);
    EXPECT_EQ(line.HitTest(97, -3, 1.0f), 1);
    EXPECT_EQ(line.m_nHandle, 2);
    // At the middle, 6 pixels off gives 2 * sqrt(2536) = 100.72, below 100 + 0.9. Seven pixels off
    // gives 100.98 and misses.
    EXPECT_EQ(line.HitTest(50, 6, 1.0f), 1);
    EXPECT_EQ(line.m_nHitMode, 3);
    line.m_nHitMode = 0;
    EXPECT_EQ(line.HitTest(50, 7, 1.0f), 0);
    EXPECT_EQ(line.HitTestRect(RECT{90, -5, 110, 5}, 1.0f), 1);

    line.m_nHitMode = 3;
    line.m_nHandle = 0;
    // Handle 0 stands for the whole line and takes part in the cycle with mode 3, so two handles
    // make a cycle of three. Going backward from 0 wraps to 2.
    const int expected[] = {1, 2, 0, 1};
    for (int h : expected) {
        line.NextHandle(1);
        EXPECT_EQ(line.m_nHandle, h);
        EXPECT_EQ(line.m_nHitMode, h == 0 ? 3 : 1);
    }
    line.m_nHandle = 0;
    line.NextHandle(0);
    EXPECT_EQ(line.m_nHandle, 2);
}

// The bar's length is given in barUnit and the calibration in unit per picture pixel; pixels is
// the expected length at the zoom.
struct BarCase {
    const char* name;
    float length;
    const wchar_t* barUnit;
    float scale;
    const wchar_t* unit;
    float zoom;
    float pixels;
};

class ScaleBarLength : public testing::TestWithParam<BarCase> {};

TEST_P(ScaleBarLength, IsTheLengthInCalibratedPixels)
{
    const BarCase& c = GetParam();
    CCL_BiaoChi bar;
    bar.m_fLength = c.length;
    bar.m_strBarUnit = c.barUnit;
    bar.m_fScale = c.scale;
    bar.m_strUnit = c.unit;
    // The length is converted to the calibration unit, divided by the scale and multiplied by the
    // zoom. For example, 0.1 mm is 100 microns, and 100 / 0.5 gives 200 pixels; 1 inch is 25.4 mm,
    // and 25.4 / 0.254 gives 100.
    EXPECT_FLOAT_EQ(bar.BarLength(c.zoom), c.pixels);
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Bars, ScaleBarLength,
    testing::Values(BarCase{"DefaultCalibration", 100, L"\u03BCm", 1.0f, L"\u03BCm", 1, 100},
                    BarCase{"Zoomed", 100, L"\u03BCm", 1.0f, L"\u03BCm", 2, 200},
                    BarCase{"MillimetresOnMicrons", 0.1f, L"mm", 0.5f, L"\u03BCm", 1, 200},
                    BarCase{"InchOnMillimetres", 1, L"inch", 0.254f, L"mm", 1, 100},
                    // A calibration unit that is no unit converts to 1.0 whatever the length.
                    BarCase{"UnknownUnit", 100, L"mm", 0.5f, L"pixel", 1, 2},
                    // A scale of 0 has no pixel length: the bar is 0 long, never infinite.
                    BarCase{"ZeroScale", 100, L"mm", 0.0f, L"mm", 1, 0},
                    BarCase{"ZeroLengthZeroScale", 0, L"mm", 0.0f, L"mm", 1, 0}),
    [](const testing::TestParamInfo<BarCase>& p) { return std::string(p.param.name); });

TEST(ScaleBar, OneClickPlacesItWithItsLabelCentredAbove)
{
    CCL_BiaoChi bar;
    bar.m_fLength = 100.0f;
    bar.m_strBarUnit = L"\u03BCm";
    // The label's place depends on the size of its text, so the bar gets a font before it is
    // placed.
    bar.m_font = measuretest::MakeFont(L"Sans", -12, 400);
    int step = 0;
    EXPECT_EQ(Move(bar, &step, 40, 40), 0);
    EXPECT_EQ(bar.m_ptPosition.x, 40.0f) << "the bar follows the mouse";
    EXPECT_EQ(Click(bar, &step, 50, 80), 1);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(bar.m_label.m_strText, L"100.00 \u03BCm");
    const int tw = bar.m_label.m_nWidth;
    const int th = bar.m_label.m_nHeight;
    // A width of 0 would make the centring check below say nothing about the text width.
    ASSERT_GT(tw, 0);
    // The middle of the 100-pixel bar is at 50 + 50, and half the text width is taken off to
    // centre the label. Vertically it ends 2 pixels above the bar.
    EXPECT_FLOAT_EQ(bar.m_label.m_fX, 50.0f + 50.0f - tw / 2.0f);
    EXPECT_FLOAT_EQ(bar.m_label.m_fY, 80.0f - (th + 2));
    step = 1;
    EXPECT_EQ(Click(bar, &step, 0, 0), 0) << "a click past step 0 does nothing";
}

TEST(ScaleBar, HitsItsLabelAndTopRowAndMovesWithItsLabel)
{
    CCL_BiaoChi bar;
    bar.m_fLength = 100.0f;
    bar.m_strBarUnit = L"mm";
    bar.m_strUnit = L"mm";
    bar.m_ptPosition = {10.0f, 50.0f};
    // The label is put near (5000, 5000), far from the bar, so hits on one cannot be mistaken for
    // hits on the other.
    shapetest::ParkLabel(bar);
    EXPECT_EQ(bar.HitTest(60, 56, 1.0f), 1) << "tolerance sqrt(0.9 * 50 + 0.2) at the middle";
    EXPECT_EQ(bar.m_nHitMode, 3);
    bar.m_nHitMode = 0;
    EXPECT_EQ(bar.HitTest(60, 57, 1.0f), 0);
    EXPECT_EQ(bar.HitTest(5010, 5005, 1.0f), 1);
    EXPECT_EQ(bar.m_nHitMode, 2);
    EXPECT_EQ(bar.HitTestRect(RECT{5, 45, 11, 51}, 1.0f), 1);

    // Even with nothing selected the call marks the object as being dragged; only the positions
    // stay.
    bar.m_nHitMode = 0;
    bar.MoveHitPart(0, 0, 10, 10, 1.0f);
    EXPECT_EQ(bar.m_ptPosition.x, 10.0f) << "nothing selected, nothing moves";
    EXPECT_EQ(bar.m_bDragging, 1);
    bar.m_nHitMode = 3;
    // Ten mouse pixels at zoom 2 are 5 picture pixels. Mode 3 takes the label along here, whereas
    // in MoveByHitMode it moves the points alone.
    bar.MoveHitPart(0, 0, 10, 10, 2.0f);
    EXPECT_EQ(bar.m_ptPosition.x, 15.0f);
    EXPECT_EQ(bar.m_label.m_fX, 5005.0f);

    // A scale of 0 leaves a bar of length 0 that still hits at its position.
    bar.m_fScale = 0.0f;
    bar.m_nHitMode = 0;
    // The moves left the bar at (15, 55). Both distances to its coinciding ends are 0, which is
    // below the 0.9 tolerance.
    EXPECT_EQ(bar.HitTest(15, 55, 1.0f), 1);
}

TEST(ScaleBar, AnyThicknessDrawsOnlyWhatTheClipCanShow)
{
    CCL_BiaoChi bar;
    bar.m_fLength = 50.0f;
    bar.m_strBarUnit = L"mm";
    bar.m_strUnit = L"mm";
    // Without a label, the LineTo calls counted below come from the bar alone.
    bar.m_nLabelMode = LM_NONE;
    bar.m_ptPosition = {20.0f, 20.0f};
    bar.m_nThickness = INT_MAX;
    RecordingDC dc(100, 100);
    const auto start = std::chrono::steady_clock::now();
    bar.Draw(&dc, 1.0f, 0, 0);
    // The time limit catches a loop that runs once per unit of thickness, about two billion times,
    // instead of stopping at the clip.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_LT(dc.CallsNamed("LineTo").size(), 1000u);
    // The bar spans x 20 to 70, so (90, 90) is reached only if the thickness widens the right
    // tick. The point (10, 90) is left of the bar and must keep the white background.
    EXPECT_EQ(dc.Pixel(90, 90), RGB(0, 0, 0))
        << "the right tick's columns reach down to the bitmap's end";
    EXPECT_EQ(dc.Pixel(10, 90), RGB(255, 255, 255));
}

} // namespace
