// Geometry of the rectangle and the ellipse: values against closed forms (corners in any
// order, equal and zero sizes), foci and orientation, handle moves, the edge and outline hit
// tolerances and rectangle selection.
#include "CCLEllipse.h"
#include "CCLRectangle.h"
#include "ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using shapetest::ClickAll;

// Drives the rectangle and the ellipse, both defined by two clicked corners, and reads the fields
// they leave behind. The value tests complete a shape with ClickAll and compare it with table
// entries or with formulas over them. The move test sets m_nHitMode and m_nHandle by hand before
// MoveHitPart, while the hit tests go the other way and read both fields after HitTest. Moves in
// one test build on each other, so reordering them changes the expected numbers. The constant is
// pi in float precision held as a double.
constexpr double kPi = 3.1415927410125732;

struct RectangleCase {
    const char* name;
    POINT first, second;
    float width, height;
};

class RectangleValues : public testing::TestWithParam<RectangleCase> {};

TEST_P(RectangleValues, AreWidthHeightPerimeterAndArea)
{
    const RectangleCase& c = GetParam();
    CCLRectangle rect;
    // A return of 1 means that the second click completed the shape; the values below are read
    // after that.
    EXPECT_EQ(ClickAll(rect, {c.first, c.second}), 1);
    EXPECT_EQ(rect.m_fValue[1], 0.0f);
    EXPECT_EQ(rect.m_fValue[2], c.width);
    EXPECT_EQ(rect.m_fValue[3], c.height);
    // A flat box keeps a perimeter, 2 * (20 + 0) = 40, although its area is 0. UpperRightFirst
    // gives 140 and 1200.
    EXPECT_EQ(rect.m_fValue[4], 2.0f * (c.width + c.height));
    EXPECT_EQ(rect.m_fValue[5], c.width * c.height);
    // The label starts from the corner clicked first, not from the upper left one: LowerRightFirst
    // puts it at (15, 25) although the box begins at (4, 12).
    EXPECT_EQ(rect.m_label.m_fX, static_cast<float>(c.first.x) + 5.0f) << "by the first corner";
    EXPECT_EQ(rect.m_label.m_fY, static_cast<float>(c.first.y) + 5.0f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, RectangleValues,
                         testing::Values(RectangleCase{"UpperLeftFirst", {4, 12}, {10, 20}, 6, 8},
                                         RectangleCase{"LowerRightFirst", {10, 20}, {4, 12}, 6, 8},
                                         RectangleCase{"UpperRightFirst", {30, 0}, {0, 40}, 30, 40},
                                         RectangleCase{"Flat", {5, 5}, {25, 5}, 20, 0},
                                         RectangleCase{"Point", {5, 5}, {5, 5}, 0, 0}),
                         [](const testing::TestParamInfo<RectangleCase>& p) {
                             // The string becomes part of the test name, so it must be unique in
                             // the table and made of letters, digits or underscores.
                             return std::string(p.param.name);
                         });

struct EllipseCase {
    const char* name;
    POINT first, second;
    float a, b;
    double e;
    int orientation;
    CLPoint focus1, focus2;
};

class EllipseValues : public testing::TestWithParam<EllipseCase> {};

TEST_P(EllipseValues, AreAxesFociAreaAndPerimeter)
{
    const EllipseCase& c = GetParam();
    CCLEllipse ellipse;
    EXPECT_EQ(ClickAll(ellipse, {c.first, c.second}), 1);
    EXPECT_EQ(ellipse.m_fA, c.a);
    EXPECT_EQ(ellipse.m_fB, c.b);
    // For Wide the focal distance is sqrt(25 - 9) = 4, which gives the eccentricity 4 / 5 and foci
    // 4 to either side of the centre (5, 3). The square root is why these checks allow a small
    // error.
    EXPECT_NEAR(ellipse.m_dEccentricity, c.e, 1e-9);
    // The orientation is 2 for a box wider than high and 1 otherwise, so equal sides, even two
    // zeros, give 1.
    EXPECT_EQ(ellipse.m_nOrientation, c.orientation);
    EXPECT_NEAR(ellipse.m_ptFocus1.x, c.focus1.x, 1e-5);
    EXPECT_NEAR(ellipse.m_ptFocus1.y, c.focus1.y, 1e-5);
    EXPECT_NEAR(ellipse.m_ptFocus2.x, c.focus2.x, 1e-5);
    EXPECT_NEAR(ellipse.m_ptFocus2.y, c.focus2.y, 1e-5);
    EXPECT_EQ(ellipse.m_fValue[5], static_cast<float>(kPi * c.a * c.b));
    // The perimeter is an approximation that is exact for a circle. Round gives 8 pi, and Flat
    // gives 4 * 10 = 40, the segment of length 20 counted there and back.
    EXPECT_EQ(ellipse.m_fValue[4], static_cast<float>(2.0 * kPi * c.b + 4.0 * (c.a - c.b)));
    EXPECT_EQ(ellipse.m_label.m_fX, ellipse.m_ptCentre.x + 5.0f) << "by the centre";
}

INSTANTIATE_TEST_SUITE_P(
    Ellipses, EllipseValues,
    testing::Values(EllipseCase{"Wide", {0, 0}, {10, 6}, 5, 3, 0.8, 2, {1, 3}, {9, 3}},
                    EllipseCase{
                        "WideCornersSwapped", {10, 6}, {0, 0}, 5, 3, 0.8, 2, {1, 3}, {9, 3}},
                    EllipseCase{"Tall", {0, 0}, {6, 10}, 5, 3, 0.8, 1, {3, 1}, {3, 9}},
                    EllipseCase{"Round", {0, 0}, {8, 8}, 4, 4, 0.0, 1, {4, 4}, {4, 4}},
                    // A box of zero size: a point, eccentricity 0 like a circle, never 0 / 0.
                    EllipseCase{"ZeroSize", {7, 7}, {7, 7}, 0, 0, 0.0, 1, {7, 7}, {7, 7}},
                    EllipseCase{"Flat", {0, 5}, {20, 5}, 10, 0, 1.0, 2, {0, 5}, {20, 5}}),
    [](const testing::TestParamInfo<EllipseCase>& p) { return std::string(p.param.name); });

TEST(BoxMoves, EllipseHandlesMoveOneCoordinateAndRectangleHandlesACorner)
{
    CCLEllipse ellipse;
    ClickAll(ellipse, {{0, 0}, {10, 6}});
    // Mode 1 drags the handle named in m_nHandle, mode 3 the body, and mode 4 the shape together
    // with its label.
    ellipse.m_nHitMode = 1;
    ellipse.m_nHandle = 1;
    // The offset is (-4, 7), of which this handle drops the 7. The width grows from 10 to 14 and
    // the centre goes to (-4 + 10) / 2 = 3.
    ellipse.MoveHitPart(0, 0, -4, 7, 1.0f);
    EXPECT_EQ(ellipse.m_ptFirst.x, -4.0f);
    EXPECT_EQ(ellipse.m_ptFirst.y, 0.0f) << "handle 1 moves only the first corner's x";
    EXPECT_EQ(ellipse.m_fValue[2], 14.0f);
    EXPECT_EQ(ellipse.m_ptCentre.x, 3.0f);
    ellipse.m_nHandle = 4;
    ellipse.MoveHitPart(0, 0, 9, 4, 1.0f);
    EXPECT_EQ(ellipse.m_ptSecond.y, 10.0f);
    EXPECT_EQ(ellipse.m_ptSecond.x, 10.0f);
    ellipse.m_nHitMode = 3;
    // The handle moves have left the box (-4, 0)-(10, 10) with its centre at (3, 5). The body move
    // takes the centre to (4, 6), and the foci of a wide box share its y.
    ellipse.MoveHitPart(0, 0, 1, 1, 1.0f);
    EXPECT_EQ(ellipse.m_ptCentre.x, 4.0f);
    EXPECT_EQ(ellipse.m_ptFocus1.y, 6.0f) << "the foci move with the body";

    CCLRectangle rect;
    ClickAll(rect, {{10, 10}, {30, 40}});
    rect.m_nHitMode = 1;
    rect.m_nHandle = 2;
    rect.MoveHitPart(0, 0, 5, -5, 1.0f);
    EXPECT_EQ(rect.m_ptSecond.x, 35.0f);
    EXPECT_EQ(rect.m_ptFirst.y, 5.0f) << "handle 2 is (second x, first y)";
    EXPECT_EQ(rect.m_ptFirst.x, 10.0f);
    EXPECT_EQ(rect.m_ptSecond.y, 40.0f);
    // The box is now (10, 5)-(35, 40), so the area has to be computed again from the moved
    // corners.
    EXPECT_EQ(rect.m_fValue[5], 25.0f * 35.0f);
    rect.m_nHandle = 4;
    rect.MoveHitPart(0, 0, -10, 10, 1.0f);
    EXPECT_EQ(rect.m_ptFirst.x, 0.0f);
    EXPECT_EQ(rect.m_ptSecond.y, 50.0f);
    rect.m_nHitMode = 4;
    // The corner drags left the label at 15. Mode 4 adds 2 to it and to the corners alike.
    rect.MoveHitPart(0, 0, 2, 2, 1.0f);
    EXPECT_EQ(rect.m_label.m_fX, 17.0f);
    EXPECT_EQ(rect.m_ptFirst.x, 2.0f);
}

// One row for either shape: the point to probe, the expected return value, and the mode and handle
// expected afterwards. Rows that miss expect 9 and 9, the values set before the call.
struct BoxHit {
    const char* name;
    int x, y;
    int result, hitMode, handle;
};

// The rectangle (100, 100)-(200, 150) at zoom 1.
class RectangleHit : public testing::TestWithParam<BoxHit> {};

TEST_P(RectangleHit, FindsCornersAndEdges)
{
    const BoxHit& c = GetParam();
    CCLRectangle rect;
    rect.m_ptFirst = {100.0f, 100.0f};
    rect.m_ptSecond = {200.0f, 150.0f};
    shapetest::ParkLabel(rect);
    // No hit in the tables yields 9, so finding it again shows that a miss writes neither field,
    // while an edge hit is seen to write handle 0.
    rect.m_nHitMode = 9;
    rect.m_nHandle = 9;
    EXPECT_EQ(rect.HitTest(c.x, c.y, 1.0f), c.result);
    EXPECT_EQ(rect.m_nHitMode, c.hitMode);
    EXPECT_EQ(rect.m_nHandle, c.handle);
}

// A corner is found up to 3 pixels away in x and in y, and it wins over an edge: (103, 97) is also
// 3 off the top edge but reports mode 1. An edge stops at its ends, so (210, 95) misses.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, RectangleHit,
    testing::Values(
        BoxHit{"FirstCorner", 103, 97, 1, 1, 1}, BoxHit{"SecondXFirstY", 197, 103, 1, 1, 2},
        BoxHit{"SecondCorner", 200, 150, 1, 1, 3}, BoxHit{"FirstXSecondY", 100, 147, 1, 1, 4},
        // Exactly 5 off the edge through the first corner's y hits; the other
        // three edges need less than 5.
        BoxHit{"TopEdgeAtFive", 150, 95, 1, 3, 0}, BoxHit{"TopEdgeAtSix", 150, 94, 0, 9, 9},
        BoxHit{"BottomEdgeAtFive", 150, 155, 0, 9, 9},
        BoxHit{"BottomEdgeAtFour", 150, 154, 1, 3, 0}, BoxHit{"LeftEdgeAtFive", 95, 120, 0, 9, 9},
        BoxHit{"RightEdgeAtFour", 204, 120, 1, 3, 0}, BoxHit{"BeyondTheEnds", 210, 95, 0, 9, 9},
        BoxHit{"Inside", 150, 125, 0, 9, 9}),
    [](const testing::TestParamInfo<BoxHit>& p) { return std::string(p.param.name); });

