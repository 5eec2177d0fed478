// The whole-frame steps: sample doubling, mirror fills, the light level, saturating addition,
// halving, window copies and the crop per flip mode, with every refused geometry on buffers of
// the exact size (so that the sanitizer build sees any stray access).
#include "pipeline/FrameSteps.h"

#include <gtest/gtest.h>

#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using Frame = std::vector<BYTE>;

// Sample (x, y) of a frame holds a value unique within small frames.
Frame Numbered(int width, int height)
{
    Frame f(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < f.size(); ++i) {
        f[i] = static_cast<BYTE>(i + 1);
    }
    return f;
}

struct ByteCase {
    int level;
    BYTE in;
    BYTE out;
};

TEST(ScaleBrightnessTest, MapsByLevel)
{
    const ByteCase cases[] = {
        {32, 200, 200}, {32, 255, 255}, {0, 255, 123}, {64, 128, 255}, {64, 100, 200},
        {16, 100, 73},  {48, 100, 150}, {-5, 100, 40}, {-40, 100, 0},
    };
    for (const ByteCase& c : cases) {
        BYTE sample = c.in;
        pp::ScaleBrightness(&sample, 1, c.level);
        EXPECT_EQ(sample, c.out) << "level " << c.level << " sample " << int(c.in);
    }
}

TEST(DoubleBrightnessTest, DoublesAndSaturatesFrom128)
{
    Frame samples = {0, 1, 100, 127, 128, 200, 255};
    pp::DoubleBrightness(samples.data(), samples.size());
    EXPECT_EQ(samples, (Frame{0, 2, 200, 254, 255, 255, 255}));
}

TEST(AddSaturate8Test, AddsWithUnsignedSaturation)
{
    const Frame source = {10, 100, 200, 255, 0, 1, 2, 3, 4};
    Frame destination = {20, 155, 100, 1, 0, 254, 255, 3, 250};
    pp::AddSaturate8(source.data(), destination.data(), destination.size());
    EXPECT_EQ(destination, (Frame{30, 255, 255, 255, 0, 255, 255, 6, 254}));
}

TEST(HalveFrameTest, KeepsEvenColumnsOfEvenRows)
{
    // 4 x 4 grey: the samples at (0,0), (2,0), (0,2), (2,2).
    const Frame grey = Numbered(4, 4);
    Frame half(4, 0);
    ASSERT_EQ(pp::HalveFrame(grey.data(), half.data(), 4, 4, 8), 0);
    EXPECT_EQ(half, (Frame{1, 3, 9, 11}));

    // 24-bit in place: whole pixels move.
    Frame colour = Numbered(4 * 3, 2);
    ASSERT_EQ(pp::HalveFrame(colour.data(), colour.data(), 4, 2, 24), 0);
    EXPECT_EQ(Frame(colour.begin(), colour.begin() + 6), (Frame{1, 2, 3, 7, 8, 9}));
}

TEST(HalveFrameTest, RefusesOddSizesAndLeavesTheDestination)
{
    struct Case {
        int width;
        int height;
        int bits;
    };
    const Case cases[] = {{641, 4, 8}, {641, 4, 24}, {640, 3, 8},
                          {0, 4, 8},   {-2, 4, 8},   {640, 4, 16}};
    for (const Case& c : cases) {
        const int w = c.width > 0 ? c.width : 1;
        const int h = c.height > 0 ? c.height : 1;
        const Frame source(static_cast<size_t>(w) * h * 3, 7);
        Frame destination(source.size(), 0x5A);
        EXPECT_EQ(pp::HalveFrame(source.data(), destination.data(), c.width, c.height, c.bits), -1)
            << c.width << "x" << c.height << " at " << c.bits;
        EXPECT_EQ(destination, Frame(source.size(), 0x5A));
    }
    BYTE one = 0;
    EXPECT_EQ(pp::HalveFrame(nullptr, &one, 2, 2, 8), -1);
    EXPECT_EQ(pp::HalveFrame(&one, nullptr, 2, 2, 8), -1);
}

// The mirror fills against the formulas, written out per side on a 7 x 5 frame.
TEST(MirrorFillTest, MirrorsEachEdge)
{
    constexpr int w = 7;
    constexpr int h = 5;
    const Frame original = Numbered(w, h);
    auto at = [&](const Frame& f, int x, int y) { return f[static_cast<size_t>(y) * w + x]; };

    Frame f = original;
    ASSERT_EQ(pp::MirrorFillLeft(f.data(), w, h, 2), 0);
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(at(f, 1, y), at(original, 3, y)); // pixel n - 1 <- n + 1
        EXPECT_EQ(at(f, 0, y), at(original, 4, y)); // pixel n - 2 <- n + 2
        EXPECT_EQ(at(f, 2, y), at(original, 2, y));
    }
    f = original;
    ASSERT_EQ(pp::MirrorFillRight(f.data(), w, h, 3), 0);
    for (int y = 0; y < h; ++y) {
        EXPECT_EQ(at(f, 4, y), at(original, 2, y)); // edge 3: pixel 3 + j <- 3 - j
        EXPECT_EQ(at(f, 5, y), at(original, 1, y));
        EXPECT_EQ(at(f, 6, y), at(original, 0, y));
        EXPECT_EQ(at(f, 3, y), at(original, 3, y));
    }
    f = original;
    ASSERT_EQ(pp::MirrorFillBottom(f.data(), w, h, 1), 0);
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(at(f, x, 4), at(original, x, 2)); // edge 3: row 4 <- row 2
        EXPECT_EQ(at(f, x, 3), at(original, x, 3));
    }
    f = original;
    ASSERT_EQ(pp::MirrorFillTop(f.data(), w, h, 2), 0);
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(at(f, x, 1), at(original, x, 3));
        EXPECT_EQ(at(f, x, 0), at(original, x, 4));
    }
}

