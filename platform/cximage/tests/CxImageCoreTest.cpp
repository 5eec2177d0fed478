// The picture store: creation and its limits, row layout, copies and pixel access.
#include "TestPictures.h"

#include <cstring>

namespace {

using cxtest::MakePicture;

TEST(CxImageCoreTest, EmptyPictureHasNoSizeAndNoBits)
{
    CxImage img;
    EXPECT_FALSE(img.IsValid());
    EXPECT_EQ(img.GetSize(), 0u);
    EXPECT_EQ(img.GetBits(), nullptr);
    EXPECT_EQ(img.GetWidth(), 0u);
    EXPECT_EQ(img.GetBpp(), 0);
}

// The stride is the expected number of bytes per row: the pixel bytes rounded up to a multiple of
// 4. For 13 pixels at 24 bits that is 39, stored as 40.
struct Geometry {
    DWORD width, height, bpp, stride;
};

class CxImageGeometryTest : public testing::TestWithParam<Geometry> {};

TEST_P(CxImageGeometryTest, RowsAreBottomUpAndPaddedToFourBytes)
{
    const Geometry g = GetParam();
    CxImage img(g.width, g.height, g.bpp, CXIMAGE_FORMAT_TIF);
    ASSERT_TRUE(img.IsValid()) << img.GetLastError();
    EXPECT_EQ(img.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_TIF));
    EXPECT_EQ(img.GetEffWidth(), g.stride);
    // An 8-bit picture counts a table of 256 entries of 4 bytes in its size, a 24-bit one has
    // none. With the 40-byte info header, 5 x 3 at 8 bits gives 40 + 1024 + 24 = 1088.
    const DWORD table = g.bpp == 8 ? 1024 : 0;
    EXPECT_EQ(img.GetSize(), 40 + table + g.stride * g.height);
    for (DWORD row = 0; row < g.height; ++row)
        EXPECT_EQ(img.GetBits(row), img.GetBits(0) + row * g.stride);
    // One row past the top must give null, not a pointer behind the pixels.
    EXPECT_EQ(img.GetBits(g.height), nullptr);
    const BYTE* bits = img.GetBits(0);
    // The loop covers whole strides, so the padding bytes have to be zero as well.
    for (DWORD i = 0; i < g.stride * g.height; ++i)
        ASSERT_EQ(bits[i], 0) << "new pictures are black";
    // The bottom row is row 0: a pixel set at the bottom left lands at the start of memory.
    img.SetPixelColor(0, 0, RGB(255, 255, 255));
    // The pointer was taken before the pixel was set, so this also shows that writing a pixel
    // works in the same memory. White makes the first byte 255 at both depths.
    EXPECT_EQ(bits[0], 255);
}

// 3 x 2 at 24 bits holds 24 bytes: two rows of 9 pixel bytes and 3 of padding.
INSTANTIATE_TEST_SUITE_P(Sizes, CxImageGeometryTest,
                         testing::Values(Geometry{3, 2, 24, 12}, Geometry{1, 1, 8, 4},
                                         Geometry{5, 3, 8, 8}, Geometry{13, 7, 24, 40},
                                         Geometry{4, 4, 24, 12}, Geometry{4, 1, 8, 4}));

TEST(CxImageCoreTest, CreateRefusesOtherDepthsAndSizesBeyondTheLimit)
{
    // The last two cases separate the limits: one row just over the side limit is small in bytes,
    // while 40000 x 40000 x 3 is 4.8 billion bytes and would wrap to about 505 million in 32 bits.
    struct Case {
        DWORD w, h, bpp;
    } cases[] = {{8, 8, 1},
                 {8, 8, 4},
                 {8, 8, 16},
                 {8, 8, 32},
                 {0, 8, 24},
                 {8, 0, 8},
                 {platform::cximage::kMaxPictureSide + 1, 1, 8},
                 {40000, 40000, 24}};
    for (const Case& c : cases) {
        // The picture is valid before the call, so the checks show that a refused Create also
        // drops what was there.
        CxImage img(4, 4, 24);
        EXPECT_EQ(img.Create(c.w, c.h, c.bpp), nullptr) << c.w << "x" << c.h << "x" << c.bpp;
        EXPECT_FALSE(img.IsValid());
        EXPECT_EQ(img.GetSize(), 0u);
        EXPECT_STRNE(img.GetLastError(), "");
    }
    CxImage big;
    EXPECT_EQ(big.Create(40000, 40000, 24), nullptr);
    EXPECT_STREQ(big.GetLastError(), "picture too large");
}

