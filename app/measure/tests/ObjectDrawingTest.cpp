// Drawing calls on a recording DC: end marks of lines and distances, the angle polyline (no
// arc), the construction lines of the four-point angle, parallel lines, handle squares and
// selection pens, rubber bands, and the label's position, font and background box.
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

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingDC;

// The shape calls of a log: lines, polylines, rectangles and arcs, in order.
std::vector<std::string> ShapeCalls(const RecordingDC& dc)
{
    // Handle squares and label boxes are both Rectangle calls and pass this filter, so a test that
    // compares the whole list must account for them or draw without a label. DrawText and the pen
    // and brush selections are left out.
    static const std::set<std::string> kShapes = {"MoveTo",    "LineTo", "Polyline",
                                                  "Rectangle", "Arc",    "Ellipse"};
    std::vector<std::string> out;
    for (const std::string& call : dc.Calls()) {
        // A logged call reads like "LineTo(60, 20)"; the part before the parenthesis is its name.
        if (kShapes.count(call.substr(0, call.find('('))) != 0)
            out.push_back(call);
    }
    return out;
}

// Spelled exactly as RecordingDC logs the two calls, because the tests compare strings.
std::vector<std::string> Segment(int x0, int y0, int x1, int y1)
{
    return {"MoveTo(" + std::to_string(x0) + ", " + std::to_string(y0) + ")",
            "LineTo(" + std::to_string(x1) + ", " + std::to_string(y1) + ")"};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Objects drawn without their label, so the log holds the shape alone.
template <class T>
T Unlabelled()
{
    // LM_NONE suppresses the label's text and also its background box, which would otherwise
    // appear among the shapes as a Rectangle.
    T obj;
    obj.m_nLabelMode = LM_NONE;
    return obj;
}

// One line or distance with whole-number ends, since the test casts them to int to build the
// expected segment.
struct MarkCase {
    const char* name;
    bool distance;
    CLPoint start, end;
    std::vector<std::string> expected; // after the segment itself
};

class EndMarks : public testing::TestWithParam<MarkCase> {};

// Zoom 1 and no scrolling make object and screen coordinates equal. The whole list is compared, so
// a missing, extra or reordered stroke fails.
TEST_P(EndMarks, AreDrawnAtBothEnds)
{
    const MarkCase& c = GetParam();
    RecordingDC dc(200, 200);
    if (c.distance) {
        CCLDistance d = Unlabelled<CCLDistance>();
        d.m_ptStart = c.start;
        d.m_ptEnd = c.end;
        d.Draw(&dc, 1.0f, 0, 0);
    } else {
        CCLLine l = Unlabelled<CCLLine>();
        l.m_ptStart = c.start;
        l.m_ptEnd = c.end;
        l.Draw(&dc, 1.0f, 0, 0);
    }
    // The segment itself comes first, then the marks of the start, then those of the end.
    const std::vector<std::string> expected =
        Join({Segment(static_cast<int>(c.start.x), static_cast<int>(c.start.y),
                      static_cast<int>(c.end.x), static_cast<int>(c.end.y)),
              c.expected});
    EXPECT_EQ(ShapeCalls(dc), expected) << dc.Log();
}

// Horizontal and vertical lines get one stroke through each end: at (10, 20) it runs from y 15 to
// 25. Oblique lines get two half strokes per end, both starting at the end point, so four in all.
// Distances reach 10 to each side instead of 5.
INSTANTIATE_TEST_SUITE_P(
    Lines, EndMarks,
    testing::Values(MarkCase{"HorizontalGetsVertical",
                             false,
                             {10, 20},
                             {60, 20},
                             Join({Segment(10, 15, 10, 25), Segment(60, 15, 60, 25)})},
                    MarkCase{"VerticalGetsHorizontal",
                             false,
                             {20, 10},
                             {20, 60},
                             Join({Segment(15, 10, 25, 10), Segment(15, 60, 25, 60)})},
                    // dx = -100, dy = 10: c = -50 is steep, a = b = 0: vertical strokes 10 long.
                    MarkCase{"ShallowSlope",
                             false,
                             {20, 30},
                             {120, 40},
                             Join({Segment(20, 30, 20, 35), Segment(20, 30, 20, 25),
                                   Segment(120, 40, 120, 45), Segment(120, 40, 120, 35)})},
                    // dx = -10, dy = 100: c = 0, r = 0: horizontal strokes (E.x +- 5, E.y).
                    MarkCase{"SteepSlope",
                             false,
                             {30, 20},
                             {40, 120},
                             Join({Segment(30, 20, 35, 20), Segment(30, 20, 25, 20),
                                   Segment(40, 120, 45, 120), Segment(40, 120, 35, 120)})},
                    MarkCase{"Diagonal",
                             false,
                             {10, 10},
                             {50, 50},
                             Join({Segment(10, 10, 15, 5), Segment(10, 10, 5, 15),
                                   Segment(50, 50, 55, 45), Segment(50, 50, 45, 55)})},
                    MarkCase{"ZeroLengthHasNone", false, {40, 40}, {40, 40}, {}},
                    MarkCase{"DistanceMarksAreTenLong",
                             true,
                             {10, 20},
                             {60, 20},
                             Join({Segment(10, 10, 10, 30), Segment(60, 10, 60, 30)})},
                    // dx = -40, dy = 40: c = -10 is within the distance's limit 11, so not steep.
                    MarkCase{"DistanceSteepnessLimit",
                             true,
                             {20, 20},
                             {60, 60},
                             Join({Segment(20, 20, 30, 10), Segment(20, 20, 10, 30),
                                   Segment(60, 60, 70, 50), Segment(60, 60, 50, 70)})}),
    [](const testing::TestParamInfo<MarkCase>& p) { return std::string(p.param.name); });

// Traces one line through three states: a selected handle, a selected body, and dragging. The pen
// width of 2 lets the test tell the normal width from the thickened one and shows that the handles
// grow with the pen.
TEST(LineDrawing, SelectionDrawsHandlesThenAWiderPen)
{
    CCLLine line = Unlabelled<CCLLine>();
    line.m_ptStart = {10, 20};
    line.m_ptEnd = {60, 20};
    line.m_nPenWidth = 2;
    line.m_nHitMode = 1;
    // Handle 2 is the line's end, so the square around (60, 20) is the larger one: 5 to each side
    // against 4 at the start.
    line.m_nHandle = 2;
    RecordingDC dc(100, 100);
    line.Draw(&dc, 1.0f, 0, 0);
    // Half-size handle size 2 + pen width 2, one more for the selected handle 2.
    const std::vector<std::string> shapes = ShapeCalls(dc);
    ASSERT_GE(shapes.size(), 2u);
    EXPECT_EQ(shapes[0], "Rectangle(6, 16, 14, 24)");
    EXPECT_EQ(shapes[1], "Rectangle(55, 15, 65, 25)");
    const std::string log = dc.Log();
    // The squares are filled in the selection colour with a null pen, so they have no outline to
    // widen them.
    EXPECT_NE(log.find("SelectObject(brush(BS_SOLID, RGB(200,0,0)))\nSelectStockObject(NULL_PEN)"),
              std::string::npos)
        << log;
    // Searching for both calls as one text proves that this pen is in force when the line starts.
    EXPECT_NE(log.find("SelectObject(pen(PS_SOLID, 2, RGB(200,0,0)))\nMoveTo(10, 20)"),
              std::string::npos)
        << "hit mode 1 keeps the pen width\n"
        << log;

    RecordingDC body(100, 100);
    // The handle number is left over from before; only the hit mode changes, and the width goes
    // from 2 to 3.
    line.m_nHitMode = 3;
    line.Draw(&body, 1.0f, 0, 0);
    EXPECT_NE(body.Log().find("pen(PS_SOLID, 3, RGB(200,0,0))"), std::string::npos)
        << "hit mode 3 thickens the pen\n"
        << body.Log();

    RecordingDC dragging(100, 100);
    // The hit mode is still 3, yet dragging brings the width back to 2 and removes the squares,
    // while the selection colour stays.
    line.m_bDragging = 1;
    line.Draw(&dragging, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dragging)[0], "MoveTo(10, 20)") << "no handles while dragging";
    EXPECT_NE(dragging.Log().find("pen(PS_SOLID, 2, RGB(200,0,0))"), std::string::npos);
    // The flag lasts for one drawing only, so a test that wants the dragging look again has to set
    // it again.
    EXPECT_EQ(line.m_bDragging, 0) << "Draw clears the dragging flag";
}

