// Lines: the endpoint rule, pen widths, dash styles and the one-pixel rule under scaling.
#include "GdiCanvas.h"

#include <cmath>

namespace {

using gditest::Canvas;
using gditest::kBlack;
using gditest::kWhite;
using gditest::PixelSet;
using gditest::ScopedPen;

// The expected set is compared whole, so a stray extra pixel fails a case just as a missing one
// does.
struct ThinLineCase {
    const char* name;
    POINT from;
    POINT to;
    PixelSet expected;
};

class ThinLine : public testing::TestWithParam<ThinLineCase> {};

TEST_P(ThinLine, PaintsEveryStepButTheLastPoint)
{
    const ThinLineCase& c = GetParam();
    Canvas canvas(16, 16);
    ScopedPen pen(canvas.Dc(), PS_SOLID, 1, kBlack);
    MoveToEx(canvas.Dc(), c.from.x, c.from.y, nullptr);
    ASSERT_TRUE(LineTo(canvas.Dc(), c.to.x, c.to.y));
    // The end point is left out: from (0, 0) to (5, 0) the pixels are x 0 to 4.
    EXPECT_EQ(canvas.PixelsOf(kBlack), c.expected);
    POINT now{};
    // The current position still moves onto the unpainted end point, so a following LineTo starts
    // there and paints it once.
    GetCurrentPositionEx(canvas.Dc(), &now);
    EXPECT_EQ(now.x, c.to.x);
    EXPECT_EQ(now.y, c.to.y);
}

// Steps round to the nearest pixel across the main direction. In ShallowTiesGoDown y reaches
// exactly 0.5 at x 2 and the pixel goes to row 1. In Steep x grows by 0.4 a row, giving 1.4, 1.8,
// 2.2 and 2.6, painted at 1, 2, 2 and 3. A zero-length line paints nothing, because its one point
// is also its last.
INSTANTIATE_TEST_SUITE_P(
    Gdi, ThinLine,
    testing::Values(
        ThinLineCase{"Horizontal", {0, 0}, {5, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
        ThinLineCase{"Leftwards", {5, 3}, {1, 3}, {{5, 3}, {4, 3}, {3, 3}, {2, 3}}},
        ThinLineCase{"Vertical", {2, 1}, {2, 5}, {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
        ThinLineCase{"Diagonal", {0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        ThinLineCase{"DiagonalBack", {4, 4}, {0, 0}, {{4, 4}, {3, 3}, {2, 2}, {1, 1}}},
        ThinLineCase{"ShallowTiesGoDown", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        ThinLineCase{"Steep", {1, 0}, {3, 5}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}}},
        ThinLineCase{"ZeroLength", {3, 3}, {3, 3}, {}},
        ThinLineCase{"ClippedAtBothEnds",
                     {-5, 2},
                     {40, 2},
                     [] {
                         // The line runs from x -5 to 40 on a 16 pixel wide canvas, so the visible
                         // part is the full row 2, and the left-out end point lies beyond the
                         // right edge.
                         PixelSet s;
                         for (int x = 0; x < 16; ++x)
                             s.emplace(x, 2);
                         return s;
                     }()}),
    [](const testing::TestParamInfo<ThinLineCase>& p) { return std::string(p.param.name); });

// Distance from the point to the segment.
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    // Projects the point onto the line and clamps to the segment, which makes the ends round. For
    // (32, 10) and the segment (10, 10) to (30, 10), t is 440 / 400 = 1.1, clamped to 1, and the
    // distance is 2. The two ends must differ, as the squared length is the divisor.
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

struct WideCase {
    POINT from;
    POINT to;
    int width;
};

class WideLine : public testing::TestWithParam<WideCase> {};

TEST_P(WideLine, CoversPixelsWithinHalfTheWidthWithRoundEnds)
{
    const WideCase& c = GetParam();
    Canvas canvas(40, 40);
    ScopedPen pen(canvas.Dc(), PS_SOLID, c.width, kBlack);
    MoveToEx(canvas.Dc(), c.from.x, c.from.y, nullptr);
    LineTo(canvas.Dc(), c.to.x, c.to.y);
    const PixelSet painted = canvas.PixelsOf(kBlack);
    // Pixels count as points at integer coordinates, so a width of 3 reaches 1.5 to each side:
    // distance 1 is painted and distance 2 is not.
    const double r = c.width / 2.0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const double d = SegmentDistance(x, y, c.from.x, c.from.y, c.to.x, c.to.y);
            // Pixels within 0.01 of the exact radius are not checked, because rounding may put
            // them on either side.
            if (d < r - 0.01) {
                EXPECT_TRUE(painted.count({x, y})) << x << "," << y << " at " << d;
            } else if (d > r + 0.01) {
                EXPECT_FALSE(painted.count({x, y})) << x << "," << y << " at " << d;
            }
        }
    }
}

// One horizontal, one vertical and two slanted lines, each far enough from the canvas edge that
// its round ends are not cut off.
INSTANTIATE_TEST_SUITE_P(Gdi, WideLine,
                         testing::Values(WideCase{{10, 10}, {30, 10}, 3},
                                         WideCase{{10, 5}, {10, 30}, 5},
                                         WideCase{{5, 5}, {30, 22}, 3},
                                         WideCase{{30, 5}, {8, 33}, 7}));

TEST(WideLine, ThreeWideHorizontalLineIsAThreeRowBlockWithEndCaps)
{
    Canvas canvas(32, 20);
    ScopedPen pen(canvas.Dc(), PS_SOLID, 3, kBlack);
    MoveToEx(canvas.Dc(), 10, 10, nullptr);
    LineTo(canvas.Dc(), 20, 10);
    int left, top, right, bottom;
    const PixelSet painted = canvas.PixelsOf(kBlack);
    gditest::Bounds(painted, &left, &top, &right, &bottom);
    EXPECT_EQ(top, 9);
    EXPECT_EQ(bottom, 11);
    EXPECT_EQ(left, 9);
    EXPECT_EQ(right, 21);
    // The caps add one column at each end, so x runs from 9 to 21, which is 13 columns. The block
    // has square corners because (9, 9) is only 1.41 from the end (10, 10), inside the radius of
    // 1.5.
    EXPECT_EQ(painted.size(), 3u * 13u);
}

// Lengths of the painted and unpainted runs along row 5 from x = 0.
std::vector<int> Runs(const Canvas& canvas, COLORREF ink)
{
    std::vector<int> runs;
    // Counting starts in ink, so a row whose first pixel is not ink yields a leading 0 and the on,
    // off order still holds.
    bool inInk = true;
    int length = 0;
    for (int x = 0; x < canvas.Width(); ++x) {
        const bool isInk = canvas.At(x, 5) == ink;
        if (isInk == inInk) {
            ++length;
            continue;
        }
        runs.push_back(length);
        inInk = isInk;
        // The pixel that ended the last run is the first of the new one, hence 1 and not 0.
        length = 1;
    }
    // The run still open at the right edge is not pushed, so the plain canvas after the end of a
    // line adds no entry.
    return runs;
}

struct StyleCase {
    int style;
    std::vector<int> runs; // on, off, on, off ... from the start of the line
};

class PenStyle : public testing::TestWithParam<StyleCase> {};

TEST_P(PenStyle, DashLengthsAndOpaqueGaps)
{
    const StyleCase& c = GetParam();
    // Blue canvas, red background colour and black ink keep the three possible sources of a pixel
    // apart.
    Canvas canvas(120, 10, RGB(0, 0, 255));
    ScopedPen pen(canvas.Dc(), c.style, 1, kBlack);
    SetBkColor(canvas.Dc(), RGB(255, 0, 0));
    SetBkMode(canvas.Dc(), TRANSPARENT);
    MoveToEx(canvas.Dc(), 0, 5, nullptr);
    LineTo(canvas.Dc(), 100, 5);
    std::vector<int> runs = Runs(canvas, kBlack);
    // The line holds more periods than a case lists, so the measured runs are cut to that length.
    // If too few were painted, the shorter list stays short and the comparison fails.
    runs.resize(std::min(runs.size(), c.runs.size()));
    EXPECT_EQ(runs, c.runs);
    // The first run's length is also the x of the first gap pixel, for example 18 for PS_DASH.
    EXPECT_EQ(canvas.At(c.runs[0], 5), RGB(0, 0, 255)) << "transparent gaps keep the picture";

    SetBkMode(canvas.Dc(), OPAQUE);
    // The same line is drawn over the first one. The pattern starts again at its first dash, so
    // the gaps fall on the same pixels.
    MoveToEx(canvas.Dc(), 0, 5, nullptr);
    LineTo(canvas.Dc(), 100, 5);
    EXPECT_EQ(canvas.At(c.runs[0], 5), RGB(255, 0, 0)) << "opaque gaps take the background";
    // Opaque gaps stop with the line too: the end point keeps the canvas colour.
    EXPECT_EQ(canvas.At(100, 5), RGB(0, 0, 255));
}

// The dash, dash-dot and dash-dot-dot patterns repeat after 24 pixels and the dots after 6. The
// closing 9 in the last two cases shows the pattern starting over.
INSTANTIATE_TEST_SUITE_P(Gdi, PenStyle,
                         testing::Values(StyleCase{PS_DASH, {18, 6, 18, 6}},
                                         StyleCase{PS_DOT, {3, 3, 3, 3}},
                                         StyleCase{PS_DASHDOT, {9, 6, 3, 6, 9}},
                                         StyleCase{PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3, 9}}));

TEST(PenStyle, WideDashedPenAndNullPen)
{
    Canvas canvas(60, 12);
    {
        ScopedPen pen(canvas.Dc(), PS_DASH, 3, kBlack);
        MoveToEx(canvas.Dc(), 2, 5, nullptr);
        LineTo(canvas.Dc(), 50, 5);
    }
    // The loop includes x 50, the end point: the round end of a wide pen covers it, unlike the end
    // of a one-pixel line.
    for (int x = 2; x <= 50; ++x)
        EXPECT_EQ(canvas.At(x, 5), kBlack) << "wide pens draw solid, at x " << x;
    canvas.Fill(kWhite);
    ScopedPen none(canvas.Dc(), PS_NULL, 1, kBlack);
    MoveToEx(canvas.Dc(), 2, 5, nullptr);
    LineTo(canvas.Dc(), 50, 5);
    EXPECT_TRUE(canvas.PixelsNot(kWhite).empty());
}

TEST(PenWidth, OnePixelWhateverTheScaleAndWiderPensScale)
{
    Canvas canvas(64, 64);
    // The mode comes first, because the extents can be set freely only in a mode that allows
    // scaling. With 1 to 4 extents, one logical unit is 4 device pixels.
    SetMapMode(canvas.Dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.Dc(), 1, 1, nullptr);
    SetViewportExtEx(canvas.Dc(), 4, 4, nullptr);
    {
        ScopedPen pen(canvas.Dc(), PS_SOLID, 1, kBlack);
        MoveToEx(canvas.Dc(), 1, 2, nullptr);
        LineTo(canvas.Dc(), 10, 2);
    }
    const PixelSet thin = canvas.PixelsOf(kBlack);
    // Logical x 1 to 10 maps to device 4 to 40, and without the end point 36 pixels remain on row
    // 2 * 4 = 8.
    EXPECT_EQ(thin.size(), 36u) << "from device x 4 to 39 on one row";
    EXPECT_TRUE(thin.count({4, 8}) && thin.count({39, 8}));
    canvas.Fill(kWhite);
    ScopedPen pen(canvas.Dc(), PS_SOLID, 2, kBlack);
    MoveToEx(canvas.Dc(), 2, 8, nullptr);
    LineTo(canvas.Dc(), 12, 8);
    int left, top, right, bottom;
    gditest::Bounds(canvas.PixelsOf(kBlack), &left, &top, &right, &bottom);
    EXPECT_EQ(bottom - top + 1, 8) << "a width-2 pen at scale 4 is 8 pixels wide";
}

TEST(Polyline, SharedVerticesArePaintedOnce)
{
    Canvas canvas(20, 20);
    canvas.PaintGradient();
    const std::vector<COLORREF> before = canvas.Pixels();
    // XOR with white flips all 24 colour bits, so a pixel painted twice in one pass would show its
    // old colour again and be noticed.
    ScopedPen pen(canvas.Dc(), PS_SOLID, 1, RGB(255, 255, 255));
    SetROP2(canvas.Dc(), R2_XORPEN);
    // The path ends where it began. The last segment leaves out its end point (2, 2), which the
    // first segment has already painted.
    const POINT path[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}};
    ASSERT_TRUE(Polyline(canvas.Dc(), path, 5));
    const std::vector<COLORREF> once = canvas.Pixels();
    // Every corner was inverted exactly once.
    for (POINT p : {POINT{2, 2}, POINT{12, 2}, POINT{12, 12}, POINT{2, 12}}) {
        // Pixels are stored row by row, 20 to a row.
        const size_t i = static_cast<size_t>(p.y) * 20 + p.x;
        EXPECT_EQ(once[i], before[i] ^ 0xFFFFFFu) << p.x << "," << p.y;
    }
    Polyline(canvas.Dc(), path, 5);
    EXPECT_EQ(canvas.Pixels(), before);
}

} // namespace
