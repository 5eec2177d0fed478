// Geometry of the curve and the polygon: lengths, perimeters and pixel areas against closed
// forms (both orientations), the area against the drawing layer's own polygon region over
// random and self-crossing polygons, finishing and dropping shapes, the 500-point limit, hit
// tests, moves and the handle cycle.
#include "CCLCurve.h"
#include "CCLPolygon.h"
#include "PolygonArea.h"
#include "ShapeTestSupport.h"

#include "mfc/CGdiObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using shapetest::Click;
using shapetest::Move;

// Clicks the points and then the last one again, which finishes the shape.
int Draw(CCLObject& obj, const std::vector<POINT>& points, float zoom = 1.0f)
{
    // Click carries the state of the drawing in step from one call to the next. The list must not
    // be empty, and neighbouring points must be at least 5 screen pixels apart in one axis, or a
    // click would finish the shape early.
    int step = 0;
    for (const POINT& p : points)
        EXPECT_EQ(Click(obj, &step, p.x, p.y, zoom), 0);
    // Returns what the finishing click returned: 1 for a shape that is kept, 0 for one that is
    // dropped. step is back at 0 in both cases.
    const int done = Click(obj, &step, points.back().x, points.back().y, zoom);
    EXPECT_EQ(step, 0);
    return done;
}

TEST(Curve, LengthIsTheSumOfTheSegments)
{
    // (0, 0), (3, 4), (3, 10) clicked at zoom 2: (3, 4) would lie within 5 screen pixels of
    // (0, 0) at zoom 1 and finish the curve there.
    CCLCurve curve;
    EXPECT_EQ(Draw(curve, {{0, 0}, {6, 8}, {6, 20}}, 2.0f), 1);
    EXPECT_EQ(curve.m_nCount, 3);
    // 5 for the segment from (0, 0) to (3, 4) plus 6 down to (3, 10).
    EXPECT_EQ(curve.m_fValue[1], 11.0f);
    EXPECT_EQ(curve.m_label.m_fX, 5.0f);
    EXPECT_EQ(curve.m_label.m_fY, 5.0f);

    CCLCurve zoomed;
    // Divided by the zoom of 10, these are the same three picture points as above, so the length
    // must be the same.
    EXPECT_EQ(Draw(zoomed, {{0, 0}, {30, 40}, {30, 100}}, 10.0f), 1);
    EXPECT_EQ(zoomed.m_fValue[1], 11.0f) << "in picture pixels at any zoom";

    CCLCurve single;
    int step = 0;
    Click(single, &step, 20, 20);
    // 3 and 2 pixels away from the only point, so this click finishes the curve instead of adding
    // to it.
    EXPECT_EQ(Click(single, &step, 23, 18), 1) << "a single point is a curve of length 0";
    EXPECT_EQ(single.m_fValue[1], 0.0f);
}

TEST(Curve, OnlyAClickCloseInBothAxesFinishes)
{
    CCLCurve curve;
    int step = 0;
    Click(curve, &step, 10, 10);
    EXPECT_EQ(Click(curve, &step, 14, 20), 0) << "4 apart in x, 10 in y: a new point";
    EXPECT_EQ(curve.m_nCount, 2);
    // A distance of exactly 5 no longer counts as close, even with no difference in y.
    EXPECT_EQ(Click(curve, &step, 19, 20), 0) << "5 apart in x";
    EXPECT_EQ(curve.m_nCount, 3);
    // The moving point is written at index m_nCount, behind the clicked points, and isn't counted.
    Move(curve, &step, 40, 40);
    EXPECT_EQ(curve.m_fX[3], 40.0f) << "the rubber-band point after the last";
    EXPECT_EQ(curve.m_nCount, 3);
    // 4 apart in both axes from (19, 20), the last clicked point. The rubber-band point at (40,
    // 40) plays no part.
    EXPECT_EQ(Click(curve, &step, 15, 16), 1);
}

struct AreaCase {
    const char* name;
    std::vector<POINT> points;
    // Includes the closing side from the last point back to the first.
    float perimeter;
    // A count of whole pixels, which can differ from the geometric area: the right triangle has
    // 55, not 50.
    float area;
};

class PolygonValues : public testing::TestWithParam<AreaCase> {};

TEST_P(PolygonValues, PerimeterAndPixelArea)
{
    const AreaCase& c = GetParam();
    CCLPolygon polygon;
    // Drawn at zoom 1, so the clicked positions are the picture coordinates.
    EXPECT_EQ(Draw(polygon, c.points), 1);
    // The perimeter may contain square roots and is compared with a tolerance; the area is a whole
    // number and must match exactly.
    EXPECT_FLOAT_EQ(polygon.m_fValue[4], c.perimeter);
    EXPECT_EQ(polygon.m_fValue[5], c.area);
}