// The fractions are chosen so that rounding would show: 5.3 * 2 = 10.6 truncates to 10 and gives 7
// after scrolling by 3, where rounding would give 8. The end's x is 40.2 * 2 = 80.4, so 80 - 5 =
// 75.
TEST(LineDrawing, ZoomAndScrollTruncateBeforeScrolling)
{
    CCLLine line = Unlabelled<CCLLine>();
    line.m_ptStart = {10.7f, 5.3f};
    line.m_ptEnd = {40.2f, 5.3f};
    RecordingDC dc(200, 200);
    line.Draw(&dc, 2.0f, 5, 3);
    EXPECT_EQ(ShapeCalls(dc)[0], "MoveTo(16, 7)") << "trunc(21.4) - 5, trunc(10.6) - 3";
    EXPECT_EQ(ShapeCalls(dc)[1], "LineTo(75, 7)");
}

// The same step variable must go into each call, since it carries the progress of the creation.
// The argument after it is 0 for a click and 1 for a move.
TEST(LineDrawing, RubberBandUsesTheDrawingColourAndMarks)
{
    CCLLine line;
    line.m_crColor = RGB(0, 0, 255);
    line.m_nPenStyle = PS_DASH;
    int step = 0;
    RecordingDC dc(200, 200);
    line.CreateByMouse(&dc, 10, 20, &step, 0, 1.0f, 0, 0);
    EXPECT_TRUE(ShapeCalls(dc).empty()) << "the first click draws nothing";
    line.CreateByMouse(&dc, 60, 20, &step, 1, 1.0f, 0, 0);
    // This line keeps its default label mode, so the exact list also shows that no label box is
    // drawn during creation.
    EXPECT_EQ(ShapeCalls(dc),
              Join({Segment(10, 20, 60, 20), Segment(10, 15, 10, 25), Segment(60, 15, 60, 25)}));
    EXPECT_NE(dc.Log().find("SelectObject(pen(PS_DASH, 1, RGB(0,0,255)))"), std::string::npos)
        << dc.Log();
}

