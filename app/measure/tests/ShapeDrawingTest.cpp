// Drawing calls of the shapes on a recording DC: rubber bands, full-circle arcs and centre
// marks, handle squares (which ones grow), selection and construction lines, ellipse boxes
// with the null brush, closing sides, end ticks of the calibration line, scale-bar rows and
// background, the arrow's scaled transparent copy and frame, and the counting marks' numbers.
#include "CCENcircle.h"
#include "CCLArrow.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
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
#include "ShapeTestSupport.h"

#include "testsupport/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

using shapetest::Arc;
using shapetest::Rect;
using shapetest::Segment;
using shapetest::ShapeCalls;
using testsupport::RecordingDC;

using Calls = std::vector<std::string>;

// Flattens the parts in order, so an expected list can mix braced single calls with Segment, which
// yields two entries, a MoveTo and a LineTo.
Calls Join(std::initializer_list<Calls> parts)
{
    Calls out;
    for (const Calls& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Searches the raw log, which also holds the pen, font and mode calls. A line break in the text
// demands that two calls follow each other directly.
bool Has(const RecordingDC& dc, const std::string& text)
{
    return dc.Log().find(text) != std::string::npos;
}

template <class T>
T Unlabelled()
{
    T obj;
    obj.m_nLabelMode = LM_NONE;
    return obj;
}

TEST(CircleDrawing, RubberBandThenSelectionWithHandlesAndConstructionLine)
{
    CCLCircle circle = Unlabelled<CCLCircle>();
    circle.m_crColor = RGB(0, 0, 255);
    int step = 0;
    RecordingDC dc(200, 200);
    // The fifth argument tells a click (0) from a mouse move (1): the first click draws nothing,
    // and the move previews the circle without completing it.
    circle.CreateByMouse(&dc, 50, 50, &step, 0, 1.0f, 0, 0);
    EXPECT_TRUE(ShapeCalls(dc).empty());
    circle.CreateByMouse(&dc, 80, 90, &step, 1, 1.0f, 0, 0);
    // The preview radius is the distance to the mouse, sqrt(30 * 30 + 40 * 40) = 50, and the
    // radius line follows the arc.
    EXPECT_EQ(ShapeCalls(dc), Join({{Arc(50, 50, 50)}, Segment(50, 50, 80, 90)})) << dc.Log();
    EXPECT_TRUE(Has(dc, "pen(PS_SOLID, 1, RGB(0,0,255))"));

    // The finished state is written directly instead of clicked, so the radius in m_fValue[6] has
    // to agree with the rim point: 80 - 50 = 30.
    circle.m_ptRim = {80.0f, 50.0f};
    circle.m_fValue[6] = 30.0f;
    circle.m_nHitMode = 1;
    circle.m_nHandle = 1;
    RecordingDC selected(200, 200);
    circle.Draw(&selected, 1.0f, 0, 0);
    // Centre square of half side 2 + 1, never larger; the rim point's one larger (handle 1).
    EXPECT_EQ(ShapeCalls(selected), Calls({Rect(47, 47, 53, 53), Rect(76, 46, 84, 54),
                                           Arc(50, 50, 30), Rect(49, 49, 51, 51)}))
        << selected.Log();

    circle.m_bDragging = 1;
    RecordingDC dragging(200, 200);
    circle.Draw(&dragging, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dragging),
              Join({Segment(50, 50, 80, 50), {Arc(50, 50, 30)}, {Rect(49, 49, 51, 51)}}))
        << "the radius line instead of the squares";

    circle.m_nHitMode = 3;
    circle.m_nHandle = 0;
    RecordingDC body(200, 200);
    circle.Draw(&body, 1.0f, 0, 0);
    EXPECT_TRUE(Has(body, "pen(PS_SOLID, 2, RGB(200,0,0))")) << body.Log();
}

TEST(CircleDrawing, TwoPointCircleCentresOnTheIntegerMidpointOfItsScreenEnds)
{
    CCLCircle_D circle = Unlabelled<CCLCircle_D>();
    // The ends have odd sums: (10 + 21) / 2 = 15 and (0 + 5) / 2 = 2 in integers, while rounding
    // the stored centre 15.5, 2.5 up would give 16, 3.
    circle.m_ptEnd1 = {10.0f, 0.0f};
    circle.m_ptEnd2 = {21.0f, 5.0f};
    circle.m_ptCentre = {15.5f, 2.5f};
    circle.m_fValue[6] = 6.0f;
    RecordingDC dc(100, 100);
    circle.Draw(&dc, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dc), Calls({Arc(15, 2, 6), Rect(14, 1, 16, 3)})) << dc.Log();
}