// The ellipse (0, 0)-(200, 100): a = 100, b = 50, foci at 100 -+ 86.6 on y = 50.
class EllipseHit : public testing::TestWithParam<BoxHit> {};

TEST_P(EllipseHit, FindsCentreHandlesAndOutline)
{
    const BoxHit& c = GetParam();
    CCLEllipse ellipse;
    // The corners are clicked here, not assigned, so that the axes and foci derived from them
    // exist before the hit test.
    ClickAll(ellipse, {{0, 0}, {200, 100}});
    shapetest::ParkLabel(ellipse);
    ellipse.m_nHitMode = 9;
    ellipse.m_nHandle = 9;
    EXPECT_EQ(ellipse.HitTest(c.x, c.y, 1.0f), c.result);
    EXPECT_EQ(ellipse.m_nHitMode, c.hitMode);
    EXPECT_EQ(ellipse.m_nHandle, c.handle);
}

// On the outline the two focal distances add up to 2a = 200. A sum 7.4 away from that still hits
// and one 8.5 away misses; (60, 50) has the sum 173.2 and is far inside. The handles sit at the
// middles of the box sides.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, EllipseHit,
    testing::Values(BoxHit{"Centre", 102, 52, 1, 3, 0}, BoxHit{"LeftHandle", 2, 50, 1, 1, 1},
                    BoxHit{"TopHandle", 100, 3, 1, 1, 2}, BoxHit{"RightHandle", 197, 50, 1, 1, 3},
                    BoxHit{"BottomHandle", 100, 98, 1, 1, 4},
                    // Focal sums 207.4 and 208.5 above the top, 192.4 and 191.6 below it.
                    BoxHit{"OutlineSevenAbove", 100, -7, 1, 3, 0},
                    BoxHit{"OutlineEightAbove", 100, -8, 0, 9, 9},
                    BoxHit{"OutlineEightInside", 100, 8, 1, 3, 0},
                    BoxHit{"OutlineNineInside", 100, 9, 0, 9, 9},
                    BoxHit{"Inside", 60, 50, 0, 9, 9}),
    [](const testing::TestParamInfo<BoxHit>& p) { return std::string(p.param.name); });

