// RGB565 to BGR: the pixel rule, the row strides of a full sensor frame, short frames refused.
#include "models/Rgb565.h"

#include "pipeline/PixelPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace pixlynx::models {
namespace {

TEST(Rgb565Test, GoldenPixels)
{
    // 0xFFFF, 0x001F, 0xF800, 0x07E0 and 0x1234, little-endian.
    const std::vector<BYTE> frame = {0xFF, 0xFF, 0x1F, 0x00, 0x00, 0xF8, 0xE0, 0x07, 0x34, 0x12};
    std::vector<BYTE> bgr(15, 0);
    ASSERT_TRUE(Rgb565ToBgr(frame.data(), frame.size(), 5, 1, bgr.data(), bgr.size()));
    const std::vector<BYTE> expected = {248, 252, 248, 248, 0,   0,  0, 0,
                                        248, 0,   252, 0,   160, 68, 16};
    EXPECT_EQ(bgr, expected);
}

TEST(Rgb565Test, FullSensorFrameKeepsItsRowStrides)
{
    constexpr int w = 2592;
    constexpr int h = 1944;
    std::vector<BYTE> frame(static_cast<size_t>(w) * 2 * h, 0);
    // One marked pixel at the start and one at the end of every 97th row.
    for (int y = 0; y < h; y += 97) {
        BYTE* row = frame.data() + static_cast<size_t>(y) * 5184;
        row[0] = 0x1F;    // blue 248
        row[5182] = 0x00; // last pixel: red 248
        row[5183] = 0xF8;
    }
    std::vector<BYTE> bgr(static_cast<size_t>(w) * 3 * h, 1);
    ASSERT_TRUE(Rgb565ToBgr(frame.data(), frame.size(), w, h, bgr.data(), bgr.size()));
    for (int y = 0; y < h; y += 97) {
        const BYTE* row = bgr.data() + static_cast<size_t>(y) * 7776;
        EXPECT_EQ(row[0], 248) << y;
        EXPECT_EQ(row[7775], 248) << y;
        EXPECT_EQ(row[7773], 0) << y;
        EXPECT_EQ(row[3], 0) << y;
    }
}

TEST(Rgb565Test, ShortFrameOrPictureIsRefused)
{
    const std::vector<BYTE> frame(2 * 4 * 4 - 1, 0xFF);
    std::vector<BYTE> bgr(3 * 4 * 4, 7);
    EXPECT_FALSE(Rgb565ToBgr(frame.data(), frame.size(), 4, 4, bgr.data(), bgr.size()));
    EXPECT_FALSE(Rgb565ToBgr(frame.data(), 2 * 4 * 4, 4, 4, bgr.data(), bgr.size() - 1));
    EXPECT_EQ(bgr, std::vector<BYTE>(bgr.size(), 7));
}

// The vectorised form gives the scalar form's bytes for every pixel value, over whole blocks of
// sixteen pixels and the pixels after them.
TEST(Rgb565Test, FastAndScalarPathsAgree)
{
    std::mt19937 random(565);
    for (int width : {1, 15, 16, 17, 33, 2592}) {
        constexpr int kHeight = 3;
        std::vector<BYTE> frame(size_t(width) * kHeight * 2);
        for (BYTE& b : frame) {
            b = static_cast<BYTE>(random());
        }
        std::vector<BYTE> fast(size_t(width) * kHeight * 3, 1);
        std::vector<BYTE> scalar(fast.size(), 2);
        pipeline::SetFastPixelPaths(true);
        ASSERT_TRUE(
            Rgb565ToBgr(frame.data(), frame.size(), width, kHeight, fast.data(), fast.size()));
        pipeline::SetFastPixelPaths(false);
        ASSERT_TRUE(
            Rgb565ToBgr(frame.data(), frame.size(), width, kHeight, scalar.data(), scalar.size()));
        pipeline::SetFastPixelPaths(true);
        EXPECT_EQ(fast, scalar) << "width " << width;
    }
}

} // namespace
} // namespace pixlynx::models
