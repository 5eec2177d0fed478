// Geometry of the circle classes (centre and rim, two points, three points, two circles,
// concentric circles): creation steps and measured values against closed forms, the circle
// through collinear or equal points, hit tests at the handle and rim tolerances, moves and
// rectangle selection.
#include "CCENcircle.h"
#include "CCLCircle.h"
#include "CCLCircle_D.h"
#include "CCLCircle_T.h"
#include "CDCcircle.h"
#include "CLObjectType.h"
#include "CircleShape.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using shapetest::Click;
using shapetest::ClickAll;
using shapetest::Move;

// Exercises five circle classes through clicks, mouse moves, hit tests and drags, and reads the
// resulting fields. The step counter belongs to the test and is passed to each Click and Move; it
// carries the progress between them and is back at 0 once a shape is complete. m_fValue holds the
// radius at 6, the circumference at 4 and the area at 5, for the first circle where there are two.
// Tests that assign points directly skip the creation steps, so they also fill in the radii that
// their hit tests need.
constexpr double kPi = 3.1415927410125732; // the single-precision pi the classes use

// Clicks are in zoomed coordinates, while centre and radius are in picture units: at zoom 2 the
// click (26, 28) means (13, 14). The make function supplies a new shape for each run of a row.
struct CircleCase {
    const char* name;
    std::function<CCLObject*()> make;
    std::vector<POINT> clicks; // zoomed-picture points
    float zoom;
    CLPoint centre;
    float radius;
};

// The three classes are told apart at run time because the centre is read from the concrete class.
// The last cast is unchecked, so an object passed here must be one of these three; a new class in
// the table needs its own branch before it.
CLPoint CentreOf(CCLObject& obj)
{
    if (auto* c = dynamic_cast<CCLCircle*>(&obj))
        return c->m_ptCentre;
    if (auto* c = dynamic_cast<CCLCircle_D*>(&obj))
        return c->m_ptCentre;
    return static_cast<CCLCircle_T&>(obj).m_ptCentre;
}

class CircleValues : public testing::TestWithParam<CircleCase> {};

TEST_P(CircleValues, MatchTheClosedForm)
{
    const CircleCase& c = GetParam();
    // The factory returns a raw pointer, and the test takes ownership here.
    std::unique_ptr<CCLObject> obj(c.make());
    int step = 0;
    for (size_t i = 0; i < c.clicks.size(); ++i) {
        const int done = Click(*obj, &step, c.clicks[i].x, c.clicks[i].y, c.zoom);
        // Every click but the last must return 0, so a shape that completes too early fails as
        // well as one that never does.
        EXPECT_EQ(done, i + 1 == c.clicks.size() ? 1 : 0) << "click " << i;
    }
    // Completion resets the counter, which leaves it ready for the next shape.
    EXPECT_EQ(step, 0);
    const CLPoint centre = CentreOf(*obj);
    EXPECT_NEAR(centre.x, c.centre.x, 1e-4);
    EXPECT_NEAR(centre.y, c.centre.y, 1e-4);
    EXPECT_NEAR(obj->m_fValue[6], c.radius, 1e-4);
    // The expected value starts from the stored radius, not from the one in the table. That
    // permits an exact comparison although the radius itself is checked with a tolerance.
    EXPECT_EQ(obj->m_fValue[4], static_cast<float>(2.0 * kPi * obj->m_fValue[6]));
    EXPECT_EQ(obj->m_fValue[5],
              static_cast<float>(kPi * obj->m_fValue[6] * static_cast<double>(obj->m_fValue[6])));
    EXPECT_EQ(obj->m_label.m_fX, centre.x + 5.0f) << "the label sits by the centre";
    EXPECT_EQ(obj->m_label.m_fY, centre.y + 5.0f);
}

CCLObject* NewCircle()
{
    return new CCLCircle;
}
CCLObject* NewCircleD()
{
    return new CCLCircle_D;
}
CCLObject* NewCircleT()
{
    return new CCLCircle_T;
}

