// The link formats: the same scene through BGR, YUYV and JPEG, the JPEG bytes themselves and
// frames that cannot be decoded.
#include "simcam/WireFormat.h"
#include "simcam/SimCamera.h"
#include "simcam/TestPattern.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace outside::simcam {
namespace {

// Both sides are multiples of 16, so the picture divides into whole JPEG blocks even with halved
// chroma, and the even width needs no YUYV padding.
constexpr int kWidth = 96;
constexpr int kHeight = 64;

// Frame 3 is shifted by 12 columns, which puts the red ramp's jump back to 0 inside the picture.
// The coders thus meet a hard edge as well as smooth ramps.
std::vector<uint8_t> Scene()
{
    ImageSettings s{kWidth, kHeight};
    std::vector<uint8_t> frame(FrameBytes(s));
    RenderFrame(s, 3, frame.data());
    return frame;
}

// The mean is per byte, not per pixel. Both frames must have the same size and not be empty, which
// the caller asserts first.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int{a[i]} - int{b[i]});
    return sum / static_cast<double>(a.size());
}

struct CarryCase {
    WireFormat format;
    size_t codedBytes; // 0: any size
    // A lower bound above zero catches a link that hands the frame back without coding it.
    double lowest;     // the mean difference from the BGR frame lies in [lowest, highest]
    double highest;
};

class WireFormats : public ::testing::TestWithParam<CarryCase> {};

TEST_P(WireFormats, TheSameSceneArrivesWithinTheFormatsLoss)
{
    const CarryCase& c = GetParam();
    const std::vector<uint8_t> rgb = Scene();
    // CarryFrame overwrites the frame it is given, so the original is kept apart for the
    // comparison.
    std::vector<uint8_t> frame = rgb;
    std::vector<uint8_t> coded;
    ASSERT_TRUE(CarryFrame(c.format, kWidth, kHeight, &frame, &coded));
    ASSERT_EQ(frame.size(), rgb.size());
    // YUYV always takes two bytes a pixel, 12288 here, while the length of a JPEG depends on the
    // picture.
    if (c.codedBytes) {
        EXPECT_EQ(coded.size(), c.codedBytes);
    }
    const double difference = MeanDifference(frame, rgb);
    EXPECT_GE(difference, c.lowest);
    EXPECT_LE(difference, c.highest);
}

std::string FormatName(const ::testing::TestParamInfo<CarryCase>& param)
{
    // The format's value is the index, so the names must stay in the order of WireFormat.
    // GoogleTest accepts only letters, digits and underscores in them.
    const char* const names[] = {"Rgb", "Yuyv", "Mjpeg"};
    return names[static_cast<int>(param.param.format)];
}

// Shared chroma and 8-bit rounding change the picture a little but not much; so does JPEG.
INSTANTIATE_TEST_SUITE_P(Formats, WireFormats,
                         ::testing::Values(CarryCase{WireFormat::Rgb, 0, 0.0, 0.0},
                                           CarryCase{WireFormat::Yuyv, size_t{kWidth} * kHeight * 2,
                                                     0.05, 4.0},
                                           CarryCase{WireFormat::Mjpeg, 0, 0.05, 6.0}),
                         FormatName);

TEST(WireFormat, YuyvKeepsGreysAndPrimariesCloseToTheirValues)
{
    // Two-pixel blocks of one colour each: grey steps and the three primaries.
    const uint8_t colours[][3] = {{0, 0, 0},   {128, 128, 128}, {255, 255, 255},
                                  {255, 0, 0}, {0, 255, 0},     {0, 0, 255}};
    for (const auto& colour : colours) {
        std::vector<uint8_t> frame;
        // Two equal pixels lose nothing by sharing their chroma, which leaves only the rounding to
        // be measured.
        for (int i = 0; i < 2; ++i)
            frame.insert(frame.end(), colour, colour + 3);
        const std::vector<uint8_t> sent = frame;
        std::vector<uint8_t> coded;
        ASSERT_TRUE(CarryFrame(WireFormat::Yuyv, 2, 1, &frame, &coded));
        ASSERT_EQ(coded.size(), 4u);
        EXPECT_EQ(coded[0], coded[2]); // one colour: equal luma
        // Blue 255 alone is coded as Y 41, U 240, V 110 and decodes to 255, 0, 0 again. The
        // tolerance of 3 is for colours whose rounding does not cancel so well.
        for (size_t i = 0; i < frame.size(); ++i)
            EXPECT_NEAR(frame[i], sent[i], 3) << "channel " << i % 3;
    }
}