// With pen width 1 a handle reaches 3 to each side and the selected one 4. Handle 2 is the corner
// m_pt2, so its square runs from 6 to 14 around 10. The squares come in point order, before the
// polyline.
TEST(AngleDrawing, IsAPolylineWithoutArc)
{
    CCLAngle angle = Unlabelled<CCLAngle>();
    angle.m_pt1 = {60, 10};
    angle.m_pt2 = {10, 10};
    angle.m_pt3 = {10, 60};
    angle.m_nHitMode = 1;
    angle.m_nHandle = 2;
    RecordingDC dc(100, 100);
    angle.Draw(&dc, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dc),
              (std::vector<std::string>{"Rectangle(57, 7, 63, 13)", "Rectangle(6, 6, 14, 14)",
                                        "Rectangle(7, 57, 13, 63)",
                                        "Polyline((60, 10), (10, 10), (10, 60))"}));
    EXPECT_TRUE(dc.CallsNamed("Arc").empty());
}

// The first click places the end of one arm and draws nothing. The second click, at (30, 10),
// places the corner and redraws the arm, and the last move adds the second arm from there. Points
// that were only moved over, such as (20, 20), do not remain.
TEST(AngleDrawing, RubberBandShowsTheArmsPlacedSoFar)
{
    CCLAngle angle;
    int step = 0;
    RecordingDC dc(100, 100);
    angle.CreateByMouse(&dc, 10, 10, &step, 0, 1.0f, 0, 0);
    angle.CreateByMouse(&dc, 20, 20, &step, 1, 1.0f, 0, 0);
    angle.CreateByMouse(&dc, 30, 10, &step, 0, 1.0f, 0, 0);
    angle.CreateByMouse(&dc, 40, 40, &step, 1, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(dc), (std::vector<std::string>{"Polyline((10, 10), (20, 20))",
                                                        "Polyline((10, 10), (30, 10))",
                                                        "Polyline((10, 10), (30, 10), (40, 40))"}));
}