// In ThreePoints the right angle at (0, 0) makes the other two points a diameter, so the centre is
// (5, 5) and the radius sqrt(50). For points on one line the outermost two count, whatever their
// order: CollinearVertical has y values 9, 1 and 3, which gives the centre 5 and the radius 4.
INSTANTIATE_TEST_SUITE_P(
    Circles, CircleValues,
    testing::Values(
        CircleCase{"CentreAndRim", NewCircle, {{10, 10}, {13, 14}}, 1.0f, {10, 10}, 5.0f},
        CircleCase{"CentreAndRimZoomed", NewCircle, {{20, 20}, {26, 28}}, 2.0f, {10, 10}, 5.0f},
        CircleCase{"SameClickTwice", NewCircle, {{7, 7}, {7, 7}}, 1.0f, {7, 7}, 0.0f},
        CircleCase{"Diameter", NewCircleD, {{0, 0}, {10, 0}}, 1.0f, {5, 0}, 5.0f},
        CircleCase{"DiameterOblique", NewCircleD, {{-3, -4}, {3, 4}}, 1.0f, {0, 0}, 5.0f},
        CircleCase{"ThreePoints", NewCircleT, {{0, 0}, {10, 0}, {0, 10}}, 1.0f, {5, 5}, 7.0710678f},
        CircleCase{"ThreePointsAround", NewCircleT, {{-3, 4}, {3, 4}, {5, 0}}, 1.0f, {0, 0}, 5.0f},
        // No circle passes through points on one line: the smallest circle holding them.
        CircleCase{
            "CollinearMiddleSecond", NewCircleT, {{0, 0}, {5, 0}, {10, 0}}, 1.0f, {5, 0}, 5.0f},
        CircleCase{"CollinearVertical", NewCircleT, {{2, 9}, {2, 1}, {2, 3}}, 1.0f, {2, 5}, 4.0f},
        CircleCase{"TwoEqualPoints", NewCircleT, {{0, 0}, {0, 0}, {6, 8}}, 1.0f, {3, 4}, 5.0f},
        CircleCase{"AllEqual", NewCircleT, {{3, 3}, {3, 3}, {3, 3}}, 1.0f, {3, 3}, 0.0f}),
    [](const testing::TestParamInfo<CircleCase>& p) { return std::string(p.param.name); });

TEST(CircleValues, SinglePrecisionConstantsOfASmallCircle)
{
    CCLCircle circle;
    ClickAll(circle, {{10, 10}, {13, 14}});
    EXPECT_EQ(circle.m_fValue[6], 5.0f);
    // The literals pin the precision of pi itself, which the table test cannot do because it uses
    // the same constant. With pi in full double precision the circumference would round to
    // 31.415926.
    EXPECT_EQ(circle.m_fValue[4], 31.415928f);
    EXPECT_EQ(circle.m_fValue[5], 78.539818f);
}

TEST(CircleThroughPoints, IsFiniteForAnyFinitePoints)
{
    // The mix provokes overflow and underflow in float: the square of 1e20 is too large, the
    // square of 1e-30 becomes 0, and FLT_MAX minus -FLT_MAX is infinite. With eight values, equal
    // and collinear points also turn up often.
    const float values[] = {0.0f, 1.0f, -1.0f, 1e-30f, 3.0f, 1e20f, FLT_MAX, -FLT_MAX};
    unsigned seed = 99;
    auto next = [&seed, &values] {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same sequence in
        // each run. The index comes from the upper bits because the low bits of such a generator
        // repeat after a short period.
        seed = seed * 1103515245u + 12345u;
        return values[(seed >> 16) % 8];
    };
    for (int i = 0; i < 4000; ++i) {
        // Braced initialisers are evaluated from left to right, so x is drawn before y and a
        // failing index can be reproduced.
        const CLPoint p1 = {next(), next()};
        const CLPoint p2 = {next(), next()};
        const CLPoint p3 = {next(), next()};
        // The start value is negative so that a radius the function never wrote fails the check
        // below.
        float r = -1.0f;
        const CLPoint c = measure::CircleThroughPoints(p1, p2, p3, &r);
        ASSERT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(r)) << i;
        ASSERT_GE(r, 0.0f);
    }
}