TEST(BoxSelection, RectanglesByCornersEllipsesByHandlePointsAndCentre)
{
    CCLRectangle rect;
    rect.m_ptFirst = {10.0f, 10.0f};
    rect.m_ptSecond = {50.0f, 30.0f};
    EXPECT_EQ(rect.HitTestRect(RECT{45, 5, 60, 15}, 1.0f), 1) << "the corner (second x, first y)";
    rect.m_nHitMode = 0;
    // This selection crosses both horizontal edges and even holds the middle (30, 20), yet no
    // corner lies in it.
    EXPECT_EQ(rect.HitTestRect(RECT{20, 5, 40, 35}, 1.0f), 0) << "edges alone do not count";

    CCLEllipse ellipse;
    ClickAll(ellipse, {{10, 10}, {50, 30}});
    EXPECT_EQ(ellipse.HitTestRect(RECT{0, 0, 12, 12}, 1.0f), 0) << "a corner is no handle";
    EXPECT_EQ(ellipse.HitTestRect(RECT{25, 5, 35, 12}, 1.0f), 1) << "the top handle";
    // Clearing the mode keeps the next call independent of what the hit before it left there.
    ellipse.m_nHitMode = 0;
    EXPECT_EQ(ellipse.HitTestRect(RECT{29, 19, 31, 21}, 1.0f), 1) << "the centre";
}

} // namespace