TEST(MirrorFillTest, RunsLeftRightBottomTopInThatOrder)
{
    // On a 5 x 5 frame the left and right fills of 2 overlap: the right fill reads the pixels
    // that the left fill wrote, and likewise bottom before top.
    constexpr int n = 5;
    const Frame original = Numbered(n, n);
    Frame expected = original;
    ASSERT_EQ(pp::MirrorFillLeft(expected.data(), n, n, 2), 0);
    ASSERT_EQ(pp::MirrorFillRight(expected.data(), n, n, 2), 0);
    ASSERT_EQ(pp::MirrorFillBottom(expected.data(), n, n, 2), 0);
    ASSERT_EQ(pp::MirrorFillTop(expected.data(), n, n, 2), 0);

    Frame reversed = original;
    ASSERT_EQ(pp::MirrorFillRight(reversed.data(), n, n, 2), 0);
    ASSERT_EQ(pp::MirrorFillLeft(reversed.data(), n, n, 2), 0);
    ASSERT_NE(expected, reversed) << "the fixture must tell the orders apart";

    Frame f = original;
    EXPECT_EQ(pp::MirrorFills(f.data(), n, n, {2, 2, 2, 2}), 0);
    EXPECT_EQ(f, expected);
}

TEST(MirrorFillTest, NonPositiveCountsDoNothingAndOversizedCountsAreRefused)
{
    constexpr int w = 8;
    constexpr int h = 6;
    const Frame original = Numbered(w, h);
    using Fill = int (*)(BYTE*, int, int, int);
    const Fill fills[] = {pp::MirrorFillLeft, pp::MirrorFillRight, pp::MirrorFillBottom,
                          pp::MirrorFillTop};
    const int tooLarge[] = {4, 4, 3, 3}; // 2n + 1 past the width or the height
    for (int side = 0; side < 4; ++side) {
        for (int n : {0, -3}) {
            Frame f = original;
            EXPECT_EQ(fills[side](f.data(), w, h, n), 0);
            EXPECT_EQ(f, original);
        }
        for (int n : {tooLarge[side], 1000, 0x40000000}) {
            Frame f = original;
            EXPECT_EQ(fills[side](f.data(), w, h, n), -1) << "side " << side << " n " << n;
            EXPECT_EQ(f, original);
        }
        EXPECT_EQ(fills[side](nullptr, w, h, 1), -1);
    }
    // A refused count skips only its own fill.
    Frame f = original;
    Frame expected = original;
    ASSERT_EQ(pp::MirrorFillTop(expected.data(), w, h, 1), 0);
    EXPECT_EQ(pp::MirrorFills(f.data(), w, h, {9, 0, -1, 1}), -1);
    EXPECT_EQ(f, expected);
}

// A 24-bit picture whose pixel (column, row) holds column, row and a tag.
Frame Coded(int width, int height)
{
    Frame f(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            BYTE* p = &f[(static_cast<size_t>(row) * width + x) * 3];
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(row);
            p[2] = 0xC0;
        }
    }
    return f;
}

struct CropCase {
    int flip;
    pp::CropRect rect;
};

// W = 16, H = 12 and the window (x 2, y 3, 5 x 4).
class CropTest : public ::testing::TestWithParam<CropCase> {};