TEST(ThreePointCircle, RubberBandsFollowTheMouse)
{
    CCLCircle_T circle;
    int step = 0;
    Click(circle, &step, 0, 0);
    Move(circle, &step, 10, 0);
    EXPECT_EQ(circle.m_pt2.x, 10.0f) << "the second point follows before its click";
    Click(circle, &step, 10, 0);
    EXPECT_EQ(step, 2);
    // With two points fixed, the mouse acts as the third: (0, 0), (10, 0) and (0, 10) already give
    // the centre (5, 5) before the last click.
    Move(circle, &step, 0, 10);
    EXPECT_EQ(circle.m_ptCentre.x, 5.0f) << "the circle is shown through the mouse";
    EXPECT_EQ(Click(circle, &step, 10, 10), 1);
    EXPECT_EQ(circle.m_ptCentre.y, 5.0f);

    circle.m_nHitMode = 1;
    circle.m_nHandle = 3;
    // Handle 3 takes the third point from (10, 10) to (0, 10), another corner of the same square,
    // so the circle must come out unchanged.
    circle.MoveHitPart(0, 0, -10, 0, 1.0f);
    EXPECT_EQ(circle.m_pt3.x, 0.0f);
    EXPECT_NEAR(circle.m_ptCentre.x, 5.0f, 1e-5) << "(0,0) (10,0) (0,10): still centred at 5,5";
    EXPECT_NEAR(circle.m_fValue[6], 7.0710678f, 1e-5);
}

// A centre-and-rim circle around (100, 100) with radius 50 at zoom 1, its label out of reach.
struct RimCase {
    const char* name;
    int x;
    int y;
    int result;
    // Mode 1 is the handle, 2 the label and 3 the body; the handle is 0 for the last two. Rows
    // that miss keep the preset 9.
    int hitMode;
    int handle;
};

class CircleHit : public testing::TestWithParam<RimCase> {};

TEST_P(CircleHit, TestsLabelCentreRimPointAndRim)
{
    const RimCase& c = GetParam();
    CCLCircle circle;
    circle.m_ptCentre = {100.0f, 100.0f};
    circle.m_ptRim = {150.0f, 100.0f};
    // No click computes the radius here, so it is set to agree with the rim point, 150 - 100 = 50.
    circle.m_fValue[6] = 50.0f;
    circle.m_label.m_fX = 10.0f;
    circle.m_label.m_fY = 10.0f;
    circle.m_label.m_nWidth = 40;
    circle.m_label.m_nHeight = 12;
    circle.m_nHitMode = 9;
    circle.m_nHandle = 9;
    EXPECT_EQ(circle.HitTest(c.x, c.y, 1.0f), c.result);
    EXPECT_EQ(circle.m_nHitMode, c.hitMode);
    EXPECT_EQ(circle.m_nHandle, c.handle);
}

// Centre and rim point are found up to 3 pixels away in x and y, while the rim needs a distance
// below 5 on either side. A point between centre and rim, such as (120, 110), finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, CircleHit,
    testing::Values(
        RimCase{"Label", 11, 11, 1, 2, 0}, RimCase{"Centre", 103, 97, 1, 3, 0},
        RimCase{"BesideTheCentre", 104, 100, 0, 9, 9}, RimCase{"RimPoint", 153, 103, 1, 1, 1},
        // 4 pixels off the rim point is no handle hit, but the rim still is.
        RimCase{"RimBesideThePoint", 154, 100, 1, 3, 0},
        RimCase{"RimFourOutside", 100, 154, 1, 3, 0}, RimCase{"RimFiveOutside", 100, 155, 0, 9, 9},
        RimCase{"RimFourInside", 100, 146, 1, 3, 0}, RimCase{"RimFiveInside", 100, 145, 0, 9, 9},
        RimCase{"Inside", 120, 110, 0, 9, 9}),
    [](const testing::TestParamInfo<RimCase>& p) { return std::string(p.param.name); });

