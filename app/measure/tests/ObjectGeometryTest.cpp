// Geometry of the objects: creation steps and measured values, hit tests at the boundaries of
// their tolerances, rectangle selection, moves, NextHandle, the base's setters, and what
// degenerate input gives.
#include "CCLAngle.h"
#include "CCLAngle4Point.h"
#include "CCLDistance.h"
#include "CCLLine.h"
#include "CCLParallel.h"
#include "CCLText.h"
#include "CLObjectType.h"
#include "MeasureMath.h"

#include "mfc/CDC.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// A DC for the rubber bands of CreateByMouse: a memory DC with its default bitmap.
class MouseDC {
public:
    // A null source makes the memory DC compatible with the screen, so these tests need no window.
    MouseDC() { m_dc.CreateCompatibleDC(nullptr); }
    CDC* operator->() { return &m_dc; }
    CDC* Get() { return &m_dc; }

private:
    CDC m_dc;
};

// Clicks (and moves) at zoomed-picture points; returns what the last call returned.
int Click(CCLObject& obj, int* pStep, int x, int y, float zoom = 1.0f)
{
    // Each call gets a fresh DC, so nothing drawn before carries over; progress lives in obj and
    // in *pStep alone. The fifth argument of CreateByMouse is 0 for a click and 1 for a move.
    MouseDC dc;
    return obj.CreateByMouse(dc.Get(), x, y, pStep, 0, zoom, 0, 0);
}

int MoveTo(CCLObject& obj, int* pStep, int x, int y, float zoom = 1.0f)
{
    MouseDC dc;
    return obj.CreateByMouse(dc.Get(), x, y, pStep, 1, zoom, 0, 0);
}

// Coordinates are cut to int before the click, so pass whole numbers: 10.5 would be clicked as 10.
// The checks use EXPECT because the ASSERT macros return void and cannot stand in a function that
// returns a line.
CCLLine MakeLine(float x0, float y0, float x1, float y1)
{
    CCLLine line;
    int step = 0;
    // The first click returns 0 and leaves step at 1. The second returns 1 for a finished object
    // and puts step back to 0, so the same counter can start the next one.
    EXPECT_EQ(Click(line, &step, static_cast<int>(x0), static_cast<int>(y0)), 0);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(Click(line, &step, static_cast<int>(x1), static_cast<int>(y1)), 1);
    EXPECT_EQ(step, 0);
    return line;
}