TEST_P(CropTest, CopiesTheRectangleOfTheFlipMode)
{
    constexpr int W = 16;
    constexpr int H = 12;
    const pp::CropWindow window{TRUE, 2, 3, 5, 4};
    const CropCase& c = GetParam();
    const pp::CropRect rect = pp::CropRectangle(c.flip, W, H, window);
    EXPECT_EQ(rect.column, c.rect.column);
    EXPECT_EQ(rect.row, c.rect.row);
    EXPECT_EQ(rect.width, c.rect.width);
    EXPECT_EQ(rect.height, c.rect.height);
    EXPECT_EQ(rect.sourceWidth, c.rect.sourceWidth);
    EXPECT_EQ(rect.sourceHeight, c.rect.sourceHeight);

    // The converted picture has the flip mode's shape: turned (H wide) in modes 4 and 5.
    const int pictureWidth = c.rect.sourceWidth;
    const int pictureHeight = c.rect.sourceHeight;
    Frame picture = Coded(pictureWidth, pictureHeight);
    ASSERT_EQ(pp::CropToMCResolution(picture.data(), picture.size(), W, H, 24, c.flip, window), 0);
    for (int row = 0; row < c.rect.height; ++row) {
        for (int x = 0; x < c.rect.width; ++x) {
            const BYTE* p = &picture[(static_cast<size_t>(row) * c.rect.width + x) * 3];
            ASSERT_EQ(p[0], c.rect.column + x) << "row " << row << " pixel " << x;
            ASSERT_EQ(p[1], c.rect.row + row);
        }
    }

    // The 8-bit form copies the same rectangle.
    Frame grey(static_cast<size_t>(pictureWidth) * pictureHeight);
    for (size_t i = 0; i < grey.size(); ++i) {
        grey[i] = static_cast<BYTE>(i);
    }
    const Frame source = grey;
    ASSERT_EQ(pp::CropToMCResolution(grey.data(), grey.size(), W, H, 8, c.flip, window), 0);
    EXPECT_EQ(grey[0], source[static_cast<size_t>(c.rect.row) * pictureWidth + c.rect.column]);
    const size_t last = static_cast<size_t>(c.rect.width) * c.rect.height - 1;
    EXPECT_EQ(grey[last],
              source[static_cast<size_t>(c.rect.row + c.rect.height - 1) * pictureWidth +
                     c.rect.column + c.rect.width - 1]);
}

INSTANTIATE_TEST_SUITE_P(FlipModes, CropTest,
                         ::testing::Values(CropCase{0, {2, 3, 5, 4, 16, 12}},
                                           CropCase{1, {16 - 2 - 5, 3, 5, 4, 16, 12}},
                                           CropCase{2, {2, 12 - 3 - 4, 5, 4, 16, 12}},
                                           CropCase{3, {9, 5, 5, 4, 16, 12}},
                                           CropCase{4, {3, 16 - 2 - 5, 4, 5, 12, 16}},
                                           CropCase{5, {12 - 3 - 4, 2, 4, 5, 12, 16}}));

TEST(CropRefusalTest, WindowsThatDoNotFitLeaveThePictureUncropped)
{
    constexpr int W = 16;
    constexpr int H = 12;
    const Frame original = Coded(W, H);
    struct Case {
        pp::CropWindow window;
        int flip;
        size_t bytes;
    };
    const size_t whole = original.size();
    const Case cases[] = {
        {{FALSE, 0, 0, 4, 4}, 0, whole},            // not shown
        {{TRUE, 0, 0, 17, 4}, 0, whole},            // wider than the frame
        {{TRUE, 0, 0, 4, 13}, 0, whole},            // taller
        {{TRUE, 13, 0, 4, 4}, 0, whole},            // offset pushes it past the right edge
        {{TRUE, 0, 9, 4, 4}, 2, whole},             // past the top in flip 2 (H - y - ch < 0)
        {{TRUE, -1, 0, 4, 4}, 0, whole},            // negative offset
        {{TRUE, 0, 0, 0, 4}, 0, whole},             // empty
        {{TRUE, 0, 0, 4, 13}, 4, whole},            // turned: the height runs along the 12 columns
        {{TRUE, 0x7FFFFFF0, 0, 0x20, 4}, 1, whole}, // overflowing sums
        {{TRUE, 0, 0, 4, 4}, 0, whole - 1},         // the buffer does not hold the frame
    };
    for (const Case& c : cases) {
        Frame picture = original;
        EXPECT_EQ(pp::CropToMCResolution(picture.data(), c.bytes, W, H, 24, c.flip, c.window), 10)
            << "window " << c.window.x << "," << c.window.y << " " << c.window.width << "x"
            << c.window.height << " flip " << c.flip;
        EXPECT_EQ(picture, original);
    }
    Frame picture = original;
    EXPECT_EQ(pp::CropToMCResolution(nullptr, whole, W, H, 24, 0, {TRUE, 0, 0, 4, 4}), 10);
    EXPECT_EQ(pp::CropToMCResolution(picture.data(), whole, W, H, 16, 0, {TRUE, 0, 0, 4, 4}), 10);
}

TEST(CopyWindowTest, CopiesInsideTheSourceAndRefusesTheRest)
{
    const Frame source = Numbered(6, 4);
    Frame destination(4, 0);
    EXPECT_EQ(pp::CopyWindow(destination.data(), source.data(), 3, 1, 2, 2, 6, 4, 8), 1);
    EXPECT_EQ(destination, (Frame{10, 11, 16, 17}));

    struct Case {
        int x0, y0, w, h;
    };
    const Case refused[] = {{0, 0, 7, 1},  {0, 0, 1, 5},  {5, 0, 2, 1}, {0, 3, 1, 2},
                            {-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, 0, 1}};
    for (const Case& c : refused) {
        Frame untouched(64, 0x33);
        EXPECT_EQ(pp::CopyWindow(untouched.data(), source.data(), c.x0, c.y0, c.w, c.h, 6, 4, 8),
                  0);
        EXPECT_EQ(untouched, Frame(64, 0x33));
    }
}

} // namespace