TEST(CircleDrawing, CentreDistanceGrowsItsFirstCentreWithTheBody)
{
    CDCcircle circles = Unlabelled<CDCcircle>();
    circles.m_ptCentre1 = {20.0f, 20.0f};
    circles.m_ptRim1 = {30.0f, 20.0f};
    circles.m_ptCentre2 = {80.0f, 20.0f};
    circles.m_ptRim2 = {80.0f, 40.0f};
    circles.m_fValue[6] = 10.0f;
    circles.m_fRadius2 = 20.0f;
    circles.m_nHitMode = 3;
    RecordingDC dc(200, 200);
    circles.Draw(&dc, 1.0f, 0, 0);
    // The order is part of the check: four handle squares, the first circle, the connector, the
    // second circle, then the two centre marks. The first square has half side 4, the others 3.
    EXPECT_EQ(ShapeCalls(dc), Join({{Rect(16, 16, 24, 24), Rect(27, 17, 33, 23),
                                     Rect(77, 17, 83, 23), Rect(77, 37, 83, 43), Arc(20, 20, 10)},
                                    Segment(20, 20, 80, 20),
                                    {Arc(80, 20, 20), Rect(19, 19, 21, 21), Rect(79, 19, 81, 21)}}))
        << dc.Log();
}

TEST(CircleDrawing, ConcentricCirclesWithTheirConnector)
{
    CCENcircle rings = Unlabelled<CCENcircle>();
    rings.m_ptCentre = {50.0f, 50.0f};
    rings.m_ptFirst = {50.0f, 60.0f};
    rings.m_ptSecond = {80.0f, 50.0f};
    rings.m_nHitMode = 1;
    rings.m_nHandle = 1;
    RecordingDC dc(200, 200);
    // The connector bridges the gap between the rings to the right of the centre, from 50 + 10 =
    // 60 to 50 + 30 = 80. The last small square marks the second point.
    rings.Draw(&dc, 1.0f, 0, 0);
    // Radii 10 and 30 from the points; no square grows for handle 1.
    EXPECT_EQ(ShapeCalls(dc), Join({{Rect(47, 47, 53, 53), Rect(47, 57, 53, 63),
                                     Rect(77, 47, 83, 53), Arc(50, 50, 10), Arc(50, 50, 30)},
                                    Segment(60, 50, 80, 50),
                                    {Rect(49, 49, 51, 51), Rect(79, 49, 81, 51)}}))
        << dc.Log();
}

TEST(BoxDrawing, EllipseRubberBandAndRectangleOutline)
{
    CCLEllipse ellipse;
    int step = 0;
    RecordingDC dc(200, 200);
    // The drag goes up and left, from (60, 50) to (20, 10), so the expected box shows the corners
    // put in order. The rectangle around it lies one pixel further out.
    ellipse.CreateByMouse(&dc, 60, 50, &step, 0, 1.0f, 0, 0);
    ellipse.CreateByMouse(&dc, 20, 10, &step, 1, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dc), Calls({"Ellipse(20, 10, 60, 50)", Rect(19, 9, 61, 51)}));
    // The null brush must be selected directly before the call, because Ellipse fills its inside
    // with the current brush and would cover the image beneath.
    EXPECT_TRUE(Has(dc, "SelectStockObject(NULL_BRUSH)\nEllipse")) << dc.Log();

    CCLRectangle rect = Unlabelled<CCLRectangle>();
    rect.m_ptFirst = {30.0f, 40.0f};
    rect.m_ptSecond = {10.0f, 20.0f};
    rect.m_nHitMode = 1;
    // Handles count from 1 through the corners (30, 40), (10, 40), (10, 20), (30, 20), so handle 4
    // is the last and gets the larger square. The outline visits them in the same order.
    rect.m_nHandle = 4;
    RecordingDC selected(200, 200);
    rect.Draw(&selected, 1.0f, 0, 0);
    EXPECT_EQ(
        ShapeCalls(selected),
        Calls({Rect(27, 37, 33, 43), Rect(7, 37, 13, 43), Rect(7, 17, 13, 23), Rect(26, 16, 34, 24),
               "Polyline((30, 40), (10, 40), (10, 20), (30, 20), (30, 40))"}))
        << selected.Log();
}