TEST(SaturatingConversion, TruncatesTowardZeroAndNeverOverflows)
{
    EXPECT_EQ(measure::SaturateToInt(21.4), 21);
    EXPECT_EQ(measure::SaturateToInt(-0.9), 0);
    EXPECT_EQ(measure::SaturateToInt(-7.9), -7);
    // Casting NaN or an out-of-range double to int is undefined behaviour in C++, so such values
    // must be settled before the cast: NaN becomes 0, the rest go to the nearer limit.
    EXPECT_EQ(measure::SaturateToInt(std::nan("")), 0);
    EXPECT_EQ(measure::SaturateToInt(1e300), INT_MAX);
    EXPECT_EQ(measure::SaturateToInt(-1e300), INT_MIN);
    EXPECT_EQ(measure::SaturateToInt(std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(measure::ToScreen(10.7f, 2.0f, 5), 16) << "trunc(21.4) - 5";
    EXPECT_EQ(measure::ToScreen(-0.5f, 1.0f, 1), -1) << "trunc first, then the scroll";
    // The subtraction must saturate as well as the product: INT_MAX - (-10) is beyond int, and so
    // is INT_MIN - 10 in the next check.
    EXPECT_EQ(measure::ToScreen(FLT_MAX, 4.0f, -10), INT_MAX);
    EXPECT_EQ(measure::ToScreen(-FLT_MAX, 1.0f, 10), INT_MIN);
    // 7 / 0 would be infinity, which would spread through every later length or angle; the largest
    // finite float is stored instead.
    EXPECT_EQ(measure::ToImage(7, 0.0f), FLT_MAX) << "a zero zoom stores a finite coordinate";
    EXPECT_EQ(measure::ToStored(std::nan("")), 0.0f);
}

TEST(SegmentHit, SquaresAreSummedInSixtyFourBits)
{
    const POINT far0 = {INT_MIN, INT_MIN};
    const POINT far1 = {INT_MAX, INT_MAX};
    // Each axis differs by 2^32 - 1, whose square still fits 64 bits, but the sum of two such
    // squares does not. A wrapped sum would make the two farthest points look closer than they
    // are.
    EXPECT_EQ(measure::SquaredDistance(far0, far1), UINT64_MAX) << "saturates, does not wrap";
    // 92682 * 92682 is 8589953124, about twice the largest unsigned 32-bit value. The braces
    // around the first factor make the expected product 64-bit too.
    EXPECT_EQ(measure::SquaredDistance(POINT{-46341, 0}, POINT{46341, 0}), uint64_t{92682} * 92682)
        << "beyond what 32 bits hold";
    EXPECT_TRUE(measure::HitsSegment(POINT{0, 0}, POINT{-100000, 0}, POINT{100000, 0}));
    // A segment without length is never a hit here, even though the distances to both of its ends
    // are equal and very large.
    EXPECT_FALSE(measure::HitsSegment(POINT{0, 0}, far0, far0));
}

TEST(Line, ClicksMeasureTheLengthAndPlaceTheLabel)
{
    // The sides are 30 and 40, so the length is 50, kept in slot 1 of m_fValue. The label goes 5
    // pixels right of and below the first click, to (15, 25), and is marked for rebuilding.
    CCLLine line = MakeLine(10, 20, 40, 60);
    EXPECT_FLOAT_EQ(line.m_fValue[1], 50.0f);
    EXPECT_EQ(line.m_label.m_fX, 15.0f);
    EXPECT_EQ(line.m_label.m_fY, 25.0f);
    EXPECT_EQ(line.m_label.m_bRebuild, 1);

    CCLLine zoomed;
    int step = 0;
    // At zoom 2 the clicks at x 21 and 41 are stored as 10.5 and 20.5, and both have y 5, so the
    // length is 10. The move between them sets only a passing end point (15.5, 15), which the
    // second click replaces.
    Click(zoomed, &step, 21, 10, 2.0f);
    MoveTo(zoomed, &step, 31, 30, 2.0f);
    EXPECT_EQ(zoomed.m_ptEnd.x, 15.5f) << "moves follow the mouse";
    EXPECT_EQ(Click(zoomed, &step, 41, 10, 2.0f), 1);
    EXPECT_EQ(zoomed.m_ptStart.x, 10.5f);
    EXPECT_FLOAT_EQ(zoomed.m_fValue[1], 10.0f);
    // Once the line is finished, step is 0 again, so later mouse moves must not drag its end: x
    // stays at 20.5.
    EXPECT_EQ(MoveTo(zoomed, &step, 50, 50, 2.0f), 0) << "a move with step 0 does nothing";
    EXPECT_EQ(zoomed.m_ptEnd.x, 20.5f);
}

TEST(Line, TwoClicksAtOnePointGiveLengthZero)
{
    CCLLine line = MakeLine(30, 30, 30, 30);
    EXPECT_EQ(line.m_fValue[1], 0.0f);
    // An empty label far away cannot claim the points tested below, because HitTest asks the label
    // before the handles.
    line.m_label.m_nWidth = line.m_label.m_nHeight = 0;
    line.m_label.m_fX = line.m_label.m_fY = 500.0f;
    // (32, 31) is 2 and 1 pixels from the point, inside the handle. (30, 34) is exactly 4 away,
    // which no longer counts, and a line of length 0 has no body to catch it.
    EXPECT_EQ(line.HitTest(32, 31, 1.0f), 1);
    EXPECT_EQ(line.m_nHitMode, 1) << "only the handles can be hit";
    EXPECT_EQ(line.HitTest(30, 34, 1.0f), 0);
}

// One point to test and what HitTest must leave behind. The name becomes part of the test's name,
// so within a suite it must be unique and made of letters and digits only.
struct HitCase {
    const char* name;
    int x;
    int y;
    int result;
    int hitMode;
    int handle;
};

// A horizontal line (0, 0)-(200, 0) with a 40 x 12 label at (100, 50), zoom 1.
class LineHit : public testing::TestWithParam<HitCase> {};

// The order of the tests is label, handles, body, and the first that matches decides hit mode 2, 1
// or 3. The handle number is 0 unless a handle was hit.
TEST_P(LineHit, FindsLabelHandleOrBody)
{
    const HitCase& c = GetParam();
    CCLLine line;
    line.m_ptStart = {0.0f, 0.0f};
    line.m_ptEnd = {200.0f, 0.0f};
    line.m_label.m_fX = 100.0f;
    line.m_label.m_fY = 50.0f;
    line.m_label.m_nWidth = 40;
    line.m_label.m_nHeight = 12;
    // The 9s are markers no hit produces. A miss must leave both members as they were, so cases
    // that expect 0 also expect 9 and 9.
    line.m_nHitMode = 9;
    line.m_nHandle = 9;
    EXPECT_EQ(line.HitTest(c.x, c.y, 1.0f), c.result);
    EXPECT_EQ(line.m_nHitMode, c.hitMode);
    EXPECT_EQ(line.m_nHandle, c.handle);
}

// The body tolerance equals letting the distances to both ends add up to at most 0.9 more than the
// length. At (100, 9) the sum is about 200.81, under 200.9; at (100, 10) it is about 201.0 and
// misses. At (201, 0) the sum is 202, so only the end handle, 1 pixel away, catches it.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, LineHit,
    testing::Values(
        // The body tolerance at the middle of a 200-pixel segment is sqrt(0.9 * 100 + 0.2025).
        HitCase{"BodyAtNine", 100, 9, 1, 3, 0}, HitCase{"MissAtTen", 100, 10, 0, 9, 9},
        HitCase{"BodyAboveAtNine", 100, -9, 1, 3, 0}, HitCase{"BeyondTheEnd", 201, 0, 1, 1, 2},
        HitCase{"FarBeyondTheEnd", 205, 0, 0, 9, 9},
        // Handles: strictly within 4 pixels; the handle wins over the body under it.
        HitCase{"StartHandle", 3, 3, 1, 1, 1}, HitCase{"StartHandleEdge", 4, 0, 1, 3, 0},
        HitCase{"StartHandleCorner", -3, -3, 1, 1, 1}, HitCase{"EndHandle", 197, -3, 1, 1, 2},
        // The label: strictly within 3 pixels around 40 x 12 at (100, 50).
        HitCase{"LabelCorner", 98, 48, 1, 2, 0}, HitCase{"LabelFarCorner", 142, 64, 1, 2, 0},
        HitCase{"LabelMissLeft", 97, 55, 0, 9, 9}, HitCase{"LabelMissRight", 143, 55, 0, 9, 9}),
    [](const testing::TestParamInfo<HitCase>& p) { return std::string(p.param.name); });

TEST(Line, LabelWinsOverHandleAndInvisibleFindsNothing)
{
    CCLLine line;
    line.m_ptStart = {10.0f, 10.0f};
    line.m_ptEnd = {100.0f, 10.0f};
    line.m_label.m_fX = 10.0f;
    line.m_label.m_fY = 10.0f;
    line.m_label.m_nWidth = 40;
    line.m_label.m_nHeight = 12;
    // (11, 11) is inside the label, within 4 pixels of the start handle and next to the body, so
    // all three compete for it.
    EXPECT_EQ(line.HitTest(11, 11, 1.0f), 1);
    EXPECT_EQ(line.m_nHitMode, 2);
    // The reset is needed because a miss does not clear the mode; without it the last check would
    // see the 2 from the hit above. The point (20, 15) is inside the label, so only invisibility
    // can explain the miss.
    line.m_nHitMode = 0;
    line.SetVisible(0);
    EXPECT_EQ(line.HitTest(20, 15, 1.0f), 0);
    EXPECT_EQ(line.m_nHitMode, 0);
}

// Hit mode 1 drags one handle, 2 the label, 3 the body without its label, and 4 the body together
// with its label. The steps build on each other, so changing one move shifts the numbers expected
// after it.
TEST(Line, MovesByHitMode)
{
    CCLLine line = MakeLine(0, 0, 30, 40);
    line.m_nHitMode = 1;
    line.m_nHandle = 2;
    // The mouse travel is divided by the zoom: (110 - 100) / 2 = 5, so the end goes from x 30 to
    // 35 and the length is worked out again from 35 and 40.
    line.MoveHitPart(100, 100, 110, 100, 2.0f);
    EXPECT_EQ(line.m_ptEnd.x, 35.0f) << "10 screen pixels at zoom 2";
    EXPECT_FLOAT_EQ(line.m_fValue[1], std::sqrt(35.0f * 35.0f + 1600.0f));
    EXPECT_EQ(line.m_bDragging, 1);

    const float length = line.m_fValue[1];
    line.m_nHitMode = 3;
    // Both ends shift by (4, 6), so the end's y becomes 46 and the length cannot change. The
    // handle number left at 2 plays no part in this mode.
    line.MoveHitPart(0, 0, 4, 6, 1.0f);
    EXPECT_EQ(line.m_ptStart.x, 4.0f);
    EXPECT_EQ(line.m_ptEnd.y, 46.0f);
    EXPECT_EQ(line.m_label.m_fX, 5.0f) << "the body moves without its label";
    EXPECT_EQ(line.m_fValue[1], length);

    line.m_nHitMode = 4;
    // Start and label shift together: 4 - 4 = 0 and 5 - 4 = 1.
    line.MoveHitPart(0, 0, -4, 0, 1.0f);
    EXPECT_EQ(line.m_ptStart.x, 0.0f);
    EXPECT_EQ(line.m_label.m_fX, 1.0f);

    line.m_nHitMode = 2;
    // The label drops from y 5 to 15, while the start keeps the y of 6 it got from the body move.
    line.MoveHitPart(0, 0, 0, 10, 1.0f);
    EXPECT_EQ(line.m_label.m_fY, 15.0f);
    EXPECT_EQ(line.m_ptStart.y, 6.0f);
}

// One end inside the rectangle is enough, and the hit mode becomes 4, so a following drag takes
// line and label along.
TEST(Line, RectangleSelectsByEitherEndPoint)
{
    CCLLine line;
    line.m_ptStart = {10.5f, 10.5f};
    line.m_ptEnd = {100.0f, 100.0f};
    EXPECT_EQ(line.HitTestRect(RECT{0, 0, 10, 10}, 1.0f), 0) << "right and bottom are outside";
    EXPECT_EQ(line.m_nHitMode, 0);
    EXPECT_EQ(line.HitTestRect(RECT{0, 0, 11, 11}, 1.0f), 1);
    EXPECT_EQ(line.m_nHitMode, 4);
    line.m_nHitMode = 0;
    // At zoom 2 the end (100, 100) is shown at (200, 200) and the start near (21, 21), so this
    // rectangle catches the end alone.
    EXPECT_EQ(line.HitTestRect(RECT{199, 199, 201, 201}, 2.0f), 1) << "the end at zoom 2";
}

// The body is one stop of the cycle, with handle 0 and hit mode 3; the handles are the others,
// with hit mode 1. For a line, stepping forward from the body gives handles 1, 2 and then 0, which
// is i % 3.
TEST(NextHandle, CyclesBodyAndHandles)
{
    struct Cycle {
        const char* name;
        CCLObject* obj;
        int handles;
    };
    CCLLine line;
    CCLDistance distance;
    CCLAngle angle;
    CCLAngle4Point angle4;
    CCLParallel parallel;
    const Cycle cycles[] = {{"line", &line, 2},
                            {"distance", &distance, 2},
                            {"angle", &angle, 3},
                            {"four-point angle", &angle4, 3},
                            {"parallel", &parallel, 3}};
    for (const Cycle& c : cycles) {
        c.obj->m_nHitMode = 3;
        c.obj->m_nHandle = 0;
        for (int i = 1; i <= c.handles + 1; ++i) {
            c.obj->NextHandle(1);
            const int expected = i % (c.handles + 1);
            EXPECT_EQ(c.obj->m_nHandle, expected) << c.name;
            EXPECT_EQ(c.obj->m_nHitMode, expected == 0 ? 3 : 1) << c.name;
        }
        // The forward loop has just ended on the body, so one step back must wrap round to the
        // last handle.
        c.obj->NextHandle(0);
        EXPECT_EQ(c.obj->m_nHandle, c.handles) << c.name << ": back from the body";
        EXPECT_EQ(c.obj->m_nHitMode, 1);
        c.obj->m_nHitMode = 4;
        c.obj->NextHandle(1);
        EXPECT_EQ(c.obj->m_nHandle, c.handles) << c.name << ": nothing in hit mode 4";
        EXPECT_EQ(c.obj->m_nHitMode, 4);
        // A handle index from a crafted record still lands in range.
        c.obj->m_nHitMode = 1;
        // Adding 1 to INT_MAX, or taking 1 from INT_MIN below, overflows int. The checks fix only
        // the range 0 to c.handles, not which handle comes out.
        c.obj->m_nHandle = INT_MAX;
        c.obj->NextHandle(1);
        EXPECT_GE(c.obj->m_nHandle, 0);
        EXPECT_LE(c.obj->m_nHandle, c.handles);
        c.obj->m_nHandle = INT_MIN;
        c.obj->NextHandle(0);
        EXPECT_GE(c.obj->m_nHandle, 0);
        EXPECT_LE(c.obj->m_nHandle, c.handles);
    }
    CCLText text;
    text.NextHandle(1);
    // A text has no handles or body to step through, so the step selects its label part, hit mode
    // 2.
    EXPECT_EQ(text.m_nHitMode, 2);
}

TEST(Distance, SelectPartMirrorsTheSetsSelection)
{
    CCLDistance distance;
    // Each row holds the argument, the hit mode and the handle. 0 selects the whole object, 1 and
    // 2 one end, and numbers outside that range clear the selection.
    const int expected[][3] = {{0, 4, 0}, {1, 1, 1}, {2, 1, 2}, {7, 0, 0}, {-1, 0, 0}};
    for (const auto& e : expected) {
        // Stale values go in before each call, so a row passes only if SelectPart writes both
        // members. The rebuild flag must stay 0, unlike after Deselect, which sets it.
        distance.m_nHitMode = 3;
        distance.m_nHandle = 5;
        distance.m_label.m_bRebuild = 0;
        distance.SelectPart(e[0]);
        EXPECT_EQ(distance.m_nHitMode, e[1]) << e[0];
        EXPECT_EQ(distance.m_nHandle, e[2]) << e[0];
        EXPECT_EQ(distance.m_label.m_bRebuild, 0);
    }
}

// p2 is the vertex, and the angle in degrees is taken between the arms to p1 and p3.
struct AngleCase {
    const char* name;
    CLPoint p1, p2, p3;
    float expected;
    float tolerance; // 0: exact
};

class ThreePointAngle : public testing::TestWithParam<AngleCase> {};

TEST_P(ThreePointAngle, IsTheAngleAtTheVertex)
{
    const AngleCase& c = GetParam();
    const float angle = CCLAngle::ThreePointAngle(c.p1, c.p2, c.p3);
    // Rounding can push a cosine just past 1 or -1, where acos gives NaN; the nearly collinear
    // case is there for that. An arm shorter than 0.01 pixel has no usable direction and gives 0.
    EXPECT_TRUE(std::isfinite(angle));
    if (c.tolerance == 0.0f)
        EXPECT_EQ(angle, c.expected);
    else
        EXPECT_NEAR(angle, c.expected, c.tolerance);
}

// In the last case the squared arm, 9e76, is far beyond the float range but fits a double, so 90
// comes out only if the squares are not kept as floats.
INSTANTIATE_TEST_SUITE_P(
    Angles, ThreePointAngle,
    testing::Values(
        // 89.9999975 in double is stored as the float 90.
        AngleCase{"Right", {10, 0}, {0, 0}, {0, 10}, 90.0f, 0.0f},
        AngleCase{"CollinearVertexBetween", {0, 0}, {5, 0}, {10, 0}, 180.0f, 0.0f},
        AngleCase{
            "NearlyCollinearRounding", {0.1f, 0.3f}, {0.2f, 0.6f}, {0.3f, 0.9f}, 180.0f, 0.01f},
        AngleCase{"CollinearVertexOutside", {0, 0}, {10, 0}, {5, 0}, 0.0f, 0.0f},
        AngleCase{"ArmBelowAHundredthOfAPixel", {3, 3}, {3, 3.005f}, {10, 10}, 0.0f, 0.0f},
        AngleCase{"AllCoincident", {1, 1}, {1, 1}, {1, 1}, 0.0f, 0.0f},
        AngleCase{"FarApartCoordinates", {-3e38f, 0}, {0, 0}, {0, 3e38f}, 90.0f, 0.0f}),
    [](const testing::TestParamInfo<AngleCase>& p) { return std::string(p.param.name); });

TEST(Angle, ThreeClicksGiveTheAngleAndHandleMovesRecomputeIt)
{
    CCLAngle angle;
    int step = 0;
    Click(angle, &step, 10, 0);
    // A move shows the point that the next click will fix: here the vertex m_pt2, and after the
    // second click m_pt3. The clicks then overwrite it.
    MoveTo(angle, &step, 3, 3);
    EXPECT_EQ(angle.m_pt2.x, 3.0f);
    Click(angle, &step, 0, 0);
    MoveTo(angle, &step, 5, 5);
    EXPECT_EQ(angle.m_pt3.x, 5.0f);
    EXPECT_EQ(Click(angle, &step, 0, 10), 1);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(angle.m_fValue[0], 90.0f);
    EXPECT_EQ(angle.m_label.m_fX, 15.0f);

    angle.m_nHitMode = 1;
    angle.m_nHandle = 3;
    // The third point goes from (0, 10) to (10, 10). With the other arm along the x axis the angle
    // drops from 90 to 45.
    angle.MoveHitPart(0, 10, 10, 10, 1.0f);
    EXPECT_FLOAT_EQ(angle.m_fValue[0], 45.0f);
    angle.m_nHitMode = 3;
    angle.MoveHitPart(0, 0, 100, 0, 1.0f);
    EXPECT_FLOAT_EQ(angle.m_fValue[0], 45.0f) << "the body keeps its value";
    EXPECT_EQ(angle.m_pt2.x, 100.0f);
}

TEST(Angle, HitsEitherArmButNotTheOpenSide)
{
    CCLAngle angle;
    angle.m_pt1 = {100.0f, 0.0f};
    angle.m_pt2 = {0.0f, 0.0f};
    angle.m_pt3 = {0.0f, 100.0f};
    // The label is put out of reach so that it cannot claim the points tested near the arms.
    angle.m_label.m_fX = 500.0f;
    EXPECT_EQ(angle.HitTest(50, 1, 1.0f), 1);
    EXPECT_EQ(angle.m_nHitMode, 3);
    EXPECT_EQ(angle.HitTest(1, 50, 1.0f), 1);
    angle.m_nHitMode = 0;
    EXPECT_EQ(angle.HitTest(50, 50, 1.0f), 0);
    // (0, 2) lies exactly on the second arm but also 2 pixels from the vertex, and the handle
    // wins.
    EXPECT_EQ(angle.HitTest(0, 2, 1.0f), 1);
    EXPECT_EQ(angle.m_nHandle, 2) << "the vertex handle";
    EXPECT_EQ(angle.HitTestRect(RECT{90, -5, 110, 5}, 1.0f), 1);
}

// Two segments a1-a2 and b1-b2, the expected angle in degrees, and the point where their extended
// lines meet. A cross of (-1, -1) with angle 0 stands for no intersection.
struct FourPointCase {
    const char* name;
    CLPoint a1, a2, b1, b2;
    float angle;
    CLPoint cross;
};

class FourPointAngle : public testing::TestWithParam<FourPointCase> {};

TEST_P(FourPointAngle, MeasuresAtTheIntersection)
{
    const FourPointCase& c = GetParam();
    CCLAngle4Point angle;
    int step = 0;
    MouseDC dc;
    const CLPoint points[4] = {c.a1, c.a2, c.b1, c.b2};
    for (int i = 0; i < 4; ++i) {
        // Points at zoom 4 keep quarter pixels exact.
        const int x = static_cast<int>(points[i].x * 4.0f);
        const int y = static_cast<int>(points[i].y * 4.0f);
        // The first three clicks return 0, and the fourth completes the object and returns 1.
        EXPECT_EQ(angle.CreateByMouse(dc.Get(), x, y, &step, 0, 4.0f, 0, 0), i == 3 ? 1 : 0);
    }
    EXPECT_TRUE(std::isfinite(angle.m_fValue[0]));
    EXPECT_NEAR(angle.m_fValue[0], c.angle, 1e-4);
    EXPECT_EQ(angle.m_ptCross.x, c.cross.x);
    EXPECT_EQ(angle.m_ptCross.y, c.cross.y);
}

// The intersection may lie outside both segments. In Oblique the second line is y = x + 1 and the
// first is y = 1, so they meet at (0, 1), left of both, at 45 degrees.
INSTANTIATE_TEST_SUITE_P(
    Angles, FourPointAngle,
    testing::Values(
        // Shares x with B1: measured towards A2 and B2.
        FourPointCase{"HorizontalAndVertical", {0, 0}, {10, 0}, {20, 10}, {20, 20}, 90.0f, {20, 0}},
        FourPointCase{"Crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, 90.0f, {5, 5}},
        // Shares y with A1: measured towards A2 and B2.
        FourPointCase{"Oblique", {1, 1}, {11, 1}, {2, 3}, {12, 13}, 45.0f, {0, 1}},
        FourPointCase{"Parallel", {0, 0}, {10, 5}, {0, 10}, {10, 15}, 0.0f, {-1, -1}},
        FourPointCase{"BothVertical", {0, 0}, {0, 10}, {5, 0}, {5, 10}, 0.0f, {-1, -1}},
        FourPointCase{"ZeroLengthSegment", {3, 3}, {3, 3}, {0, 10}, {10, 0}, 0.0f, {-1, -1}},
        // The intersection on A2 and B1: the cosine falls back to the rays towards A1 and B2.
        FourPointCase{"MeetingAtSharedEnd", {0, 0}, {10, 0}, {10, 0}, {10, 10}, 90.0f, {10, 0}}),
    [](const testing::TestParamInfo<FourPointCase>& p) { return std::string(p.param.name); });

TEST(FourPointAngle, IntersectionRulesAndHitTests)
{
    // Only the two ends of one segment are compared: A1 and B1 coincide here and the result is
    // still 0. In the next call B1 and B2 share y 0, which gives 1.
    EXPECT_EQ(CCLAngle4Point::HasAxisParallelSide({0, 0}, {1, 1}, {0, 0}, {2, 1}), 0);
    EXPECT_EQ(CCLAngle4Point::HasAxisParallelSide({0, 0}, {1, 1}, {3, 0}, {2, 0}), 1);
    // The last argument is the side opposite the angle: (9 + 16 - 25) / 24 = 0, the cosine of a
    // right angle.
    EXPECT_DOUBLE_EQ(CCLAngle4Point::CosineRule(3, 4, 5), 0.0);
    // Whatever the points, the intersection and the angle are finite numbers.
    const float values[] = {0.0f, 1.0f, -1.0f, 1e-30f, 3.0f, FLT_MAX, -FLT_MAX};
    // A fixed seed gives the same 3000 point sets on each run, so the index in a failure message
    // is enough to find the case again. The value is taken from bit 16 upwards because the low
    // bits of such a generator repeat after short periods.
    unsigned seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        CCLAngle4Point probe;
        CLPoint* const points[4] = {&probe.m_ptA1, &probe.m_ptA2, &probe.m_ptB1, &probe.m_ptB2};
        for (CLPoint* p : points) {
            seed = seed * 1103515245u + 12345u;
            p->x = values[(seed >> 16) % 7];
            seed = seed * 1103515245u + 12345u;
            p->y = values[(seed >> 16) % 7];
        }
        // The points were written straight into the members. With no part hit and no mouse travel
        // the call leaves them in place and serves to recompute the intersection and the angle.
        probe.m_nHitMode = 0;
        probe.MoveHitPart(0, 0, 0, 0, 1.0f);
        ASSERT_TRUE(std::isfinite(probe.m_ptCross.x) && std::isfinite(probe.m_ptCross.y)) << i;
        ASSERT_TRUE(std::isfinite(probe.m_fValue[0])) << i;
        ASSERT_GE(probe.m_fValue[0], 0.0f);
        ASSERT_LE(probe.m_fValue[0], 180.0f);
    }

    CCLAngle4Point angle;
    angle.m_ptA1 = {0, 0};
    angle.m_ptA2 = {10, 0};
    angle.m_ptB1 = {40, 10};
    angle.m_ptB2 = {40, 60};
    angle.m_label.m_fX = 500.0f;
    EXPECT_EQ(angle.HitTest(40, 35, 1.0f), 1) << "middle of the second segment";
    EXPECT_EQ(angle.m_nHitMode, 3);
    angle.m_nHitMode = 0;
    // The two segments are not joined: (25, 5) is the middle of the gap from (10, 0) to (40, 10)
    // and would be hit if the four points formed one chain.
    EXPECT_EQ(angle.HitTest(25, 5, 1.0f), 0) << "between A2 and B1";
    EXPECT_EQ(angle.HitTest(41, 58, 1.0f), 1);
    EXPECT_EQ(angle.m_nHandle, 4) << "handle 4 by HitTest";
    angle.m_nHitMode = 0;
    EXPECT_EQ(angle.HitTestRect(RECT{35, 55, 45, 65}, 1.0f), 1) << "only B2 inside";

    angle.m_nHitMode = 3;
    // The vertical segment goes from x 40 to 45 while the other stays on y 0, so the lines now
    // meet at (45, 0).
    angle.MoveHitPart(0, 0, 5, 0, 1.0f);
    EXPECT_EQ(angle.m_ptCross.x, 45.0f) << "a body move recomputes the intersection";
    EXPECT_EQ(angle.m_ptCross.y, 0.0f);
}

struct ParallelCase {
    const char* name;
    CLPoint start, end, through;
    float distance;
};

class ParallelDistance : public testing::TestWithParam<ParallelCase> {};

TEST_P(ParallelDistance, IsThePerpendicularDistance)
{
    const ParallelCase& c = GetParam();
    const float d = CCLParallel::LineDistance(c.start, c.end, c.through);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_NEAR(d, c.distance, 1e-4);
}

// In Oblique the point (0, 10) is 10 / sqrt(2) from the line y = x. When start and end coincide
// there is no direction to measure across, so the result is 0 and not the distance to that point.
INSTANTIATE_TEST_SUITE_P(
    Distances, ParallelDistance,
    testing::Values(ParallelCase{"Basic", {0, 0}, {10, 0}, {5, 4}, 4.0f},
                    ParallelCase{"AllYEqual", {0, 0}, {10, 0}, {20, 0}, 0.0f},
                    ParallelCase{"AllXEqual", {3, 0}, {3, 10}, {3, 20}, 0.0f},
                    ParallelCase{"Oblique", {0, 0}, {10, 10}, {0, 10}, 7.0710678f},
                    ParallelCase{"AlongTheLine", {0, 0}, {10, 10}, {30, 30}, 0.0f},
                    ParallelCase{"ThroughOnTheEnd", {0, 0}, {10, 10}, {10, 10}, 0.0f},
                    ParallelCase{"StartOnTheEnd", {10, 10}, {10, 10}, {0, 3}, 0.0f}),
    [](const testing::TestParamInfo<ParallelCase>& p) { return std::string(p.param.name); });

TEST(Parallel, CreationMovesAndHitTests)
{
    CCLParallel parallel;
    int step = 0;
    Click(parallel, &step, 0, 0);
    MoveTo(parallel, &step, 50, 0);
    Click(parallel, &step, 100, 0);
    MoveTo(parallel, &step, 50, 20);
    // The third click places T at (50, 40). The second line runs through T parallel to the first,
    // has the same length with T in its middle, and so spans x 0 to 100 at y 40. The distance goes
    // into slot 7.
    EXPECT_EQ(Click(parallel, &step, 50, 40), 1);
    EXPECT_FLOAT_EQ(parallel.m_fValue[7], 40.0f);
    EXPECT_EQ(parallel.m_label.m_fX, 5.0f);

    parallel.m_label.m_fX = 500.0f;
    EXPECT_EQ(parallel.HitTest(50, 44, 1.0f), 1) << "4 pixels off the second line, halfway";
    EXPECT_EQ(parallel.m_nHitMode, 3);
    parallel.m_nHitMode = 0;
    EXPECT_EQ(parallel.HitTest(50, 45, 1.0f), 0) << "5 pixels is outside";
    EXPECT_EQ(parallel.HitTest(100, 38, 1.0f), 1) << "the end of the second line, inclusive";
    parallel.m_nHitMode = 0;
    EXPECT_EQ(parallel.HitTest(101, 40, 1.0f), 0) << "beyond half the length from T";
    EXPECT_EQ(parallel.HitTest(70, -4, 1.0f), 1) << "the reference line";
    parallel.m_nHitMode = 0;
    EXPECT_EQ(parallel.HitTest(-2, 0, 1.0f), 1);
    EXPECT_EQ(parallel.m_nHandle, 1) << "the start handle";
    parallel.m_nHitMode = 0;
    // The rectangle holds (0, 40), an end that is worked out from T and half the length; none of
    // the three stored points is inside it.
    EXPECT_EQ(parallel.HitTestRect(RECT{-1, 35, 1, 45}, 1.0f), 1) << "an end of the second line";

    parallel.m_nHitMode = 1;
    parallel.m_nHandle = 3;
    parallel.MoveHitPart(0, 0, 30, 0, 1.0f);
    EXPECT_FLOAT_EQ(parallel.m_fValue[7], 40.0f) << "moving T along the line keeps the distance";
    parallel.m_nHandle = 2;
    // T is at (80, 40) after the last move, and this one takes the end to (100, 100). The distance
    // to y = x is (80 - 40) / sqrt(2), about 28.28.
    parallel.MoveHitPart(0, 0, 0, 100, 1.0f);
    EXPECT_NEAR(parallel.m_fValue[7], 40.0f * 100.0f / std::sqrt(20000.0f), 1e-3);

    CCLParallel degenerate;
    degenerate.m_ptStart = degenerate.m_ptEnd = {10.0f, 10.0f};
    degenerate.m_ptThrough = {10.0f, 40.0f};
    degenerate.m_label.m_fX = 500.0f;
    // (10, 25) lies halfway between the coincident ends and T, 15 pixels from each, so no handle
    // can catch it either.
    EXPECT_EQ(degenerate.HitTest(10, 25, 1.0f), 0) << "a reference line of length 0 is no line";
}

TEST(Text, PlacesMovesAndHitsAsItsLabel)
{
    CCLText text;
    text.SetText(L"");
    int step = 5;
    // A single click is enough whatever step holds, so the 5 goes back to 0. No DC is passed,
    // since placing a text draws no rubber band.
    EXPECT_EQ(text.CreateByMouse(nullptr, 100, 80, &step, 0, 2.0f, 0, 0), 1);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(text.m_ptPosition.x, 50.0f);
    EXPECT_EQ(text.m_label.m_fX, 50.0f) << "no offset";
    EXPECT_EQ(text.m_label.m_nWidth, 0);
    EXPECT_EQ(text.HitTest(102, 78, 2.0f), 1) << "an empty text is hit within 2 pixels";
    EXPECT_EQ(text.m_nHitMode, 2);
    text.m_nHitMode = 0;
    // At zoom 2 the text is shown at (100, 80). A point 2 pixels off on both axes still hits; 3
    // pixels off misses, as with the labels of the other objects.
    EXPECT_EQ(text.HitTest(103, 80, 2.0f), 0);
    EXPECT_EQ(text.HitTestRect(RECT{90, 70, 110, 90}, 2.0f), 1);
    EXPECT_EQ(text.m_nHitMode, 4);
    // Each of the four moves adds 4 / 2 = 2 to x and 2 / 2 = 1 to y, so x ends at 50 + 8 = 58 and
    // y at 40 + 4 = 44, for the position and the label alike.
    for (int mode : {1, 2, 3, 4}) {
        text.m_nHitMode = mode;
        text.MoveHitPart(0, 0, 4, 2, 2.0f);
    }
    EXPECT_EQ(text.m_ptPosition.x, 58.0f) << "moved whatever part was hit";
    EXPECT_EQ(text.m_label.m_fY, 44.0f);
}

TEST(ObjectBase, DefaultsIdsAndSetters)
{
    CCLObject a;
    CCLObject b;
    EXPECT_EQ(b.m_nID, a.m_nID + 1);
    EXPECT_EQ(a.m_nType, 0);
    EXPECT_EQ(a.m_nIndex, -1);
    EXPECT_EQ(a.m_nDecimals, 2);
    EXPECT_EQ(a.m_fScale, 1.0f);
    EXPECT_EQ(a.GetUnit(), L"\u03BCm");
    EXPECT_EQ(a.m_crSelect, RGB(200, 0, 0));
    EXPECT_EQ(a.m_nPenWidth, 1);
    EXPECT_EQ(a.m_nHandleSize, 2);
    EXPECT_EQ(a.m_bVisible, 1);
    EXPECT_STREQ(a.m_font.lfFaceName, L"System");
    EXPECT_EQ(a.m_label.m_crBack, RGB(100, 150, 100));

    CCLLine proto;
    proto.m_nHandleSize = 7;
    proto.m_bDragging = 1;
    proto.m_fValue[7] = 3.0f;
    proto.m_ptEnd = {4.0f, 5.0f};
    // The copy constructor and the assignment must agree: points and measured values are taken
    // over, while the handle size returns to its default and the drag state is cleared.
    CCLLine copy(proto);
    CCLLine assigned;
    assigned = proto;
    for (const CCLLine* c : {&copy, &assigned}) {
        EXPECT_EQ(c->m_nID, proto.m_nID) << "copies carry the prototype's id";
        EXPECT_EQ(c->m_nHandleSize, 2);
        EXPECT_EQ(c->m_bDragging, 0);
        EXPECT_EQ(c->m_fValue[7], 3.0f);
        EXPECT_EQ(c->m_ptEnd.y, 5.0f);
    }

    // While the object is locked, SetUnit and SetScale change nothing and leave the label's
    // rebuild flag alone.
    a.m_bLocked = 1;
    a.m_label.m_bRebuild = 0;
    a.SetUnit(L"mm");
    a.SetScale(0.5f);
    EXPECT_EQ(a.GetUnit(), L"\u03BCm");
    EXPECT_EQ(a.m_fScale, 1.0f);
    EXPECT_EQ(a.m_label.m_bRebuild, 0);
    a.m_bLocked = 0;
    a.SetPrecision(4);
    a.SetScale(0.5f);
    EXPECT_EQ(a.m_label.m_bRebuild, 0) << "precision and scale do not mark the label";
    // The unit comes last on purpose: it sets the rebuild flag, which would hide that precision
    // and scale leave it at 0.
    a.SetUnit(L"mm");
    EXPECT_EQ(a.m_label.m_bRebuild, 1);

    a.m_nHitMode = 2;
    // SetHitMode returns the mode it replaces, here 2.
    EXPECT_EQ(a.SetHitMode(3), 2);
    a.m_nHandle = 2;
    // SetUnit left the flag at 1, so it is cleared first to show that Deselect sets it.
    a.m_label.m_bRebuild = 0;
    EXPECT_EQ(a.Deselect(), 0);
    EXPECT_EQ(a.m_nHitMode, 0);
    EXPECT_EQ(a.m_nHandle, 0);
    EXPECT_EQ(a.m_label.m_bRebuild, 1);
    // The base class has no parts to delete and answers -1.
    EXPECT_EQ(a.DeleteSelectedParts(), -1);
}

TEST(Label, AssignmentCopiesPositionAndBackgroundOnly)
{
    CTextObject from;
    from.m_fX = 1.5f;
    from.m_fY = 2.5f;
    from.m_crBack = RGB(1, 2, 3);
    from.m_bShowBackground = 0;
    from.m_strText = L"text";
    from.m_nWidth = 40;
    from.m_bRebuild = 0;
    CTextObject to;
    // The target keeps its own text, size and rebuild flag, so it does not take over the 0 from
    // its source and its text is still due to be built.
    to = from;
    EXPECT_EQ(to.m_fX, 1.5f);
    EXPECT_EQ(to.m_fY, 2.5f);
    EXPECT_EQ(to.m_crBack, RGB(1, 2, 3));
    EXPECT_EQ(to.m_bShowBackground, 0);
    EXPECT_TRUE(to.m_strText.IsEmpty());
    EXPECT_EQ(to.m_nWidth, 0);
    EXPECT_EQ(to.m_bRebuild, 1);
}

} // namespace
