// The moving test pattern: layout, motion, flips, grey formats and the tone settings.
#include "simcam/TestPattern.h"

#include <gtest/gtest.h>

#include <vector>

namespace outside::simcam {
namespace {

std::vector<uint8_t> Render(const ImageSettings& settings, uint32_t frame = 0)
{
    std::vector<uint8_t> out(FrameBytes(settings));
    RenderFrame(settings, frame, out.data());
    return out;
}

// The pixel at picture column x, row y from the top (blue, green, red or grey).
const uint8_t* At(const ImageSettings& s, const std::vector<uint8_t>& frame, int x, int y)
{
    // Turns a row counted from the top into the bottom-up buffer row: at height 32, y = 0 is
    // buffer row 31.
    return frame.data() +
           (static_cast<size_t>(s.height - 1 - y) * s.width + x) * BytesPerPixel(s.format);
}

TEST(TestPattern, BottomUpScenePixelsThatMoveFourColumnsAFrame)
{
    ImageSettings s{64, 32};
    // These gains cancel the sensor's response in blue and red, so the expected bytes follow
    // directly from the ramps.
    s.channelGain[0] = 1.0 / kSensorResponse[0];
    s.channelGain[2] = 1.0 / kSensorResponse[2];
    auto frame = Render(s);
    ASSERT_EQ(frame.size(), 64u * 32 * 3);
    EXPECT_EQ(At(s, frame, 16, 0)[2], 64);  // red = 256 * 16 / 64
    EXPECT_EQ(At(s, frame, 16, 0)[0], 191); // blue = 255 - red
    EXPECT_EQ(At(s, frame, 0, 16)[1], 128); // green = 256 * 16 / 32
    auto next = Render(s, 1);
    // Frame 1 is shifted by four columns, so its column 12 shows what column 16 showed in frame 0.
    EXPECT_EQ(At(s, next, 12, 5)[2], At(s, frame, 16, 5)[2]);
    EXPECT_NE(next, frame);
}

TEST(TestPattern, FlipsMirrorColumnsAndRows)
{
    ImageSettings s{40, 20};
    auto plain = Render(s);
    // Both flip bits are set, so column x must show column 39 - x and row y row 19 - y.
    s.flip = 3;
    auto flipped = Render(s);
    // The first and last rows and columns are included because a mirror that is off by one shows
    // there.
    for (int y : {0, 7, 19})
        for (int x : {0, 13, 39})
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(At(s, flipped, x, y)[c], At(s, plain, 39 - x, 19 - y)[c]);
}

TEST(TestPattern, GreyFormatsCarryTheLumaOfTheColourPixel)
{
    ImageSettings colour{32, 16};
    auto reference = Render(colour);
    for (PixelFormat format : {PixelFormat::Grey24, PixelFormat::Grey8}) {
        ImageSettings grey = colour;
        grey.format = format;
        auto frame = Render(grey);
        ASSERT_EQ(frame.size(), 32u * 16 * BytesPerPixel(format));
        const uint8_t* c = At(colour, reference, 9, 3);
        const uint8_t* g = At(grey, frame, 9, 3);
        // RenderFrame takes the luma from the samples before saturation and narrowing. Computing
        // it from the colour frame's bytes agrees only while those bytes are the unchanged
        // samples.
        EXPECT_EQ(g[0], (c[2] * 77 + c[1] * 150 + c[0] * 29) >> 8);
    }
}

TEST(TestPattern, BrightnessGainsAndContrastShapeTheMeans)
{
    ImageSettings s{64, 64};
    ChannelMeans plain = MeasureFrame(s, Render(s).data());
    EXPECT_NEAR(plain.green, 126.0, 1.0); // 256 * y / 64 over the rows
    EXPECT_GT(plain.blue, plain.green);   // the sensor's own cast
    EXPECT_LT(plain.red, plain.green);
    s.brightness = 0.5;
    // Brightness acts before the gamma power, so the mean halves from 126 to 63 only with a gamma
    // of 1.
    EXPECT_NEAR(MeasureFrame(s, Render(s).data()).green, 63.0, 1.5);
    s.brightness = 1.0;
    s.contrast = 0;
    auto flat = Render(s);
    // Contrast 0 turns every level into 0.5, and 127.5 rounds to 128 wherever the pixel lies and
    // whatever its channel.
    EXPECT_EQ(At(s, flat, 3, 60)[1], 128);
    EXPECT_EQ(At(s, flat, 50, 2)[2], 128);
}

TEST(TestPattern, ARegionIsClippedAndEmptyRegionsMeasureTheWholeFrame)
{
    ImageSettings s{64, 64};
    auto frame = Render(s);
    // Rows count from the bottom, where green is brightest.
    FrameRegion lower{60, 31, 3, 0};
    // Both pairs of corners are reversed and are put in order as columns 3..60 and rows 0..31.
    // That is the picture's lower half, where green runs from 128 to 252 with a mean of 190.
    EXPECT_GT(MeasureFrame(s, frame.data(), &lower).green, 180.0);
    FrameRegion beyond{-10, 32, 500, 500};
    // Clipped to columns 0..63 and rows 32..63, the upper half, where green has a mean of 62.
    EXPECT_LT(MeasureFrame(s, frame.data(), &beyond).green, 70.0);
    FrameRegion outside{100, 100, 200, 200};
    EXPECT_DOUBLE_EQ(MeasureFrame(s, frame.data(), &outside).green,
                     MeasureFrame(s, frame.data()).green);
}

} // namespace
} // namespace outside::simcam