// The perimeters include the way back. The collinear points give 10 + 10 + 20 = 40 though they
// enclose nothing, and the bow tie gives two sides of 10 and two diagonals of 14.142136.
INSTANTIATE_TEST_SUITE_P(
    Polygons, PolygonValues,
    testing::Values(
        // The region holds columns and rows 0 to 9: right and bottom edges lie outside.
        AreaCase{"SquareClockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 40, 100},
        AreaCase{"SquareCounterClockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 40, 100},
        AreaCase{"RectangleOffOrigin", {{20, 30}, {50, 30}, {50, 40}, {20, 40}}, 80, 300},
        // Row y holds the pixels 0 .. 9 - y: 10 + 9 + ... + 1.
        AreaCase{"RightTriangle", {{0, 0}, {10, 0}, {0, 10}}, 20 + 14.142136f, 55},
        AreaCase{"RightTriangleReversed", {{0, 10}, {10, 0}, {0, 0}}, 20 + 14.142136f, 55},
        // Two triangles crossing at (5, 5); each keeps its left edge's pixels.
        AreaCase{"BowTie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 20 + 2 * 14.142136f, 50},
        AreaCase{"Collinear", {{0, 0}, {10, 0}, {20, 0}}, 40, 0}),
    [](const testing::TestParamInfo<AreaCase>& p) { return std::string(p.param.name); });

TEST(PolygonArea, CountsWhatTheDrawingLayersRegionCovers)
{
    // A fixed seed makes every run test the same polygons, so a trial number in a failure message
    // can be reproduced.
    unsigned seed = 2024;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // Takes the upper bits, since the low bits of such a generator repeat quickly. For a range
        // of 60 the results run from -15 to 44, so negative coordinates occur as well.
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(range)) - range / 4;
    };
    for (int trial = 0; trial < 200; ++trial) {
        // Gives 3 to 11 corners. They are joined in random order, so sides often cross.
        const int n = 3 + trial % 9;
        std::vector<POINT> points;
        // The braces evaluate x before y, which keeps the sequence of coordinates the same with
        // any compiler.
        for (int i = 0; i < n; ++i)
            points.push_back(POINT{next(60), next(60)});
        CRgn region;
        ASSERT_TRUE(region.CreatePolygonRgn(points.data(), n, ALTERNATE)) << trial;
        CRect box;
        // The right and bottom of the box are exclusive, as the loops below assume. For an empty
        // region they don't run, and the expected area is 0.
        region.GetRgnBox(&box);
        uint64_t inside = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.left; x < box.right; ++x)
                inside += region.PtInRegion(x, y) ? 1 : 0;
        }
        ASSERT_EQ(measure::PolygonPixelArea(points.data(), n), inside) << "trial " << trial;
    }
}

TEST(PolygonArea, IsSummedByRowsNotByPixels)
{
    // A 2e9 x 60000-pixel rectangle: far more pixels than could be tested one by one.
    const POINT wide[4] = {{0, 0}, {2000000000, 0}, {2000000000, 60000}, {0, 60000}};
    const auto start = std::chrono::steady_clock::now();
    // The braces make the multiplication 64 bits wide; the product, 1.2e14, would overflow an int.
    EXPECT_EQ(measure::PolygonPixelArea(wide, 4), uint64_t{2000000000} * 60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    // Taller than the drawing layer's regions may be: no region, no area.
    const POINT tall[3] = {{0, 0}, {10, 0}, {0, 70000}};
    EXPECT_EQ(measure::PolygonPixelArea(tall, 3), 0u);
    // The height here, INT_MAX - INT_MIN, doesn't fit into an int, so the size check itself has to
    // cope with the full range.
    const POINT extreme[3] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {0, INT_MAX}};
    EXPECT_EQ(measure::PolygonPixelArea(extreme, 3), 0u);
}

TEST(Polygon, FewerThanThreePointsAreDropped)
{
    CCLPolygon polygon;
    int step = 0;
    Click(polygon, &step, 0, 0);
    Click(polygon, &step, 20, 0);
    // Returns 0 just as a click that adds a point does. Only step, back at 0, tells that the
    // polygon was finished and dropped.
    EXPECT_EQ(Click(polygon, &step, 21, 1), 0) << "finished on its second point";
    EXPECT_EQ(step, 0);
    EXPECT_EQ(Click(polygon, &step, 50, 50), 0);
    EXPECT_EQ(polygon.m_nCount, 1) << "the next click starts a new polygon";
    EXPECT_EQ(polygon.m_fX[0], 50.0f);
}

TEST(Polygon, AreaUsesWholePicturePixelsAndPerimeterTheFloats)
{
    CCLPolygon polygon;
    EXPECT_EQ(Draw(polygon, {{1, 1}, {41, 1}, {41, 21}, {1, 21}}, 2.0f), 1);
    EXPECT_EQ(polygon.m_fX[0], 0.5f);
    EXPECT_EQ(polygon.m_fValue[4], 60.0f) << "20 x 10 in picture pixels";
    // Truncated: (0, 0), (20, 0), (20, 10), (0, 10).
    EXPECT_EQ(polygon.m_fValue[5], 200.0f);

    polygon.m_nHitMode = 1;
    // Handles count from 1, so 3 is the point at index 2. The move of 20 screen pixels is 10 in
    // the picture at zoom 2, taking x from 20.5 to 30.5.
    polygon.m_nHandle = 3;
    polygon.MoveHitPart(0, 0, 20, 20, 2.0f);
    EXPECT_EQ(polygon.m_fX[2], 30.5f);
    EXPECT_EQ(polygon.m_fValue[5], 365.0f) << "(0,0) (20,0) (30,20) (0,10): 230 + 135 pixels";
}

