// The test camera's conversion: the base's interpolation set of each colour type with the flip
// modes turned by 180 degrees, and nothing before or after it.
#include "models/CQMTEST.h"

#include "pipeline/BayerSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

class ConvertingTestCamera : public CQMTEST {
public:
    void Choose(int colorMode, int flipMode)
    {
        m_nColorMode = colorMode;
        m_nFlipMode = flipMode;
    }
};

constexpr int kWidth = 16;
constexpr int kHeight = 8;
// The device's buffers hold two rows more than the frame for the neighbour reads.
constexpr size_t kRgbBytes = kWidth * (kHeight + 2) * 3;

std::vector<BYTE> Mosaic()
{
    std::vector<BYTE> raw(kWidth * (kHeight + 2));
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<BYTE>((i * 37 + (i / kWidth) * 11) & 0xFF);
    }
    return raw;
}

// The base variant (InterpolateBayer0..11) each flip mode 0..5 of a set must run: the routine
// the base runs for flip mode 3 - m, and for 4 and 5 that of flip mode 3.
struct SetCase {
    int colorMode;
    int variants[6];
};

const SetCase kSets[] = {
    {3, {3, 1, 2, 0, 3, 3}},     // set A
    {2, {7, 5, 6, 4, 7, 7}},     // set B
    {0, {11, 10, 9, 8, 11, 11}}, // set C (flip mode 1 takes the routine of flip mode 2)
    {1, {11, 10, 9, 8, 11, 11}}, // set C, no tone or edge step
    {5, {11, 10, 9, 8, 11, 11}}, // set C
};

TEST(TestCameraTest, ConvertsWithTheRoutineOfTheTurnedFlipMode)
{
    ConvertingTestCamera camera;
    const auto& base = pixlynx::pipeline::BaseBayerSteps();
    for (const SetCase& c : kSets) {
        for (int flip = 0; flip < 6; ++flip) {
            SCOPED_TRACE(testing::Message() << "colour " << c.colorMode << " flip " << flip);
            std::vector<BYTE> raw = Mosaic();
            std::vector<BYTE> expected(kRgbBytes, 0);
            base.interpolate[c.variants[flip]](kWidth, kHeight, expected.data(), raw.data());
            std::vector<BYTE> rgb(expected.size(), 0);
            camera.Choose(c.colorMode, flip);
            ASSERT_EQ(camera.RawToRgb(kWidth, kHeight, rgb.data(), raw.data(), 16, 0), 0);
            EXPECT_EQ(rgb, expected) << "no border repair follows";
        }
    }
}

TEST(TestCameraTest, RawCopyAndUnknownColourTypes)
{
    ConvertingTestCamera camera;
    std::vector<BYTE> raw = Mosaic();
    std::vector<BYTE> rgb(kRgbBytes, 0);
    camera.Choose(4, 1);
    ASSERT_EQ(camera.RawToRgb(kWidth, kHeight, rgb.data(), raw.data(), 16, 0), 0);
    const size_t samples = kWidth * kHeight;
    EXPECT_TRUE(std::equal(raw.begin(), raw.begin() + samples, rgb.begin()))
        << "the raw bytes as they are";
    EXPECT_EQ(rgb[samples], 0);

    std::fill(rgb.begin(), rgb.end(), 0);
    camera.Choose(6, 0);
    ASSERT_EQ(camera.RawToRgb(kWidth, kHeight, rgb.data(), raw.data(), 16, 0), 0);
    EXPECT_EQ(rgb, std::vector<BYTE>(rgb.size(), 0)) << "colour types above 5 convert nothing";
    // Frames of height 2 take no fast demosaic: set C of the turned flip mode as any other.
    camera.Choose(0, 0);
    std::vector<BYTE> expected(kRgbBytes, 0);
    pixlynx::pipeline::BaseBayerSteps().interpolate[11](kWidth, 2, expected.data(), raw.data());
    std::vector<BYTE> two(expected.size(), 0);
    ASSERT_EQ(camera.RawToRgb(kWidth, 2, two.data(), raw.data(), 16, 0), 0);
    EXPECT_EQ(two, expected);
}

} // namespace