// The first segment lies on y = 10 and the second on x = 60, so their lines meet at (60, 10),
// outside both segments. Setting the fields directly does not compute that point, which is why the
// first drawing shows the two segments alone.
TEST(FourPointAngleDrawing, ConstructionLinesWhileAHandleIsSelected)
{
    CCLAngle4Point angle = Unlabelled<CCLAngle4Point>();
    angle.m_ptA1 = {10, 10};
    angle.m_ptA2 = {30, 10};
    angle.m_ptB1 = {60, 30};
    angle.m_ptB2 = {60, 70};
    const std::vector<std::string> segments =
        Join({Segment(10, 10, 30, 10), Segment(60, 30, 60, 70)});

    angle.m_nHitMode = 1;
    // Dragging keeps the handle squares out of the log, so the lists hold line calls only.
    angle.m_bDragging = 1;
    RecordingDC loaded(100, 100);
    angle.Draw(&loaded, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(loaded), segments) << "no intersection before the points change";

    // A move over no distance leaves the four points where they are but makes the object work out
    // the intersection.
    angle.MoveHitPart(0, 0, 0, 0, 1.0f);
    ASSERT_EQ(angle.m_ptCross.x, 60.0f);
    RecordingDC selected(100, 100);
    angle.Draw(&selected, 1.0f, 0, 0);
    // The construction lines run from the intersection to m_ptA2 and m_ptB1, here the nearer end
    // of each segment, and are drawn after the segments.
    EXPECT_EQ(ShapeCalls(selected),
              Join({segments, Segment(60, 10, 30, 10), Segment(60, 10, 60, 30)}));

    angle.m_nHitMode = 3;
    // Set once more because drawing clears it; without it the handle squares would join the list.
    angle.m_bDragging = 1;
    RecordingDC body(100, 100);
    angle.Draw(&body, 1.0f, 0, 0);
    EXPECT_EQ(ShapeCalls(body), segments) << "only a selected handle shows them";
}

// The mouse positions are zoomed coordinates with the scroll offset still in them. With offset 10
// the first segment is drawn from (10, 20) to (50, 20) and the second goes down at x = 90, so they
// meet at (90, 20), where both construction lines start.
TEST(FourPointAngleDrawing, LastRubberBandIntersectsInScreenCoordinates)
{
    CCLAngle4Point angle;
    int step = 0;
    RecordingDC dc(200, 200);
    const POINT clicks[] = {{20, 20}, {60, 20}, {100, 60}};
    for (const POINT& p : clicks)
        angle.CreateByMouse(&dc, p.x, p.y, &step, 0, 2.0f, 10, 0);
    // Drops what the three clicks logged, so that only the last move is compared.
    dc.ClearCalls();
    angle.CreateByMouse(&dc, 100, 140, &step, 1, 2.0f, 10, 0);
    EXPECT_EQ(ShapeCalls(dc), Join({Segment(10, 20, 50, 20), Segment(90, 60, 90, 140),
                                    Segment(90, 20, 50, 20), Segment(90, 20, 90, 60)}));
    dc.ClearCalls();
    angle.CreateByMouse(&dc, 140, 100, &step, 1, 2.0f, 10, 0);
    // Eight calls are four segments. The second segment now runs from (90, 60) to (130, 100), and
    // its line meets y = 20 at x = 50.
    EXPECT_EQ(ShapeCalls(dc).size(), 8u) << "an oblique second segment meets the first too";
}