TEST(CircleHit, ZoomScalesCentreAndRadiusButNotTheTolerance)
{
    CCLCircle circle;
    circle.m_ptCentre = {10.0f, 10.0f};
    circle.m_ptRim = {15.0f, 10.0f};
    circle.m_fValue[6] = 5.0f;
    shapetest::ParkLabel(circle);
    EXPECT_EQ(circle.HitTest(100, 154, 10.0f), 1) << "radius 50 on screen";
    // The tolerance is in screen pixels. If it grew with the zoom, this point 5 pixels outside the
    // rim would still hit.
    EXPECT_EQ(circle.HitTest(100, 155, 10.0f), 0);
    circle.SetVisible(0);
    circle.m_nHitMode = 0;
    // The point lies exactly on the rim, so visibility alone decides the result.
    EXPECT_EQ(circle.HitTest(100, 150, 10.0f), 0) << "an invisible circle finds nothing";
}

TEST(CircleMoves, CentreMovesTheCircleAndTheRimPointItsRadius)
{
    CCLCircle circle;
    ClickAll(circle, {{10, 10}, {13, 14}});
    circle.m_nHitMode = 3;
    // The mouse offset is divided by the zoom: (20, 10) at zoom 2 moves the centre and the rim
    // point by (10, 5), to (20, 15) and (23, 19).
    circle.MoveHitPart(0, 0, 20, 10, 2.0f);
    EXPECT_EQ(circle.m_ptCentre.x, 20.0f);
    EXPECT_EQ(circle.m_ptRim.y, 19.0f);
    EXPECT_EQ(circle.m_fValue[6], 5.0f);
    EXPECT_EQ(circle.m_label.m_fX, 15.0f) << "a body move leaves the label";

    circle.m_nHitMode = 1;
    circle.m_nHandle = 1;
    circle.MoveHitPart(0, 0, 0, 3, 1.0f);
    // The rim point is now (23, 22), which is (3, 7) from the centre.
    EXPECT_EQ(circle.m_fValue[6], std::sqrt(9.0f + 49.0f));
    // The radius was rounded to float before it was squared, so the area may differ from 58 pi in
    // the last digits.
    EXPECT_FLOAT_EQ(circle.m_fValue[5], static_cast<float>(kPi * 58.0));

    circle.m_nHitMode = 4;
    circle.MoveHitPart(0, 0, 1, 1, 1.0f);
    EXPECT_EQ(circle.m_label.m_fX, 16.0f);
    EXPECT_EQ(circle.m_ptCentre.x, 21.0f);

    CCLCircle_D diameter;
    ClickAll(diameter, {{0, 0}, {10, 0}});
    diameter.m_nHitMode = 1;
    diameter.m_nHandle = 2;
    // The second end goes from (10, 0) to (20, 0), which doubles the diameter and shifts the
    // centre.
    diameter.MoveHitPart(0, 0, 10, 0, 1.0f);
    EXPECT_EQ(diameter.m_ptCentre.x, 10.0f) << "the centre follows the ends";
    EXPECT_EQ(diameter.m_fValue[6], 10.0f);
}

TEST(CircleSelection, RectangleHoldsAnyDefiningPoint)
{
    CCLCircle_T circle;
    circle.m_ptCentre = {50.0f, 50.0f};
    circle.m_pt1 = {0.0f, 50.0f};
    circle.m_pt2 = {100.0f, 50.0f};
    circle.m_pt3 = {50.0f, 0.0f};
    EXPECT_EQ(circle.HitTestRect(RECT{60, 60, 70, 70}, 1.0f), 0);
    EXPECT_EQ(circle.m_nHitMode, 0);
    EXPECT_EQ(circle.HitTestRect(RECT{45, 45, 51, 51}, 1.0f), 1) << "the centre alone";
    // A selection by rectangle sets mode 4, the mode in which a drag takes the label along.
    EXPECT_EQ(circle.m_nHitMode, 4);
    circle.m_nHitMode = 0;
    // The selection is in zoomed coordinates: P2 at (100, 50) appears at (200, 100).
    EXPECT_EQ(circle.HitTestRect(RECT{199, 99, 201, 101}, 2.0f), 1) << "P2 at zoom 2";
}

