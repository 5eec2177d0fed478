// The counting engine's segmentation and measures on synthetic pictures, against closed forms:
// discs, rings, squares and touching shapes.
#include "CountPictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using counttest::DiscArea;
using counttest::InDisc;
using counttest::Picture;

constexpr double kPi = 3.14159265358979323846;

struct DiscCase {
    int radius;
    int hole; // 0: a full disc; else the radius of a hole (a ring)
};

class DiscMeasure : public ::testing::TestWithParam<DiscCase> {};

// Dark discs or rings on a light background: one object whose area is the count of pixel
// centres inside, whose enclosing circle is the outer radius, whose boundary runs about both
// circles, and whose grey values are the disc's.
TEST_P(DiscMeasure, MatchesTheClosedForms)
{
    const DiscCase c = GetParam();
    const int side = 4 * c.radius + 9; // the disc stays the smaller class
    const double centre = side / 2;
    const auto grey = [&](int x, int y) {
        const bool in = InDisc(x, y, centre, centre, c.radius) &&
                        !(c.hole > 0 && InDisc(x, y, centre, centre, c.hole));
        return in ? 40 : 210;
    };
    const std::vector<BYTE> bits = Picture(side, side, grey);
    CIMGCount counter;
    counttest::Load(counter, bits, side, side);
    ASSERT_TRUE(counter.creatEdgeImg(0, 0, 1));
    const SIZE window = counter.getValve();
    EXPECT_EQ(window.cx, 0); // the dark class is the smaller one
    EXPECT_EQ(window.cy, 40);
    const std::vector<_tagOBJRESULT> objects = counttest::Measured(counter);
    ASSERT_EQ(objects.size(), 1u);
    const _tagOBJRESULT& o = objects[0];
    const int area =
        DiscArea(centre, centre, c.radius) - (c.hole > 0 ? DiscArea(centre, centre, c.hole) : 0);
    EXPECT_EQ(o.area, area);
    EXPECT_EQ(o.width, 2 * c.radius + 1);
    EXPECT_EQ(o.height, 2 * c.radius + 1);
    EXPECT_NEAR(o.circle.radius, c.radius, 1e-6);
    EXPECT_NEAR(o.circle.x, centre, 1e-6);
    EXPECT_NEAR(o.circle.y, centre, 1e-6);
    // The contour runs half a pixel outside the centres of either circle.
    const double perimeter = 2 * kPi * (c.radius + 0.5 + (c.hole > 0 ? c.hole + 0.5 : 0.0));
    EXPECT_NEAR(o.perimeter, perimeter, 0.06 * perimeter);
    EXPECT_NEAR(o.centroidX, centre, 1e-9);
    EXPECT_EQ(o.greyMin, 40);
    EXPECT_EQ(o.greyMax, 40);
    EXPECT_EQ(o.greyMean, 40u);
    EXPECT_EQ(o.greySum, 40u * static_cast<unsigned>(area));
    // The pixel contour is a little longer than the circle: small discs come out lower.
    if (c.hole == 0) {
        EXPECT_GT(o.circularity, 0.78);
    } else {
        EXPECT_LT(o.circularity, 0.6);
    }
    EXPECT_LE(o.circularity, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, DiscMeasure,
                         ::testing::Values(DiscCase{4, 0}, DiscCase{12, 0}, DiscCase{30, 0},
                                           DiscCase{20, 8}, DiscCase{30, 25}));

// An aligned square of side s: its contour runs along the pixel edges with the four corners
// cut, 4 (s - 1) + 2 sqrt 2; its enclosing circle of pixel centres has radius (s - 1) / sqrt 2.
TEST(CountMeasure, SquaresHaveTheirExactBoundary)
{
    for (int s : {1, 2, 7}) {
        const std::vector<BYTE> bits = Picture(12, 12, [&](int x, int y) {
            return x >= 2 && x < 2 + s && y >= 3 && y < 3 + s ? 255 : 0;
        });
        CIMGCount counter;
        counttest::Load(counter, bits, 12, 12);
        counter.creatEdgeImg(0, 0, 1); // the bright class is the smaller one
        EXPECT_EQ(counter.getValve().cx, 1) << s;
        EXPECT_EQ(counter.getValve().cy, 255) << s;
        const std::vector<_tagOBJRESULT> objects = counttest::Measured(counter);
        ASSERT_EQ(objects.size(), 1u) << s;
        EXPECT_EQ(objects[0].area, s * s);
        EXPECT_NEAR(objects[0].perimeter, 4.0 * (s - 1) + 2.0 * std::sqrt(2.0), 1e-9) << s;
        EXPECT_NEAR(objects[0].circle.radius, (s - 1) / std::sqrt(2.0), 1e-9) << s;
        EXPECT_EQ(objects[0].circle.left, 2);
        EXPECT_EQ(objects[0].circle.bottom, 3);
    }
}

// Shapes meeting only at a corner are one object by 8-connectivity; one column of background
// parts them. Numbering follows the first pixel from the bottom row, left to right.
TEST(CountMeasure, TouchingShapesJoinAtCornersAndPartAtGaps)
{
    const auto grey = [](int x, int y) {
        const bool a = x >= 1 && x <= 3 && y >= 1 && y <= 3;   // 3 x 3
        const bool b = x >= 4 && x <= 6 && y >= 4 && y <= 6;   // its corner touches a's
        const bool c = x >= 8 && x <= 9 && y >= 0 && y <= 1;   // apart by a column
        const bool d = x >= 11 && x <= 12 && y >= 0 && y <= 9; // a bar, grey 120
        return a || b || c ? 250 : d ? 120 : 0;
    };
    const std::vector<BYTE> bits = Picture(14, 10, grey);
    CIMGCount counter;
    counttest::Load(counter, bits, 14, 10);
    ASSERT_TRUE(counter.creatEdgeImg(100, 255, 0));
    const std::vector<_tagOBJRESULT> objects = counttest::Measured(counter);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].area, 4); // c: its first pixel is in row 0, left of d
    EXPECT_EQ(objects[1].area, 20);
    EXPECT_EQ(objects[1].greyMean, 120u);
    EXPECT_EQ(objects[2].area, 18); // a and b
    EXPECT_EQ(objects[2].width, 6);
    EXPECT_EQ(objects[2].height, 6);
    for (size_t k = 0; k < objects.size(); ++k)
        EXPECT_EQ(objects[k].id, static_cast<int>(k) + 1);

    // A manual window of one grey level picks the bar alone; a low of -1 counts as 0.
    counter.creatEdgeImg(-1, 130, 0);
    EXPECT_EQ(counter.getValve().cx, 0);
    EXPECT_EQ(counter.getObjCounts(), 1); // background (0) and bar (120) form one object
    counter.creatEdgeImg(110, 130, 0);
    ASSERT_EQ(counter.getObjCounts(), 1);
    EXPECT_EQ((*counter.getObjectVector())[0].area, 20);
    counter.creatEdgeImg(200, 100, 0); // an empty window
    EXPECT_EQ(counter.getObjCounts(), 0);
}

// The histogram counts the grey image (made from the luminance when none was asked for yet);
// its peak is the largest bin.
TEST(CountMeasure, HistogramCountsTheChosenChannel)
{
    std::vector<BYTE> bits = Picture(4, 3, [](int x, int) { return x < 3 ? 10 : 90; });
    bits[2] = 200; // red of pixel (0, 0)
    CIMGCount counter;
    counttest::Load(counter, bits, 4, 3);
    int hist[256];
    int peak = 0;
    counter.getHistogram(hist, peak);
    EXPECT_EQ(hist[10], 8);
    EXPECT_EQ(hist[90], 3);
    EXPECT_EQ(peak, 8);
    counter.creatGrayImg(CIMGCount::kChannelRed);
    counter.getHistogram(hist, peak);
    EXPECT_EQ(hist[200], 1);
    EXPECT_EQ(hist[10], 8);
    EXPECT_EQ(hist[90], 3);
    EXPECT_EQ(peak, 8);
    counter.creatGrayImg(CIMGCount::kChannelBlue);
    counter.getHistogram(hist, peak);
    EXPECT_EQ(hist[10], 9);
}

} // namespace