TEST(PointListDrawing, PolygonRubberBandClosesToTheMouse)
{
    CCLPolygon polygon;
    int step = 0;
    RecordingDC dc(200, 200);
    polygon.CreateByMouse(&dc, 10, 10, &step, 0, 1.0f, 0, 0);
    polygon.CreateByMouse(&dc, 50, 10, &step, 0, 1.0f, 0, 0);
    // Drops the calls made by the two clicks, so the list below holds only the preview of the next
    // mouse move.
    dc.ClearCalls();
    polygon.CreateByMouse(&dc, 50, 60, &step, 1, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dc),
              Join({{"Polyline((10, 10), (50, 10), (50, 60))"}, Segment(10, 10, 50, 60)}));
}

TEST(CalibrationLineDrawing, TicksAndTheStoredScreenLength)
{
    CCL_Scale line;
    int step = 0;
    RecordingDC dc(300, 300);
    line.CreateByMouse(&dc, 20, 50, &step, 0, 1.0f, 0, 0);
    line.CreateByMouse(&dc, 120, 50, &step, 1, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dc),
              Join({Segment(20, 50, 120, 50), Segment(20, 10, 20, 90), Segment(120, 10, 120, 90)}))
        << "a horizontal line gets vertical ticks 80 long";
    // This click completes the line and stores its length, 120 - 20 = 100, on which the zoom check
    // below builds.
    line.CreateByMouse(&dc, 120, 50, &step, 0, 1.0f, 0, 0);
    ASSERT_EQ(line.m_fValue[1], 100.0f);

    // At zoom 2 the line keeps its stored screen length from its first end.
    RecordingDC zoomed(300, 300);
    // The first end scales to (20 * 2, 50 * 2) = (40, 100), but the second lies 100 further on at
    // 140, not at 120 * 2 = 240.
    line.Draw(&zoomed, 2.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(zoomed)[0], "MoveTo(40, 100)");
    EXPECT_EQ(ShapeCalls(zoomed)[1], "LineTo(140, 100)");

    CCL_Scale point;
    point.m_ptFirst = point.m_ptSecond = {30.0f, 30.0f};
    point.m_nHitMode = 3;
    RecordingDC single(100, 100);
    point.Draw(&single, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(single), Calls({Rect(27, 27, 33, 33), Rect(27, 27, 33, 33)}))
        << "a line of length 0 shows its handles only";
}

TEST(ScaleBarDrawing, RowsTicksBackgroundAndLabelText)
{
    CCL_BiaoChi bar;
    // The bar runs 50 pixels, from x 20 to 70. Each tick reaches the tick height beyond the rows
    // on both sides: 60 - 4 = 56 to 60 + 2 + 4 = 66.
    bar.m_fLength = 50.0f;
    bar.m_strBarUnit = L"mm";
    bar.m_strUnit = L"mm";
    bar.m_nThickness = 2;
    bar.m_nTickHeight = 4;
    bar.m_bBackground = 1;
    bar.m_ptPosition = {20.0f, 60.0f};
    bar.m_font = measuretest::MakeFont(L"Sans", -12, 400);
    RecordingDC dc(200, 200);
    bar.Draw(&dc, 1.0f, 0, 0);
    const Calls shapes = ShapeCalls(dc);
    // One FillRect and six segments of two calls make 13; with fewer, the iterators below would
    // run past the end.
    ASSERT_GE(shapes.size(), 13u) << dc.Log();
    EXPECT_EQ(shapes[0].substr(0, 8), "FillRect");
    EXPECT_EQ(Calls(shapes.begin() + 1, shapes.begin() + 13),
              Join({Segment(20, 56, 20, 66), Segment(70, 56, 70, 66), Segment(20, 60, 70, 60),
                    Segment(21, 56, 21, 66), Segment(71, 56, 71, 66), Segment(20, 61, 70, 61)}));
    EXPECT_EQ(bar.m_label.m_strText, L"50.00 mm");
    const int tw = bar.m_label.m_nWidth;
    const int th = bar.m_label.m_nHeight;
    // The box allows for at least bar length plus thickness, 50 + 2 = 52. For a narrower text,
    // left is 20 - (52 + 5 - 50) / 2 - 5 = 20 - 3 - 5 = 12, and the bottom is 60 + 2 * 4 = 68.
    const int w = std::max(tw, 52);
    const int left = 20 - (w + 5 - 50) / 2 - 5;
    const std::string box = "FillRect((" + std::to_string(left) + ", " +
                            std::to_string(60 - th - 5) + ", " + std::to_string(left + w + 15) +
                            ", 68)";
    EXPECT_EQ(shapes[0].substr(0, box.size()), box);

    bar.m_nThickness = 0;
    bar.m_bBackground = 0;
    RecordingDC thin(200, 200);
    bar.Draw(&thin, 1.0f, 0, 0);
    EXPECT_TRUE(thin.CallsNamed("LineTo").empty()) << "a thickness of 0 draws no bar";
    EXPECT_FALSE(thin.CallsNamed("DrawText").empty()) << "but its label";
}

