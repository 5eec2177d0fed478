// Every step of the frame conversion on exact-size buffers of every size from 1 x 1 to
// 99 x 99, with the exposure marker on and random measuring regions: nothing reads or writes
// outside the frame (the sanitizer build checks it).
#include "CImageAlgorithm.h"
#include "ImageAlgorithmCameraDouble.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace netlynx {
namespace {

using testing::ImageAlgorithmCameraDouble;

// A region from -5 to width + 5 in each coordinate, in any order.
void RandomRegion(CImageAlgorithm& algorithm, std::mt19937& random, int width, int height)
{
    // The cast to int comes before the subtraction because the generator yields unsigned numbers;
    // without it the low end would wrap instead of going negative. For size 1 the remainder is 0
    // to 11, so the result is -5 to 6.
    auto coordinate = [&](int size) { return static_cast<int>(random() % (size + 11)) - 5; };
    algorithm.SetRegion(coordinate(width), coordinate(height), coordinate(width),
                        coordinate(height));
}

// Takes one 8-bit frame from raw samples to a rotated picture, each step reading what an earlier
// one wrote. The parameters derive from step, so a failing size can be repeated with the same
// settings.
void EightBitChain(CImageAlgorithm& algorithm, std::mt19937& random, int width, int height,
                   int step)
{
    const size_t samples = static_cast<size_t>(width) * height;
    std::vector<BYTE> raw = testing::RandomBytes(samples, static_cast<uint32_t>(step));
    // No slack is added, so an access one byte past a frame leaves its heap block. The output has
    // three bytes per pixel even for the one-byte modes.
    std::vector<BYTE> spare(samples), out(samples * 3), rotated(samples * 3);
    std::vector<BYTE> planes[3] = {std::vector<BYTE>(samples), std::vector<BYTE>(samples),
                                   std::vector<BYTE>(samples)};
    // Mode 4 is the two-byte mode that SixteenBitChain covers, so it is replaced by 0 here: steps
    // 0 to 5 give modes 0, 1, 2, 3, 0, 5.
    const int colorMode = step % 6 == 4 ? 0 : step % 6;
    const int pixelBytes = colorMode == 2 || colorMode == 3 ? 1 : 3;
    algorithm.SetDemosaicQuality(step % 3);
    algorithm.SetDemosaicPhase(1 + step % 4);
    RandomRegion(algorithm, random, width, height);
    algorithm.ApplyContrast(raw.data(), width, height, 1 + step % 63, colorMode);
    algorithm.WhiteBalanceStep(width, height, raw.data());
    algorithm.AutoExposureStep(width, height, raw.data());
    algorithm.CorrectBayer(raw.data(), width, height);
    algorithm.ApplyGamma(width, height, raw.data());
    algorithm.FlipRaw(spare.data(), raw.data(), width, height, step % 4);
    algorithm.ConvertRaw(width, height, out.data(), spare.data(), colorMode);
    // Saturation needs three colour bytes per pixel, so the one-byte modes 2 and 3 skip it.
    if (pixelBytes == 3)
        algorithm.ApplySaturation(out.data(), width, height, 1 + step % 16);
    algorithm.Sharpen(out.data(), planes[0].data(), planes[1].data(), planes[2].data(), width,
                      height, 1 + step % 8, pixelBytes * 8);
    // A fatal assertion leaves only this helper, which is why the test's loop asks for fatal
    // failures itself.
    ASSERT_EQ(algorithm.Rotate(rotated.data(), out.data(), width, height, colorMode, 4 + step % 2),
              0);
}

// The two-byte counterpart of EightBitChain, in colour mode 4. Buffers hold two bytes per sample
// until the last step, which narrows the rotated frame to one grey byte per sample.
void SixteenBitChain(CImageAlgorithm& algorithm, std::mt19937& random, int width, int height,
                     int step)
{
    const size_t samples = static_cast<size_t>(width) * height;
    std::vector<BYTE> raw = testing::RandomBytes(samples * 2, static_cast<uint32_t>(step));
    std::vector<BYTE> spare(samples * 2), out(samples * 2), rotated(samples * 2), grey(samples);
    RandomRegion(algorithm, random, width, height);
    algorithm.ApplyContrast(raw.data(), width, height, 1 + step % 63, 4);
    algorithm.AutoExposureStep16(width, height, raw.data());
    algorithm.FlipRaw16(spare.data(), raw.data(), width, height, step % 4);
    algorithm.ConvertRaw(width, height, out.data(), spare.data(), 4);
    ASSERT_EQ(algorithm.Rotate16(rotated.data(), out.data(), width, height, 4, 4 + step % 2), 0);
    algorithm.Convert16To8(width, height, grey.data(), rotated.data(), step % 3);
}

TEST(FrameBoundsTest, EveryStepStaysInsideFramesUpTo99By99)
{
    // Declared before the algorithm, so it is destroyed after it and the pointer given to
    // SetCamera stays valid throughout.
    ImageAlgorithmCameraDouble camera;
    CImageAlgorithm algorithm(L"/nonexistent");
    algorithm.SetCamera(&camera);
    algorithm.SetSensorKind(0);
    // The random bytes fill all 16 bits, so samples can reach 65535, far above the 4095 that 12
    // bits allow.
    algorithm.SetSampleBitDepth(12);
    algorithm.EnableToneCurve(1);
    algorithm.EnableColorEnhancement(1);
    algorithm.SetGamma(6);
    std::mt19937 random(1234);
    // Counts through all 9801 sizes, from 0 to 9800. A row has 99 widths, an odd number, so a
    // given width changes between odd and even steps from one height to the next.
    int step = 0;
    for (int height = 1; height <= 99; ++height) {
        for (int width = 1; width <= 99; ++width, ++step) {
            // Odd steps measure and apply a white balance; even ones keep the auto exposure
            // running with its marker, evaluating every fourth frame.
            if (step % 2) {
                ASSERT_EQ(algorithm.SetAutoExposure(1000, 1, 0, nullptr, nullptr), kOk);
                algorithm.SetAEParam(1000, 0, 1);
                ASSERT_EQ(algorithm.SetWhiteBalance(1, 1, 0, 0), kOk);
            } else {
                algorithm.SetAEParam(1000, 1, 1);
                ASSERT_EQ(algorithm.SetAutoExposure(1000, 1, 1, nullptr, nullptr), kOk);
            }
            // Both chains share one algorithm object, so its state carries over from each frame
            // size and sample width to the next.
            EightBitChain(algorithm, random, width, height, step);
            SixteenBitChain(algorithm, random, width, height, step);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
    // These last checks show that the loop did real work: auto exposure wrote at least one
    // exposure, and the red white balance value is above zero.
    EXPECT_FALSE(camera.exposures.empty());
    int red = 0, green = 0, blue = 0;
    algorithm.GetWhiteBalanceValues(&red, &green, &blue);
    EXPECT_GT(red, 0);
}

} // namespace
} // namespace netlynx
