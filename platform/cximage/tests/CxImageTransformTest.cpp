// Geometric transformations: every output pixel checked against where it came from.
#include "TestPictures.h"

#include <cstring>
#include <functional>
#include <tuple>

namespace {

using cxtest::BusySample;
using cxtest::MakePicture;
using cxtest::TopDownPixel;

// Expects out(x, y) == src(from(x, y)) for every pixel, in top-down coordinates.
void ExpectMapped(const CxImage& src, const CxImage& out,
                  const std::function<std::pair<long, long>(long, long)>& from)
{
    // Bytes per pixel, taken from the source; both pictures must have the same depth, and from
    // must return positions inside src.
    const size_t n = src.GetBpp() / 8u;
    for (long y = 0; y < static_cast<long>(out.GetHeight()); ++y) {
        for (long x = 0; x < static_cast<long>(out.GetWidth()); ++x) {
            const auto [sx, sy] = from(x, y);
            // A failed ASSERT leaves only this helper, at the first wrong pixel; the calling test
            // goes on.
            ASSERT_EQ(0, std::memcmp(TopDownPixel(out, x, y), TopDownPixel(src, sx, sy), n))
                << "pixel " << x << "," << y;
        }
    }
}

// One turn under test: op works in place when given a null destination, sideways says that width
// and height swap, and from is the inverse mapping, from output back to source.
struct Turn {
    const char* name;
    bool (CxImage::*op)(CxImage*);
    bool sideways;
    // The source pixel of output pixel (x, y) for a w x h source.
    std::pair<long, long> (*from)(long x, long y, long w, long h);
};

class CxImageTurnTest : public testing::TestWithParam<std::tuple<Turn, int>> {};

TEST_P(CxImageTurnTest, EveryPixelLandsWhereTheTurnPutsIt)
{
    const auto [turn, bpp] = GetParam();
    // Unequal sides make a forgotten swap of width and height show up.
    const long w = 5, h = 3;
    const CxImage src = MakePicture(w, h, bpp, BusySample, CXIMAGE_FORMAT_BMP);
    CxImage inPlace(src);
    // The parentheses are required, because a call binds tighter than the .* operator.
    ASSERT_TRUE((inPlace.*turn.op)(nullptr));
    EXPECT_EQ(inPlace.GetWidth(), static_cast<DWORD>(turn.sideways ? h : w));
    EXPECT_EQ(inPlace.GetHeight(), static_cast<DWORD>(turn.sideways ? w : h));
    EXPECT_EQ(inPlace.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_BMP));
    ExpectMapped(src, inPlace, [&](long x, long y) { return turn.from(x, y, w, h); });

    CxImage copy(src), dst;
    ASSERT_TRUE((copy.*turn.op)(&dst));
    // MaxDifference gives -1 for differing size or depth, so 0 also proves that the geometry
    // agrees.
    EXPECT_EQ(cxtest::MaxDifference(dst, inPlace), 0);
    EXPECT_EQ(cxtest::MaxDifference(copy, src), 0)
        << "the source stays when a destination is given";
}

// Checked with the 5 x 3 source: for right, output (2, 0) comes from (0, 0); for left, output (0,
// 4) does, so the top-left pixel goes to the bottom-left corner; for half, output (4, 2) does.
const Turn kTurns[] = {
    // Clockwise: the top-left pixel goes to the top-right corner.
    {"right", &CxImage::RotateRight, true,
     [](long x, long y, long, long h) {
         return std::pair{y, h - 1 - x};
     }},
    {"left", &CxImage::RotateLeft, true,
     [](long x, long y, long w, long) {
         return std::pair{w - 1 - y, x};
     }},
    {"half", &CxImage::Rotate180, false,
     [](long x, long y, long w, long h) {
         return std::pair{w - 1 - x, h - 1 - y};
     }},
};

// Three turns at two depths give six tests, named from "right8" to "half24"; the depth keeps the
// names unique.
INSTANTIATE_TEST_SUITE_P(Turns, CxImageTurnTest,
                         testing::Combine(testing::ValuesIn(kTurns), testing::Values(8, 24)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    std::to_string(std::get<1>(param.param));
                         });