TEST(PointList, ClicksPastTheFiveHundredthPointAreIgnored)
{
    CCLCurve curve;
    int step = 0;
    // Neighbouring points are 10 apart in both axes, so no click here finishes the curve. Point
    // 499 ends up at (4990, 10).
    for (int i = 0; i < 520; ++i)
        EXPECT_EQ(Click(curve, &step, 10 * i, (i % 2) * 10), 0) << i;
    EXPECT_EQ(curve.m_nCount, 500);
    EXPECT_EQ(curve.m_fX[499], 4990.0f);
    // Index 500 would be the place for the next moving point, one past the last entry. m_fY[0] is
    // watched because a write beyond m_fX could land there; it would change from 0 to 7.
    const float y0 = curve.m_fY[0];
    Move(curve, &step, 7, 7);
    EXPECT_EQ(curve.m_fY[0], y0) << "no rubber-band point is written past the arrays";
    EXPECT_EQ(Click(curve, &step, 4991, 11), 1) << "a click on the 500th point finishes";
    EXPECT_EQ(curve.m_nCount, 500);
}

TEST(PointList, HitsPointsAndSegmentsAndThePolygonsClosingSide)
{
    CCLPolygon polygon;
    polygon.m_nCount = 3;
    const float xs[3] = {0, 100, 100};
    const float ys[3] = {0, 0, 100};
    std::copy(xs, xs + 3, polygon.m_fX);
    std::copy(ys, ys + 3, polygon.m_fY);
    // Keeps the label away from the tested positions, so that the hits come from points and sides
    // alone.
    shapetest::ParkLabel(polygon);
    EXPECT_EQ(polygon.HitTest(50, 51, 1.0f), 1) << "the closing side from (100, 100) to (0, 0)";
    EXPECT_EQ(polygon.m_nHitMode, 3);
    polygon.m_nHitMode = 0;
    EXPECT_EQ(polygon.HitTest(97, 97, 1.0f), 1);
    EXPECT_EQ(polygon.m_nHandle, 3);
    EXPECT_EQ(polygon.HitTest(60, 20, 1.0f), 0) << "inside is not the body";

    CCLCurve curve;
    curve.m_nCount = 3;
    std::copy(xs, xs + 3, curve.m_fX);
    std::copy(ys, ys + 3, curve.m_fY);
    shapetest::ParkLabel(curve);
    EXPECT_EQ(curve.HitTest(50, 51, 1.0f), 0) << "a curve is open";
    // The tolerance is sqrt(45.2), about 6.7, so 6 pixels off the segment is a hit and 7, below,
    // is a miss.
    EXPECT_EQ(curve.HitTest(50, 6, 1.0f), 1) << "tolerance sqrt(0.9 * 50 + 0.2) at the middle";
    curve.m_nHitMode = 0;
    EXPECT_EQ(curve.HitTest(50, 7, 1.0f), 0);
    // The rectangle encloses only the point (100, 100), which is enough to select the curve, with
    // mode 4.
    EXPECT_EQ(curve.HitTestRect(RECT{95, 95, 105, 105}, 1.0f), 1);
    EXPECT_EQ(curve.m_nHitMode, 4);
}

TEST(PointList, MovesByHitMode)
{
    CCLCurve curve;
    Draw(curve, {{0, 0}, {30, 40}});
    // Mode 3 shifts all points and leaves the label where it was. The length stays 50.
    curve.m_nHitMode = 3;
    curve.MoveHitPart(0, 0, 10, 10, 1.0f);
    EXPECT_EQ(curve.m_fX[0], 10.0f);
    EXPECT_EQ(curve.m_fY[1], 50.0f);
    EXPECT_EQ(curve.m_fValue[1], 50.0f);
    EXPECT_EQ(curve.m_label.m_fX, 5.0f);
    // Mode 1 moves only the point named by the handle. It goes from (40, 50) to (40, 80), which is
    // 30 and 70 away from (10, 10).
    curve.m_nHitMode = 1;
    curve.m_nHandle = 2;
    curve.MoveHitPart(0, 0, 0, 30, 1.0f);
    EXPECT_EQ(curve.m_fValue[1], std::sqrt(900.0f + 4900.0f));
    // Mode 2 moves only the label, from 5 to 9, and the points keep their places.
    curve.m_nHitMode = 2;
    curve.MoveHitPart(0, 0, 4, 4, 1.0f);
    EXPECT_EQ(curve.m_label.m_fX, 9.0f);
    EXPECT_EQ(curve.m_fX[0], 10.0f);
}

} // namespace
