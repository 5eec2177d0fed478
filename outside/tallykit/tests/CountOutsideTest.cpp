// The counting engine judged by outside tools: its labels against OpenCV's 8-connected
// connectedComponentsWithStats, its automatic threshold against OpenCV's Otsu threshold, and
// its edge image as PIL reads it.
#include "CountPictures.h"

#include "testsupport/OutsideTools.h"
#include "testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using testsupport::kPython;
using testsupport::Quoted;
using testsupport::RunTool;

// Starts a Python process that only imports cv2; exit status 0 means the import worked. The result
// is not cached, so each check costs one interpreter start.
bool HaveOpenCv()
{
    return RunTool(std::string(kPython) + " -c 'import cv2' 2>/dev/null").status == 0;
}

// This has to be a macro: GTEST_SKIP returns from the function it is written in, so inside a
// helper it would leave the helper and the test would run on.
#define SKIP_WITHOUT_OPENCV()                                                                      \
    do {                                                                                           \
        if (!HaveOpenCv())                                                                         \
            GTEST_SKIP() << "/usr/bin/python3 with cv2 (python3-opencv) not installed: the check " \
                            "is skipped";                                                          \
    } while (0)

// left, top (row from the top), width, height, area: OpenCV's statistics of one component.
using Box = std::array<long, 5>;

// Runs connectedComponentsWithStats on the saved file in a Python process and reads back one line
// of five numbers per component. Row 0 of stats is the background, hence stats[1:]. The boxes are
// sorted because the two sides may number the same components differently.
std::vector<Box> OpenCvComponents(const std::string& bmpPath)
{
    const std::string script =
        "import sys, cv2\n"
        "m = cv2.imread(sys.argv[1], cv2.IMREAD_GRAYSCALE)\n"
        "n, labels, stats, centroids = cv2.connectedComponentsWithStats((m > 0).astype('uint8'), "
        "connectivity=8)\n"
        "for s in stats[1:]:\n"
        "    print(*[int(v) for v in s])\n";
    const testsupport::ToolResult result =
        RunTool(std::string(kPython) + " -c " + Quoted(script) + " " + Quoted(bmpPath));
    // EXPECT, since ASSERT cannot be used in a function that returns a value. After a failed run
    // the caller still gets whatever was parsed, possibly nothing.
    EXPECT_EQ(result.status, 0);
    std::vector<Box> boxes;
    std::istringstream lines(result.output);
    Box b{};
    while (lines >> b[0] >> b[1] >> b[2] >> b[3] >> b[4])
        boxes.push_back(b);
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

std::vector<Box> OurComponents(CIMGCount& counter, int height)
{
    std::vector<Box> boxes;
    // The engine counts rows from the bottom and OpenCV from the top, so the top edge is flipped:
    // with height 93, row 92 becomes 0 and row 0 becomes 92.
    for (const _tagOBJRESULT& o : *counter.getObjectVector())
        boxes.push_back(Box{o.circle.left, height - 1 - o.circle.top, static_cast<long>(o.width),
                            static_cast<long>(o.height), static_cast<long>(o.area)});
    std::sort(boxes.begin(), boxes.end());
    return boxes;
}

// Masks: random pixels at several densities (long chains of provisional labels to join) and
// structured ones (discs, rings, diagonal lines, a comb whose teeth join at the bottom).
std::vector<BYTE> Mask(int kind, int width, int height)
{
    // The seed depends on kind alone, so a failing mask can be reproduced by running the same
    // parameter again.
    std::mt19937 random(static_cast<unsigned>(kind) * 7919u + 1u);
    std::vector<BYTE> mask(static_cast<size_t>(width) * height, 0);
    const double densities[] = {0.1, 0.45, 0.6};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool on = false;
            if (kind < 3) {
                on = std::uniform_real_distribution<double>(0.0, 1.0)(random) < densities[kind];
            } else {
                // Tiles of 23 by 19 pixels with the origin at their middle: cx runs from -11 to 11
                // and cy from -9 to 9, so a ring of outer radius 8 fits inside its tile.
                const int cx = x % 23 - 11;
                const int cy = y % 19 - 9;
                const int r2 = cx * cx + cy * cy;
                // The x + y lines step one column per row and hold together only through corners,
                // which exercises 8-connectivity. The x - 2y lines step two columns per row, so
                // their pixels are isolated unless another shape touches them. A negative x - 2y
                // is no problem, as the remainder of a multiple of 29 is 0 for either sign.
                on = (r2 <= 64 && r2 > 16) || (x + y) % 17 == 0 || (x - 2 * y) % 29 == 0 ||
                     (y < 3) || (x % 6 == 0 && y > height / 2);
            }
            mask[static_cast<size_t>(y) * width + x] = on ? 255 : 0;
        }
    return mask;
}

class OutsideLabels : public ::testing::TestWithParam<int> {};