TEST(CxImageTransformTest, RightTurnOfLandscapeGivesPortraitAndLeftTurnUndoesIt)
{
    const CxImage src = MakePicture(640, 480, 24, BusySample);
    CxImage img(src);
    ASSERT_TRUE(img.RotateRight());
    EXPECT_EQ(img.GetWidth(), 480u);
    EXPECT_EQ(img.GetHeight(), 640u);
    // Turns the already turned picture, so it must restore both the 640 x 480 size and the pixels.
    ASSERT_TRUE(img.RotateLeft());
    EXPECT_EQ(cxtest::MaxDifference(img, src), 0);
}

TEST(CxImageTransformTest, FourRightTurnsAndTwoMirrorsGiveThePictureBack)
{
    for (int bpp : {8, 24}) {
        const CxImage src = MakePicture(7, 3, bpp, BusySample);
        CxImage img(src);
        for (int turn = 0; turn < 4; ++turn)
            ASSERT_TRUE(img.RotateRight());
        EXPECT_EQ(cxtest::MaxDifference(img, src), 0);
        ASSERT_TRUE(img.Mirror());
        // Guards against a Mirror that does nothing, which the round trip alone would not notice.
        EXPECT_NE(cxtest::MaxDifference(img, src), 0);
        ASSERT_TRUE(img.Mirror());
        EXPECT_EQ(cxtest::MaxDifference(img, src), 0);
    }
}

TEST(CxImageTransformTest, MirrorAndFlipSwapColumnsAndRows)
{
    for (int bpp : {8, 24}) {
        const CxImage src = MakePicture(5, 4, bpp, BusySample);
        CxImage mirrored(src);
        ASSERT_TRUE(mirrored.Mirror());
        // The constants are the last column and row of the 5 x 4 source: 4 - x for width 5, and 3
        // - y for height 4 below.
        ExpectMapped(src, mirrored, [](long x, long y) { return std::pair{4 - x, y}; });
        CxImage flipped(src);
        ASSERT_TRUE(flipped.Flip());
        ExpectMapped(src, flipped, [](long x, long y) { return std::pair{x, 3 - y}; });
    }
    // A picture without pixels must be refused with false.
    CxImage empty;
    EXPECT_FALSE(empty.Mirror());
    EXPECT_FALSE(empty.Flip());
    EXPECT_FALSE(empty.RotateRight());
}

TEST(CxImageTransformTest, CropCopiesTheTopDownRectangleClampedToThePicture)
{
    const CxImage src = MakePicture(6, 7, 24, BusySample, CXIMAGE_FORMAT_TIF);
    CxImage copy(src), part;
    // Right and bottom are exclusive: columns 1 to 3 and rows 2 to 4 remain, a 3 x 3 part.
    ASSERT_TRUE(copy.Crop(1, 2, 4, 5, &part));
    EXPECT_EQ(cxtest::MaxDifference(copy, src), 0);
    ASSERT_EQ(part.GetWidth(), 3u);
    ASSERT_EQ(part.GetHeight(), 3u);
    EXPECT_EQ(part.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_TIF));
    ExpectMapped(src, part, [](long x, long y) { return std::pair{x + 1, y + 2}; });

    // Crops in place; copy is still whole, as the first crop wrote to part. The rectangle is
    // clamped to columns 0 to 5 and rows 4 to 6 of the 6 x 7 picture.
    ASSERT_TRUE(copy.Crop(RECT{-3, 4, 100, 100}));
    EXPECT_EQ(copy.GetWidth(), 6u);
    EXPECT_EQ(copy.GetHeight(), 3u);
    ExpectMapped(src, copy, [](long x, long y) { return std::pair{x, y + 4}; });

    CxImage same(src);
    // Two ways to be empty: left equals right here, and the next rectangle starts at column 10,
    // beyond the 6 columns.
    EXPECT_FALSE(same.Crop(3, 3, 3, 5));
    EXPECT_FALSE(same.Crop(10, 0, 12, 2));
    EXPECT_EQ(cxtest::MaxDifference(same, src), 0) << "a refused crop changes nothing";
}

} // namespace