// The first line is 41 long, an odd length chosen to show the truncation: half of it counts as 20
// on each side, so the second line runs from 20 to 60 around x = 40 and is only 40 long.
TEST(ParallelDrawing, SecondLineIsCentredOnTheThroughPoint)
{
    CCLParallel parallel = Unlabelled<CCLParallel>();
    parallel.m_ptStart = {10, 10};
    parallel.m_ptEnd = {51, 10};
    parallel.m_ptThrough = {40, 50};
    RecordingDC dc(100, 100);
    parallel.Draw(&dc, 1.0f, 0, 0);
    // trunc((10 - 51) / 2) = -20 and trunc((51 - 10) / 2) = 20.
    EXPECT_EQ(ShapeCalls(dc), Join({Segment(10, 10, 51, 10), Segment(20, 50, 60, 50)}));

    parallel.m_nHitMode = 1;
    parallel.m_nHandle = 3;
    RecordingDC selected(100, 100);
    parallel.Draw(&selected, 1.0f, 0, 0);
    const std::vector<std::string> shapes = ShapeCalls(selected);
    // Three handle squares, then two calls for each of the two lines. The count is asserted
    // because the checks below index into the list.
    ASSERT_EQ(shapes.size(), 7u);
    EXPECT_EQ(shapes[0], "Rectangle(7, 7, 13, 13)") << "start";
    EXPECT_EQ(shapes[1], "Rectangle(48, 7, 54, 13)") << "end";
    EXPECT_EQ(shapes[2], "Rectangle(36, 46, 44, 54)") << "the selected through point";
}

// Labels: a line whose label text is fixed by its values.
class LabelDrawing : public testing::Test {
protected:
    // LM_INDEX keeps measured values out of the label, so its text is the name and index alone.
    // The label's position is in object coordinates, like the line's points, and its fraction
    // again tells truncation from rounding.
    void SetUp() override
    {
        m_line.m_ptStart = {10.7f, 10.0f};
        m_line.m_ptEnd = {90.0f, 10.0f};
        m_line.m_nIndex = 1;
        m_line.m_nLabelMode = LM_INDEX;
        m_line.m_font = measuretest::MakeFont(L"Sans", -12, 400);
        m_line.m_label.m_fX = 10.7f;
        m_line.m_label.m_fY = 30.0f;
    }
    CCLLine m_line;
};

// Zoom 2 and a horizontal scroll of 5 apply to the position: y is 30 * 2 = 60. The box reaches 2
// pixels beyond the measured text on each side, from (14, 58) for a text at (16, 60).
TEST_F(LabelDrawing, PositionFontAndBackgroundBox)
{
    RecordingDC dc(200, 200);
    m_line.Draw(&dc, 2.0f, 5, 0);
    const std::vector<std::string> texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u) << dc.Log();
    // Read after Draw, which measures the text. The size depends on the fonts of the machine, so
    // the expected strings are built from it instead of fixed numbers.
    const int width = m_line.m_label.m_nWidth;
    const int height = m_line.m_label.m_nHeight;
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // trunc(21.4) - 5 = 16; the text rectangle reaches 100 pixels past the measured width.
    EXPECT_EQ(texts[0], "DrawText(\"直线_1\", (16, 60, " + std::to_string(16 + width + 100) + ", " +
                            std::to_string(60 + height) + "), 0x0)");
    // The line is not selected and has no handle squares, so the last Rectangle is the label's
    // box.
    EXPECT_EQ(dc.CallsNamed("Rectangle").back(), "Rectangle(14, 58, " +
                                                     std::to_string(16 + width + 2) + ", " +
                                                     std::to_string(60 + height + 2) + ")")
        << "the background box is shown by default";
    const std::string log = dc.Log();
    EXPECT_NE(log.find("SetTextColor(RGB(0,0,0))"), std::string::npos);
    // The height is still -12 at zoom 2: the zoom moves the label but does not enlarge its font.
    EXPECT_NE(log.find("SelectObject(font(-12, 400, italic 0, underline 0, \"Sans\"))"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("SetBkMode(TRANSPARENT)"), std::string::npos);
    EXPECT_EQ(m_line.m_label.m_bRebuild, 0);
}