TEST(CentreDistance, FourClicksMeasureTheCentresAndBothCircles)
{
    CDCcircle circles;
    int step = 0;
    EXPECT_EQ(Click(circles, &step, 0, 0), 0);
    Move(circles, &step, 6, 8);
    EXPECT_EQ(circles.m_fValue[6], 10.0f) << "the first circle follows the mouse";
    EXPECT_EQ(Click(circles, &step, 10, 0), 0);
    EXPECT_EQ(step, 2);
    // After two clicks the first circle is fixed and the second has no centre yet, so a move must
    // change nothing.
    Move(circles, &step, 99, 99);
    EXPECT_EQ(circles.m_fValue[6], 10.0f) << "nothing follows before the second centre";
    EXPECT_EQ(Click(circles, &step, 50, 0), 0);
    EXPECT_EQ(step, 3);
    // The distance is stored twice, at 1 and at 7, and both must stay equal through later moves.
    EXPECT_EQ(circles.m_fValue[1], 50.0f);
    EXPECT_EQ(circles.m_fValue[7], 50.0f);
    EXPECT_EQ(circles.m_label.m_fX, 30.0f) << "by the midpoint of the centres";
    EXPECT_EQ(circles.m_label.m_fY, 5.0f);
    Move(circles, &step, 50, 30);
    EXPECT_EQ(circles.m_fRadius2, 30.0f);
    EXPECT_EQ(Click(circles, &step, 50, 20), 1);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(circles.m_fRadius2, 20.0f);
    EXPECT_EQ(circles.m_fValue[4], static_cast<float>(2.0 * kPi * 10.0));
    EXPECT_EQ(circles.m_fArea2, static_cast<float>(kPi * 400.0));

    // The second centre (handle 2) moves with the distance; the midpoint stays.
    circles.m_nHitMode = 1;
    circles.m_nHandle = 2;
    // The second centre goes to (80, 0) while its rim point stays at (50, 20), so the radius
    // changes along with the distance.
    circles.MoveHitPart(0, 0, 30, 0, 1.0f);
    EXPECT_EQ(circles.m_fValue[7], 80.0f);
    EXPECT_EQ(circles.m_fValue[1], 80.0f);
    EXPECT_EQ(circles.m_fRadius2, std::sqrt(900.0f + 400.0f));
    circles.m_nHandle = 3;
    // The rim point follows to (80, 20), straight below the centre, and the radius is 20 again.
    circles.MoveHitPart(0, 0, 30, 0, 1.0f);
    EXPECT_EQ(circles.m_fRadius2, 20.0f) << "the second rim point (handle 3)";
    circles.m_nHitMode = 3;
    // A body move shifts all the points by the same amount, which leaves the distance at 80.
    circles.MoveHitPart(0, 0, 5, 5, 1.0f);
    EXPECT_EQ(circles.m_ptCentre1.x, 5.0f);
    EXPECT_EQ(circles.m_ptRim2.y, 25.0f);
    EXPECT_EQ(circles.m_fValue[7], 80.0f);
}

