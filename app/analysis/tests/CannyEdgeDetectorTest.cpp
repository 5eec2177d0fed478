// The edge detector: its degenerate pictures, its window widths, the one-step hysteresis and
// bit-exact agreement with an independent numpy detector written from the same rules.
#include "CannyEdgeDetector.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

struct Picture {
    int width;
    int height;
    Bytes pixels;
};

Bytes Detect(const Picture& p, double sigma, double low = 0.9, double high = 0.76)
{
    Bytes edges(p.pixels.size(), 77); // not a value the map may hold
    CannyEdgeDetector(p.pixels.data(), p.width, p.height, sigma, low, high, edges.data());
    return edges;
}

Picture Noise(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Picture p{width, height, Bytes(static_cast<size_t>(width) * height)};
    for (unsigned char& b : p.pixels)
        b = static_cast<unsigned char>(random() & 0xff);
    return p;
}

// A bright disc with a shaded background and a little noise: edges along curves.
Picture Disc(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    Picture p{width, height, Bytes(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - width * 0.45;
            const double dy = y - height * 0.55;
            const int base = std::sqrt(dx * dx + dy * dy) < height * 0.3 ? 200 : 2 * x;
            p.pixels[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(
                std::clamp(base + static_cast<int>(random() % 9), 0, 255));
        }
    }
    return p;
}

Picture Uniform(int width, int height, unsigned char value)
{
    return {width, height, Bytes(static_cast<size_t>(width) * height, value)};
}

Bytes FlipRows(const Bytes& bytes, int width, int height)
{
    Bytes out(bytes.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(y) * width, width,
                    out.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width);
    return out;
}

bool OnlyZeroAnd255(const Bytes& edges)
{
    return std::all_of(edges.begin(), edges.end(),
                       [](unsigned char b) { return b == 0 || b == 255; });
}

TEST(CannyEdgeDetector, DegeneratePicturesGiveAnAllZeroMap)
{
    struct Case {
        Picture picture;
        double sigma;
    };
    const Case cases[] = {
        {Uniform(40, 30, 0), 0.1},
        {Uniform(40, 30, 0), 1.0},
        {Uniform(33, 17, 0), 0.34},
        {Noise(1, 50, 1), 0.1},
        {Noise(2, 50, 2), 0.1},
        {Noise(50, 1, 3), 0.1},
        {Noise(50, 2, 4), 1.0},
        {Noise(1, 1, 5), 0.1},
        {Noise(40, 30, 6), 0.0},
        {Noise(40, 30, 7), -1.0},
        {Noise(40, 30, 8), std::numeric_limits<double>::quiet_NaN()},
        {Noise(40, 30, 9), std::numeric_limits<double>::infinity()},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Bytes edges = Detect(cases[i].picture, cases[i].sigma);
        EXPECT_TRUE(
            std::all_of(edges.begin(), edges.end(), [](unsigned char b) { return b == 0; }));
    }
}

// A bright pixel in a dark field smooths into a square as wide as the window; its edges lie on
// that square's rim or just outside it, so their extent shows the number of taps.
TEST(CannyEdgeDetector, WindowWidthFollowsSigma)
{
    struct Case {
        double sigma;
        int taps;
    };
    const Case cases[] = {{0.1, 3}, {0.34, 5}, {1.0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        Picture p = Uniform(31, 31, 0);
        p.pixels[15 * 31 + 15] = 255;
        const Bytes edges = Detect(p, c.sigma);
        int lowest = 31, highest = -1;
        for (int y = 0; y < 31; ++y) {
            for (int x = 0; x < 31; ++x) {
                if (edges[static_cast<size_t>(y) * 31 + x] == 255) {
                    lowest = std::min({lowest, x, y});
                    highest = std::max({highest, x, y});
                }
            }
        }
        const int half = c.taps / 2;
        EXPECT_EQ(15 - lowest, highest - 15);
        EXPECT_GE(highest - 15, half);
        EXPECT_LE(highest - 15, half + 1);
        EXPECT_TRUE(OnlyZeroAnd255(edges));
    }
}

// Hysteresis visits row 0 first and goes one step from each strong pixel, so flipping the rows
// of the input does not simply flip the map.
TEST(CannyEdgeDetector, VisitingOrderShapesTheMap)
{
    const Picture p = Noise(48, 36, 11);
    const Bytes bottomUp = Detect(p, 0.1);
    const Picture flipped{p.width, p.height, FlipRows(p.pixels, p.width, p.height)};
    const Bytes topDown = FlipRows(Detect(flipped, 0.1), p.width, p.height);
    EXPECT_TRUE(OnlyZeroAnd255(bottomUp));
    EXPECT_NE(bottomUp, topDown);
}

// Runs the numpy detector on the picture; empty when it failed.
Bytes Reference(const testsupport::TempDir& dir, const Picture& p, double sigma, double low,
                double high)
{
    dir.WriteFile("in.raw", std::string(p.pixels.begin(), p.pixels.end()));
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, " %d %d %.17g %.17g %.17g", p.width, p.height, sigma,
                  low, high);
    const std::string command =
        std::string(testsupport::kPython) + " " +
        testsupport::Quoted(std::string(ANALYSIS_TEST_DATA) + "/canny_reference.py") + " " +
        testsupport::Quoted((dir.Path() / "in.raw").string()) + " " +
        testsupport::Quoted((dir.Path() / "out.raw").string()) + numbers;
    if (testsupport::RunTool(command).status != 0)
        return {};
    const std::string out = dir.ReadFile("out.raw");
    return Bytes(out.begin(), out.end());
}

bool HaveNumpy()
{
    return testsupport::RunTool(std::string(testsupport::kPython) +
                                " -c 'import numpy' 2>/dev/null")
               .status == 0;
}

TEST(CannyEdgeDetector, AgreesBitForBitWithTheNumpyDetector)
{
    if (!HaveNumpy())
        GTEST_SKIP() << "/usr/bin/python3 with python3-numpy not installed: check skipped";
    struct Case {
        Picture picture;
        double sigma, low, high;
    };
    Picture bright = Uniform(29, 23, 0);
    bright.pixels[11 * 29 + 13] = 255;
    const Case cases[] = {
        {Noise(37, 23, 21), 0.1, 0.9, 0.76},
        {Disc(64, 48, 22), 0.1, 0.9, 0.76},
        {Disc(61, 47, 23), 0.34, 0.4, 0.7},
        {Disc(50, 40, 24), 1.0, 0.9, 0.76},
        {Noise(30, 40, 25), 1.0, 0.5, 0.9},
        {bright, 0.1, 0.9, 0.76},
        {Noise(3, 3, 26), 0.1, 0.9, 0.76},
        {Disc(60, 45, 27), 3.0, 0.9, 0.76},
        // Flat, but the double truncation of the vertical smoothing loses a level next to the
        // top and bottom rows, which the rules keep.
        {Uniform(40, 30, 128), 0.1, 0.9, 0.76},
    };
    testsupport::TempDir dir;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const Bytes ours = Detect(c.picture, c.sigma, c.low, c.high);
        const Bytes reference = Reference(dir, c.picture, c.sigma, c.low, c.high);
        ASSERT_EQ(reference.size(), ours.size());
        EXPECT_EQ(ours, reference);
        EXPECT_TRUE(OnlyZeroAnd255(ours));
        EXPECT_GT(std::count(ours.begin(), ours.end(), 255), 0);
    }
}

} // namespace