TEST_F(LabelDrawing, SelectedLabelIsBoldUnderlinedAndBoxed)
{
    // With the flag off, a box can come only from the selection, which the first drawing confirms
    // by having none.
    m_line.m_label.m_bShowBackground = 0;
    RecordingDC plain(200, 200);
    m_line.Draw(&plain, 1.0f, 0, 0);
    EXPECT_TRUE(plain.CallsNamed("Rectangle").empty()) << "no box: not selected, flag 0";

    m_line.m_nHitMode = 3;
    RecordingDC dc(200, 200);
    m_line.Draw(&dc, 1.0f, 0, 0);
    const std::string log = dc.Log();
    EXPECT_NE(log.find("SelectObject(font(-12, 700, italic 0, underline 1, \"Sans\"))"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("SetTextColor(RGB(200,0,0))"), std::string::npos);
    EXPECT_NE(log.find("SelectObject(brush(BS_SOLID, RGB(100,150,100)))"), std::string::npos);
    // Bold and underline go into the drawing font only. If they reached m_font, the label would
    // stay bold after the selection ends.
    EXPECT_EQ(m_line.m_font.lfWeight, 400) << "the object's own font is unchanged";
}

// The label is drawn directly rather than through the line, so the log must be completely empty.
// It is selected as well, which shows that LM_NONE wins over the box and colour of a selection.
TEST_F(LabelDrawing, ModeNoneDrawsNothingAndClearsTheRebuildFlag)
{
    m_line.SetLabelMode(LM_NONE);
    m_line.m_nHitMode = 2;
    RecordingDC dc(200, 200);
    CTextObject& label = m_line.m_label;
    EXPECT_EQ(label.Draw(&dc, &m_line, 1.0f, 0, 0), 0);
    EXPECT_TRUE(dc.Calls().empty()) << dc.Log();
    EXPECT_EQ(label.m_bRebuild, 0);
}

// The stored text differs from what BuildText would give for this line, so the log shows which of
// the two was used. The rebuild flag is cleared before storing, as a set flag would replace the
// text at the first drawing.
TEST_F(LabelDrawing, LoadedLabelKeepsItsTextAndIsMeasuredAtFirstDrawing)
{
    m_line.m_label.m_strText = L"stored text";
    m_line.m_label.m_bRebuild = 0;
    CCLLine loaded;
    measuretest::Load(loaded, measuretest::Store(m_line));
    // The size is not known after loading, and the label has no measured area until a drawing
    // fills it in.
    EXPECT_EQ(loaded.m_label.m_nWidth, 0);
    RecordingDC dc(200, 200);
    loaded.Draw(&dc, 1.0f, 0, 0);
    ASSERT_EQ(dc.CallsNamed("DrawText").size(), 1u);
    // A search from the back limited to position 0 tests for a prefix; the rest of the call
    // depends on the measured size.
    EXPECT_EQ(dc.CallsNamed("DrawText")[0].rfind("DrawText(\"stored text\"", 0), 0u);
    EXPECT_GT(loaded.m_label.m_nWidth, 0);
    // The label starts at x = 10, truncated from 10.7, and the point lies 2 pixels beyond the
    // text's right edge, inside the same margin the box has.
    EXPECT_EQ(loaded.m_label.HitTest(10 + loaded.m_label.m_nWidth + 2, 31, 1.0f), 1)
        << "the hit area fits the measured text";

    loaded.Deselect();
    RecordingDC rebuilt(200, 200);
    loaded.Draw(&rebuilt, 1.0f, 0, 0);
    EXPECT_EQ(rebuilt.CallsNamed("DrawText")[0].rfind("DrawText(\"直线_1\"", 0), 0u)
        << "Deselect requests the rebuild";
}

// The click at (100, 80) is divided by zoom 2 when it is stored, giving (50, 40), and drawing
// multiplies it back and takes off the scroll: 50 * 2 - 10 = 90 and 80.
TEST(TextDrawing, TextSitsAtItsPositionAndIgnoresTheLabelMode)
{
    CCLText text;
    text.SetText(L"注释\nnote");
    text.m_font = measuretest::MakeFont(L"Sans", -14, 400);
    text.m_nLabelMode = LM_NONE;
    int step = 0;
    // Placing a text draws nothing, so the call gets by without a device context.
    text.CreateByMouse(nullptr, 100, 80, &step, 0, 2.0f, 0, 0);
    RecordingDC dc(300, 300);
    EXPECT_EQ(text.Draw(&dc, 2.0f, 10, 0), 1);
    const std::vector<std::string> texts = dc.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u) << dc.Log();
    EXPECT_EQ(texts[0].rfind("DrawText(\"注释\nnote\", (90, 80, ", 0), 0u) << texts[0];
    EXPECT_TRUE(dc.CallsNamed("MoveTo").empty()) << "no shape and no handles";

    text.m_nHitMode = 4;
    RecordingDC selected(300, 300);
    text.Draw(&selected, 2.0f, 10, 0);
    EXPECT_NE(selected.Log().find("SetTextColor(RGB(200,0,0))"), std::string::npos);

    // A text object without text returns 0 and draws nothing even while visible; hiding it changes
    // neither result.
    CCLText empty;
    RecordingDC none(100, 100);
    EXPECT_EQ(empty.Draw(&none, 1.0f, 0, 0), 0);
    empty.SetVisible(0);
    EXPECT_EQ(empty.Draw(&none, 1.0f, 0, 0), 0);
    EXPECT_TRUE(none.Calls().empty());
}