TEST(CentreDistance, HitsTheFirstRimOnly)
{
    CDCcircle circles;
    circles.m_ptCentre1 = {50.0f, 50.0f};
    circles.m_ptRim1 = {70.0f, 50.0f};
    circles.m_ptCentre2 = {150.0f, 50.0f};
    circles.m_ptRim2 = {150.0f, 80.0f};
    circles.m_fValue[6] = 20.0f;
    circles.m_fRadius2 = 30.0f;
    shapetest::ParkLabel(circles);
    // This point is 23 from the first centre, 3 outside the rim of radius 20.
    EXPECT_EQ(circles.HitTest(50, 73, 1.0f), 1);
    EXPECT_EQ(circles.m_nHitMode, 3);
    circles.m_nHitMode = 0;
    // The point lies exactly on the second rim, 30 from its centre, and still misses.
    EXPECT_EQ(circles.HitTest(150, 20, 1.0f), 0) << "the second rim away from its point";
    EXPECT_EQ(circles.HitTest(152, 52, 1.0f), 1);
    EXPECT_EQ(circles.m_nHandle, 2);
    EXPECT_EQ(circles.HitTest(150, 78, 1.0f), 1);
    EXPECT_EQ(circles.m_nHandle, 3);
    EXPECT_EQ(circles.HitTest(51, 49, 1.0f), 1);
    EXPECT_EQ(circles.m_nHitMode, 3) << "the first centre is the body";
}

TEST(Concentric, ThreeClicksMeasureTheDifferenceOfTheRadii)
{
    CCENcircle rings;
    EXPECT_EQ(ClickAll(rings, {{100, 100}, {110, 100}, {130, 100}}), 1)
        << "three clicks without moves complete it";
    EXPECT_EQ(rings.m_fValue[6], 10.0f);
    EXPECT_EQ(rings.m_fRadius2, 30.0f);
    EXPECT_EQ(rings.m_fValue[7], 20.0f);
    EXPECT_EQ(rings.m_fValue[1], 20.0f);
    EXPECT_NEAR(rings.m_ptAnchor.x, 109.0909f, 1e-3);
    EXPECT_FLOAT_EQ(rings.m_label.m_fX, rings.m_ptAnchor.x + 5.0f);
    EXPECT_EQ(rings.m_label.m_fY, 105.0f);

    rings.m_nHitMode = 1;
    rings.m_nHandle = 1;
    // The first point moves to (115, 100), so its radius grows to 15 and the difference shrinks
    // from 20 to 30 - 15 = 15.
    rings.MoveHitPart(0, 0, 5, 0, 1.0f);
    EXPECT_EQ(rings.m_fValue[6], 15.0f);
    EXPECT_EQ(rings.m_fValue[7], 15.0f);
    // Circumference and area belong to the first ring and must follow its new radius.
    EXPECT_EQ(rings.m_fValue[4], static_cast<float>(2.0 * kPi * 15.0));
    EXPECT_EQ(rings.m_fValue[5], static_cast<float>(kPi * 225.0));
    rings.m_nHandle = 2;
    rings.MoveHitPart(0, 0, 10, 0, 1.0f);
    EXPECT_EQ(rings.m_fRadius2, 40.0f) << "the second point follows its handle";
    EXPECT_EQ(rings.m_fValue[7], 25.0f);
}

TEST(Concentric, HitsCentrePointsAndTheFirstRingOnly)
{
    CCENcircle rings;
    rings.m_ptCentre = {100.0f, 100.0f};
    rings.m_ptFirst = {110.0f, 100.0f};
    rings.m_ptSecond = {130.0f, 100.0f};
    rings.m_fValue[6] = 10.0f;
    rings.m_fRadius2 = 30.0f;
    shapetest::ParkLabel(rings);
    EXPECT_EQ(rings.HitTest(102, 100, 1.0f), 1);
    EXPECT_EQ(rings.m_nHitMode, 3) << "2 pixels from the centre";
    rings.m_nHitMode = 0;
    EXPECT_EQ(rings.HitTest(100, 130, 1.0f), 0) << "the second ring away from its point";
    EXPECT_EQ(rings.HitTest(128, 101, 1.0f), 1);
    EXPECT_EQ(rings.m_nHandle, 2);
    // The distance from the centre is 14 against a radius of 10; the next probe at 15 is just out
    // of reach.
    EXPECT_EQ(rings.HitTest(100, 86, 1.0f), 1) << "the first ring, 4 outside";
    EXPECT_EQ(rings.m_nHitMode, 3);
    rings.m_nHitMode = 0;
    EXPECT_EQ(rings.HitTest(100, 85, 1.0f), 0);
}

} // namespace