// Both sides label the same segmentation: the engine's objects are compared with what OpenCV finds
// in the edge image the engine saved.
TEST_P(OutsideLabels, MatchOpenCvsComponents)
{
    SKIP_WITHOUT_OPENCV();
    constexpr int kWidth = 157; // rows of 471 bytes: padded
    constexpr int kHeight = 93;
    const std::vector<BYTE> mask = Mask(GetParam(), kWidth, kHeight);
    // At 8 bits a row of 157 pixels takes 160 bytes, while the mask is packed without padding, so
    // rows are copied one at a time.
    std::vector<BYTE> bits((kWidth + 3) / 4 * 4 * kHeight, 0);
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(mask.data() + static_cast<size_t>(y) * kWidth, kWidth,
                    bits.data() + static_cast<size_t>(y) * ((kWidth + 3) / 4 * 4));
    CIMGCount counter;
    ASSERT_TRUE(counter.Initialize(bits.data(), kWidth, kHeight, 8));
    ASSERT_TRUE(counter.creatEdgeImg(128, 255, 0));
    testsupport::TempDir dir;
    const std::wstring path = dir.WidePath("mask.bmp");
    ASSERT_TRUE(counter.saveEdgeImg(path.c_str(), 0));
    const std::vector<Box> theirs = OpenCvComponents((dir.Path() / "mask.bmp").string());
    // Stops here if the script printed nothing, rather than comparing against an empty list.
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(OurComponents(counter, kHeight), theirs);
}

INSTANTIATE_TEST_SUITE_P(Masks, OutsideLabels, ::testing::Values(0, 1, 2, 3));

// A noisy picture of two populations, every grey level present, written as a binary PGM (top
// row first).
TEST(OutsideThreshold, AutomaticWindowEqualsOpenCvsOtsu)
{
    SKIP_WITHOUT_OPENCV();
    constexpr int kSide = 120;
    for (const auto& [dark, light, share] :
         {std::array<double, 3>{70, 170, 0.3}, std::array<double, 3>{60, 140, 0.8},
          std::array<double, 3>{100, 120, 0.5}}) {
        // The sums 240, 200 and 220 differ, so each case has its own repeatable noise.
        std::mt19937 random(static_cast<unsigned>(dark + light));
        std::normal_distribution<double> noise(0.0, 25.0);
        std::uniform_real_distribution<double> pick(0.0, 1.0);
        const std::vector<BYTE> bits = counttest::Picture(kSide, kSide, [&](int, int) {
            const double mean = pick(random) < share ? dark : light;
            return std::clamp(static_cast<int>(mean + noise(random)), 0, 255);
        });
        CIMGCount counter;
        counttest::Load(counter, bits, kSide, kSide);
        ASSERT_TRUE(counter.creatEdgeImg(0, 0, 1));
        const SIZE window = counter.getValve();
        // The window is either 0..t or t+1..255, depending on which class is chosen. Both forms
        // reduce to t, the last level of the darker class, which is also OpenCV's convention:
        // 0..120 and 121..255 both give 120.
        const int ours = window.cx == 0 ? window.cy : window.cx - 1;

        testsupport::TempDir dir;
        std::ofstream pgm(dir.Path() / "grey.pgm", std::ios::binary);
        pgm << "P5\n" << kSide << " " << kSide << "\n255\n";
        // The grey image is stored bottom row first without padding, so the rows are written in
        // reverse.
        for (int y = kSide - 1; y >= 0; --y)
            pgm.write(reinterpret_cast<const char*>(counter.GetGrayImg().data()) + y * kSide,
                      kSide);
        // Flushes the stream before Python opens the file; otherwise the last rows could still be
        // in the buffer.
        pgm.close();
        // With THRESH_OTSU the threshold argument 0 is ignored, and the first returned value is
        // the computed threshold.
        const std::string script = "import sys, cv2\n"
                                   "g = cv2.imread(sys.argv[1], cv2.IMREAD_GRAYSCALE)\n"
                                   "print(int(cv2.threshold(g, 0, 255, cv2.THRESH_BINARY + "
                                   "cv2.THRESH_OTSU)[0]))\n";
        const testsupport::ToolResult result =
            RunTool(std::string(kPython) + " -c " + Quoted(script) + " " +
                    Quoted((dir.Path() / "grey.pgm").string()));
        // Must stop the test on failure, because std::stoi throws on output without a number.
        ASSERT_EQ(result.status, 0);
        EXPECT_EQ(ours, std::stoi(result.output)) << dark << " " << light;
        // The objects are the smaller class, plain to see when the populations lie apart.
        if (light - dark > 50) {
            // share is the dark fraction: 0.3 expects a window starting at 0, 0.8 one above the
            // threshold. The 100/120 case is only 20 levels apart and is left out.
            EXPECT_EQ(window.cx == 0, share < 0.5) << dark << " " << light;
        }
    }
}

TEST(OutsideEdgeImage, PilReadsTheMaskRowsFromTheTop)
{
    SKIP_WITHOUT_PIL();
    const std::vector<BYTE> bits =
        counttest::Picture(13, 7, [](int x, int y) { return (x * y) % 3 == 0 ? 250 : 10; });
    CIMGCount counter;
    counttest::Load(counter, bits, 13, 7);
    counter.creatEdgeImg(100, 255, 0);
    testsupport::TempDir dir;
    ASSERT_TRUE(counter.saveEdgeImg(dir.WidePath("~Edge.bmp").c_str(), 0));
    const testsupport::PilPicture read =
        testsupport::ReadWithPil((dir.Path() / "~Edge.bmp").string());
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.format, "BMP");
    ASSERT_EQ(read.width, 13);
    ASSERT_EQ(read.height, 7);
    // One sample per pixel: this keeps the indexing below in range, and a three-channel reading
    // would fail here with 273 samples.
    ASSERT_EQ(read.samples.size(), 13u * 7u);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(read.samples[static_cast<size_t>(6 - y) * 13 + x],
                      counttest::Edge(counter, x, y))
                << x << "," << y;
}

} // namespace