TEST(WireFormat, AnMjpegCameraSendsOneWholeJpegAFrameAndDeliversItDecoded)
{
    ImageSettings settings{kWidth, kHeight};
    settings.wire = WireFormat::Mjpeg;
    SimCamera camera(CameraModel{L"test", 0, false, kWidth, kHeight}, settings);
    std::vector<uint8_t> frame;
    ImageSettings delivered;
    ASSERT_TRUE(camera.GrabFrame(&frame, &delivered));
    const std::vector<uint8_t> coded = camera.LastCodedFrame();
    ASSERT_GE(coded.size(), 4u);
    // A JPEG stream starts with the marker FF D8 and ends with FF D9, so these four bytes show
    // that the coded frame is whole, with nothing before or after it.
    EXPECT_EQ(coded[0], 0xFF);
    EXPECT_EQ(coded[1], 0xD8);
    EXPECT_EQ(coded[coded.size() - 2], 0xFF);
    EXPECT_EQ(coded.back(), 0xD9);
    // The decoded frame has 96 * 64 * 3 = 18432 bytes, and the coded one must be smaller.
    EXPECT_LT(coded.size(), frame.size());
    std::vector<uint8_t> decoded(frame.size());
    ASSERT_TRUE(DecodeJpeg(coded.data(), coded.size(), kWidth, kHeight, decoded.data()));
    // JPEG is lossy, yet equality is exact here: decoding the same bytes twice gives the same
    // picture, so the camera must have delivered the decoded frame and not the rendered one.
    EXPECT_EQ(decoded, frame);
}

TEST(WireFormat, FramesThatDoNotDecodeAreRefused)
{
    const std::vector<uint8_t> rgb = Scene();
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeJpeg(rgb.data(), kWidth, kHeight, 90, &jpeg));
    std::vector<uint8_t> out(rgb.size());
    // The intact stream has to decode first, or the refusals below would prove nothing.
    EXPECT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), kWidth, kHeight, out.data()));
    // Another size than the stream's, a cut frame, bytes that are no JPEG, too few bytes.
    EXPECT_FALSE(DecodeJpeg(jpeg.data(), jpeg.size(), kWidth / 2, kHeight, out.data()));
    // When a stream ends early in its picture data, libjpeg by itself only warns and fills in the
    // rest, so refusing it depends on the error trap.
    EXPECT_FALSE(DecodeJpeg(jpeg.data(), jpeg.size() / 3, kWidth, kHeight, out.data()));
    // Bytes of the right length but without the start marker fail while the header is read.
    std::vector<uint8_t> noise(jpeg.size(), 0x5A);
    EXPECT_FALSE(DecodeJpeg(noise.data(), noise.size(), kWidth, kHeight, out.data()));
    // Two bytes are below the minimum of four, so this returns before libjpeg is called.
    EXPECT_FALSE(DecodeJpeg(jpeg.data(), 2, kWidth, kHeight, out.data()));
    std::vector<uint8_t> yuyv(size_t{kWidth} * kHeight * 2);
    EXPECT_TRUE(DecodeYuyv(yuyv.data(), yuyv.size(), kWidth, kHeight, out.data()));
    // Four bytes fewer is one pixel pair short, and the exact size check refuses it.
    EXPECT_FALSE(DecodeYuyv(yuyv.data(), yuyv.size() - 4, kWidth, kHeight, out.data()));
}

} // namespace
} // namespace outside::simcam