TEST(ArrowDrawing, ScaledTransparentCopyAndFrameWhileSelected)
{
    CCLArrow arrow;
    arrow.m_ptTip = {100.0f, 100.0f};
    arrow.m_nHitMode = 3;
    RecordingDC dc(300, 300);
    // The 120 pixel picture is copied at 30 for zoom 2. The frame stands one pixel outside it: 175
    // - 1 = 174 and 175 + 30 + 1 = 206.
    arrow.Draw(&dc, 2.0f, 10, 20);
    // Origin (92.5, 98.75) at zoom 2: (185 - 10, 197 - 20).
    EXPECT_EQ(ShapeCalls(dc),
              Calls({"TransparentBlt(175, 177, 30, 30, dc, 0, 0, 120, 120, RGB(255,255,255))",
                     "Polyline((174, 176), (206, 176), (206, 208), (174, 208), (174, 176))"}))
        << dc.Log();
    // COLORONCOLOR drops pixels instead of blending them, so the white ground keeps the exact
    // colour that TransparentBlt leaves out. The mode has to be set before the copy.
    EXPECT_TRUE(Has(dc, "SetStretchBltMode(COLORONCOLOR)\nTransparentBlt"));
    EXPECT_TRUE(Has(dc, "pen(PS_SOLID, 1, RGB(200,0,0))"));
}

TEST(CountingMarkDrawing, NumbersSitAtTheirOffsetsAndShapesAtTheirSizes)
{
    // Each digit moves the text 4 to the left: 100 - 4 = 96, 100 - 8 = 92, 100 - 12 = 88.
    const struct {
        int number;
        int x;
    } numbers[] = {{7, 96}, {42, 92}, {123, 88}};
    for (const auto& n : numbers) {
        CCL_CountCircle mark;
        mark.m_ptCentre = {100.0f, 100.0f};
        mark.m_nIndex = n.number;
        RecordingDC dc(200, 200);
        mark.Draw(&dc, 1.0f, 0, 0);
        const Calls text = dc.CallsNamed("TextOut");
        ASSERT_EQ(text.size(), 1u);
        EXPECT_EQ(text[0],
                  "TextOut(" + std::to_string(n.x) + ", 93, \"" + std::to_string(n.number) + "\")");
        EXPECT_EQ(ShapeCalls(dc), Calls({Arc(100, 100, 15)}));
    }
    CCL_CountRect square;
    CCL_CountDiamond diamond;
    // The square reaches 12 from its centre, 50 - 12 = 38, and the diamond 17, 50 - 17 = 33. Being
    // selected adds no handle squares to the list.
    square.m_ptCentre = diamond.m_ptCentre = {50.0f, 50.0f};
    square.m_nHitMode = 3;
    RecordingDC dc(200, 200);
    square.Draw(&dc, 1.0f, 0, 0);
    diamond.Draw(&dc, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dc),
              Calls({"Polyline((38, 38), (62, 38), (62, 62), (38, 62), (38, 38))",
                     "Polyline((33, 50), (50, 33), (67, 50), (50, 67), (33, 50))"}));
    EXPECT_TRUE(Has(dc, "pen(PS_SOLID, 2, RGB(200,0,0))")) << "selected: one wider";
    EXPECT_TRUE(Has(dc, "font(")) << dc.Log();
}

TEST(PointToLineDrawing, ASelectedSetShowsEveryDistanceInTheSelectedColour)
{
    CCLPsToLine set;
    set.m_crColor = RGB(0, 0, 255);
    // The first two clicks set the reference line, the third a point above it, and the repeated
    // click ends the set.
    shapetest::ClickAll(set, {{10, 100}, {190, 100}, {50, 40}, {50, 40}});
    set.m_nHitMode = 3;
    RecordingDC dc(200, 200);
    set.Draw(&dc, 1.0f, 0, 0);
    EXPECT_TRUE(Has(dc, "pen(PS_SOLID, 1, RGB(200,0,0)))\nMoveTo(50, 40)"))
        << "the element in its selected colour\n"
        << dc.Log();
    EXPECT_EQ(set.m_elements[0].m_crColor, RGB(0, 0, 255)) << "for that drawing only";
    const Calls shapes = ShapeCalls(dc);
    ASSERT_GE(shapes.size(), 4u);
    EXPECT_EQ(Calls(shapes.end() - 4, shapes.end()),
              Join({Segment(10, 100, 190, 100), Segment(50, 40, 50, 100)}))
        << "the reference line and the distances again with the set's pen";
}

} // namespace