TEST(CxImageCoreTest, CopiesAreDeepAndKeepTypeAndGeometry)
{
    CxImage src = MakePicture(5, 3, 24, cxtest::BusySample, CXIMAGE_FORMAT_JPG);
    CxImage copy(src);
    EXPECT_EQ(cxtest::MaxDifference(src, copy), 0);
    EXPECT_EQ(copy.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_JPG));
    // Flipping all bits of a byte is sure to change it, so the two pictures can only stay equal
    // here if they share memory.
    copy.GetBits(0)[0] ^= 0xFF;
    EXPECT_NE(src.GetBits(0)[0], copy.GetBits(0)[0]);

    // With false the copy takes the geometry but not the pixels, which start out black.
    CxImage shape(src, false);
    EXPECT_EQ(shape.GetWidth(), 5u);
    EXPECT_EQ(shape.GetPixelColor(1, 1).rgbRed, 0);

    CxImage assigned;
    assigned = src;
    // Self-assignment must not free the pixels before they are copied; the comparison below would
    // then fail.
    assigned = assigned;
    EXPECT_EQ(cxtest::MaxDifference(src, assigned), 0);

    CxImage moved(std::move(assigned));
    // Reading the moved-from picture is intended: a move leaves its source empty and still usable.
    EXPECT_FALSE(assigned.IsValid());
    EXPECT_EQ(cxtest::MaxDifference(src, moved), 0);

    CxImage empty;
    // Copying an empty picture empties the target instead of leaving its old pixels.
    moved.Copy(empty);
    EXPECT_FALSE(moved.IsValid());
}

TEST(CxImageCoreTest, CreateFromArrayTakesRowsInGivenOrder)
{
    // Three rows of 2 pixels, 8 bytes per row (6 used).
    const BYTE rgb[] = {1,  2,  3, 4, 5,  6,  0,  0,  11, 12, 13, 14,
                        15, 16, 0, 0, 21, 22, 23, 24, 25, 26, 0,  0};
    CxImage img;
    ASSERT_TRUE(img.CreateFromArray(rgb, 2, 3, 24, 8, false));
    EXPECT_EQ(img.GetBits(0)[0], 1) << "first array row is the bottom row";
    // Byte 3 of a row is the blue of its second pixel, which is 24 in the last array row.
    EXPECT_EQ(img.GetBits(2)[3], 24);
    ASSERT_TRUE(img.CreateFromArray(rgb, 2, 3, 24, 8, true));
    EXPECT_EQ(img.GetBits(0)[0], 21) << "flipped: first array row is the top row";

    // Input may have 32 bits although Create refuses that depth. The fourth byte of each pixel is
    // dropped, so neither 99 may show up in the 24-bit row.
    const BYTE bgrx[] = {10, 20, 30, 99, 40, 50, 60, 99};
    ASSERT_TRUE(img.CreateFromArray(bgrx, 2, 1, 32, 8, false));
    EXPECT_EQ(img.GetBpp(), 24);
    EXPECT_EQ(0, std::memcmp(img.GetBits(0), "\x0a\x14\x1e\x28\x32\x3c", 6));

    // Three pixels need 9 bytes but the rows are 8 apart, so each row would run into the next.
    EXPECT_FALSE(img.CreateFromArray(rgb, 3, 3, 24, 8, false)) << "rows shorter than 3 pixels";
    EXPECT_FALSE(img.CreateFromArray(nullptr, 2, 3, 24, 8, false));
    EXPECT_FALSE(img.CreateFromArray(rgb, 2, 3, 16, 8, false));
}

TEST(CxImageCoreTest, PixelAccessCountsRowsFromTheBottomAndIgnoresOutside)
{
    CxImage img(4, 3, 24);
    img.SetPixelColor(1, 2, RGBQUAD{10, 20, 30, 0});
    // Pixel x = 1 starts at byte 3 of its row, and the bytes are ordered blue, green, red.
    EXPECT_EQ(img.GetBits(2)[3], 10);
    EXPECT_EQ(img.GetBits(2)[5], 30);
    const RGBQUAD c = img.GetPixelColor(1, 2);
    EXPECT_EQ(c.rgbBlue, 10);
    EXPECT_EQ(c.rgbRed, 30);
    // A row of 4 pixels is 12 bytes without padding, so an unchecked write at x = 4 would hit the
    // first pixel of the row above. Writes outside are dropped and reads outside give black.
    img.SetPixelColor(4, 0, RGB(1, 1, 1));
    img.SetPixelColor(-1, 0, RGB(1, 1, 1));
    EXPECT_EQ(img.GetPixelColor(4, 0).rgbRed, 0);
    EXPECT_FALSE(img.IsInside(0, 3));

    CxImage grey(2, 2, 8);
    grey.SetPixelColor(0, 0, RGB(255, 0, 0));
    // Red weighs 0.299 in the luminance: 255 x 0.299 = 76.2, stored as 76. All three channels then
    // read back as that value.
    EXPECT_EQ(grey.GetPixelIndex(0, 0), 76) << "red stored as its luminance";
    EXPECT_EQ(grey.GetPixelColor(0, 0).rgbGreen, 76);
}

} // namespace