// Each object goes through the base class pointer, so the class's own Draw is tested. The label
// modes are left at their defaults, so a label drawn for a hidden shape would show up as well.
TEST(Drawing, InvisibleObjectsDrawNothing)
{
    CCLLine line;
    CCLDistance distance;
    CCLAngle angle;
    CCLAngle4Point angle4;
    CCLParallel parallel;
    CCLText text;
    // Without a text this object would draw nothing anyway, and its row would prove nothing about
    // visibility.
    text.SetText(L"x");
    for (CCLObject* obj :
         std::initializer_list<CCLObject*>{&line, &distance, &angle, &angle4, &parallel, &text}) {
        obj->SetVisible(0);
        RecordingDC dc(50, 50);
        EXPECT_EQ(obj->Draw(&dc, 1.0f, 0, 0), 0);
        EXPECT_TRUE(dc.Calls().empty()) << obj->GetRuntimeClass()->m_lpszClassName;
    }
}

// A style number that names no pen style must fall back to PS_SOLID and leave the width and colour
// as they are.
TEST(Drawing, PenStyleFromACraftedFileDrawsSolid)
{
    CCLLine line = Unlabelled<CCLLine>();
    line.m_nPenStyle = 77;
    line.m_ptEnd = {30, 0};
    RecordingDC dc(50, 50);
    line.Draw(&dc, 1.0f, 0, 0);
    EXPECT_NE(dc.Log().find("SelectObject(pen(PS_SOLID, 1, RGB(0,0,0)))"), std::string::npos)
        << dc.Log();
}

// The limits must be applied after scrolling. Here x is far below INT_MIN and the scroll offset is
// INT_MIN; clamping first would give INT_MIN - INT_MIN = 0, and y would become 0 in the same way,
// instead of the two extremes expected.
TEST(Drawing, ExtremeCoordinatesSaturate)
{
    CCLLine line = Unlabelled<CCLLine>();
    line.m_ptStart = {-3e38f, 3e38f};
    line.m_ptEnd = {3e38f, -3e38f};
    // Hit mode 3 makes the pen one wider and the handles add the width to their size, so both sums
    // start from the largest int.
    line.m_nPenWidth = INT_MAX;
    line.m_nHitMode = 3;
    RecordingDC dc(50, 50);
    line.Draw(&dc, 4.0f, INT_MIN, INT_MAX);
    const std::vector<std::string> shapes = ShapeCalls(dc);
    ASSERT_FALSE(shapes.empty());
    // The first two shapes are the squares of the two handles, since the line is selected; the
    // line itself starts at index 2.
    EXPECT_EQ(shapes[2], "MoveTo(-2147483648, 2147483647)") << dc.Log();
}

} // namespace
