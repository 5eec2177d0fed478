// The device object's side of the raw-to-RGB conversion: dispatch by colour and flip mode, the
// border fill, the mono path, the crop window per flip mode, halving and saturating addition.
#include "DeviceFixture.h"

#include "pipeline/BayerInterpolation.h"

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace pixlynx::device::test {
namespace {

constexpr int kW = 64;
constexpr int kH = 48;

// A prepared device object without a camera: buffers and state, nothing sent.
class PipelineDevice : public TestDevice {
public:
    explicit PipelineDevice(int deviceType = 32, int mono = 0)
    {
        SetDeviceType(deviceType);
        SetColorType(mono);
        InitSensorLimits();
        CapInfo info = Record(kW, kH);
        EXPECT_EQ(PrepareDevice(&info), kOk);
    }
    using CBaseDevice::m_bAWBRunning;
    using CBaseDevice::m_nOutHeight;
    using CBaseDevice::m_nOutWidth;
};

std::vector<BYTE> RandomRaw(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<BYTE> raw(static_cast<size_t>(width) * height);
    for (BYTE& v : raw) {
        v = static_cast<BYTE>(random() & 0xFF);
    }
    return raw;
}

// One pixel of a 24-bit picture.
std::tuple<BYTE, BYTE, BYTE> Pixel(const std::vector<BYTE>& rgb, int width, int x, int row)
{
    const size_t at = (static_cast<size_t>(row) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

bool RowsEqual(const std::vector<BYTE>& rgb, int width, int a, int b)
{
    const size_t bytes = static_cast<size_t>(width) * 3;
    return std::memcmp(&rgb[a * bytes], &rgb[b * bytes], bytes) == 0;
}

struct FillCase {
    const char* name;
    int colorMode;
    int flipMode;
    // Row copies (to, from) and per-row pixel copies (to, from) the fill guarantees afterwards.
    std::vector<std::pair<int, int>> rows;
    std::vector<std::pair<int, int>> pixels;
};

class BorderFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(BorderFillTest, EdgesCopyTheirNeighbours)
{
    const FillCase& c = GetParam();
    PipelineDevice device;
    ASSERT_EQ(device.SetParamColor(c.colorMode), kOk);
    ASSERT_EQ(device.SetParamFlip(c.flipMode), kOk);
    auto raw = RandomRaw(kW, kH, 7);
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3, 0xAB);
    ASSERT_EQ(device.RawToRgb(kW, kH, rgb.data(), raw.data(), 16, 0), kOk);
    auto resolve = [](int v, int n) { return v < 0 ? n + v : v; };
    for (auto [to, from] : c.rows) {
        EXPECT_TRUE(RowsEqual(rgb, kW, resolve(to, kH), resolve(from, kH)))
            << "row " << to << " <- " << from;
    }
    for (auto [to, from] : c.pixels) {
        for (int row = c.flipMode == 1 && c.colorMode == 0 ? 1 : 0; row < kH; ++row) {
            ASSERT_EQ(Pixel(rgb, kW, resolve(to, kW), row), Pixel(rgb, kW, resolve(from, kW), row))
                << "pixel " << to << " <- " << from << " in row " << row;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BorderFillTest,
    ::testing::Values(
        FillCase{"Colour0",
                 0,
                 0,
                 {{0, 2}, {1, 2}, {-2, -3}, {-1, -2}},
                 {{0, 2}, {1, 2}, {-3, -4}, {-2, -4}, {-1, -4}}},
        FillCase{"Colour1", 0, 1, {{0, 2}, {1, 2}, {-1, -2}}, {{0, 2}, {1, 3}}},
        FillCase{"Colour2", 0, 2, {{0, 2}, {1, 2}, {-1, -2}}, {{0, 2}, {1, 2}, {-1, -4}}},
        FillCase{"Colour3", 0, 3, {{0, 2}, {1, 2}, {-1, -2}}, {{0, 2}, {1, 2}}},
        FillCase{"Crosstalk0", 5, 0, {{0, 2}, {1, 2}, {-1, -2}}, {{0, 2}, {-1, -4}}},
        FillCase{
            "Enhanced1", 1, 1, {{0, 3}, {1, 3}, {2, 3}, {-2, -3}, {-1, -3}}, {{-2, -3}, {-1, -3}}},
        FillCase{"Enhanced3", 1, 3, {{0, 2}, {1, 2}, {-3, -4}, {-1, -4}}, {{-2, -3}, {-1, -3}}},
        FillCase{"Grey0", 2, 0, {}, {{-3, -4}, {-2, -4}, {-1, -4}}},
        FillCase{"Grey1", 2, 1, {{0, 2}, {1, 2}}, {{0, 3}, {1, 3}, {2, 3}}},
        FillCase{"Grey3", 2, 3, {{0, 2}, {1, 2}}, {{0, 2}, {1, 2}}}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST(RawToRgb, ColourModeZeroIsTheInterpolationPlusTheFill)
{
    PipelineDevice device;
    auto raw = RandomRaw(kW, kH, 3);
    auto copy = raw;
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3);
    std::vector<BYTE> reference(rgb.size());
    ASSERT_EQ(device.RawToRgb(kW, kH, rgb.data(), raw.data(), 16, 0), kOk);
    pixlynx::pipeline::InterpolateBayer8(kW, kH, reference.data(), copy.data());
    for (int row = 2; row < kH - 2; ++row) {
        for (int x = 2; x < kW - 4; ++x) {
            ASSERT_EQ(Pixel(rgb, kW, x, row), Pixel(reference, kW, x, row)) << x << "," << row;
        }
    }
}

TEST(RawToRgb, ShortFramesTakeTheFastDemosaicInEveryMode)
{
    for (int mode : {0, 2, 3, 4}) {
        for (int height : {2, 4}) {
            PipelineDevice device;
            ASSERT_EQ(device.SetParamColor(mode), kOk);
            auto raw = RandomRaw(kW, height, 11);
            std::vector<BYTE> rgb(static_cast<size_t>(kW) * height * 3, 1);
            std::vector<BYTE> reference(rgb.size(), 1);
            ASSERT_EQ(device.RawToRgb(kW, height, rgb.data(), raw.data(), 16, 0), kOk);
            pixlynx::pipeline::FastDemosaic(kW, height, reference.data(), raw.data());
            EXPECT_EQ(rgb, reference) << "mode " << mode << " height " << height;
        }
    }
}

TEST(RawToRgb, RawModeCopiesAndOutOfRangeModeWritesNothing)
{
    PipelineDevice device;
    ASSERT_EQ(device.SetParamColor(4), kOk);
    EXPECT_EQ(device.GetBitCount(), 8);
    auto raw = RandomRaw(kW, kH, 5);
    std::vector<BYTE> out(raw.size(), 0);
    ASSERT_EQ(device.RawToRgb(kW, kH, out.data(), raw.data(), 16, 0), kOk);
    EXPECT_EQ(out, raw);

    ASSERT_EQ(device.SetParamColor(6), kOk);
    EXPECT_EQ(device.GetBitCount(), 8) << "modes above 5 keep the bit count";
    std::vector<BYTE> untouched(raw.size() * 3, 0x5C);
    ASSERT_EQ(device.RawToRgb(kW, kH, untouched.data(), raw.data(), 16, 0), kOk);
    EXPECT_TRUE(std::all_of(untouched.begin(), untouched.end(), [](BYTE b) { return b == 0x5C; }));
    EXPECT_EQ(device.RawToRgb(kW, kH, nullptr, raw.data(), 16, 0), kBadArgument);
    EXPECT_EQ(device.RawFrameToRgb(kH, kW, 0, 0, raw.data(), nullptr), kBadArgument);
    EXPECT_EQ(device.GetNewCalibrationRawFrame(kW, kH, 0, 0, 0, 0, nullptr, 32, 16, out.data()),
              kBadArgument);
}

TEST(RawToRgb, MonochromeCameraStoresGreyModes)
{
    PipelineDevice device(32, 1);
    EXPECT_EQ(device.GetColorMode(), 2);
    for (int mode : {0, 1, 5}) {
        ASSERT_EQ(device.SetParamColor(mode), kOk);
        EXPECT_EQ(device.GetColorMode(), 2) << mode;
        EXPECT_EQ(device.GetBitCount(), 24);
    }
    ASSERT_EQ(device.SetParamColor(3), kOk);
    EXPECT_EQ(device.GetColorMode(), 3);
    EXPECT_EQ(device.GetBitCount(), 8);
}

TEST(RawToRgb, MonoPathOfDeviceType3AveragesTwoByTwoWindows)
{
    PipelineDevice device(3, 1);
    ASSERT_EQ(device.SetParamColor(3), kOk);
    ASSERT_EQ(device.SetParamFlip(2), kOk); // flip 2 keeps the raw orientation
    std::vector<BYTE> raw(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            raw[static_cast<size_t>(y) * kW + x] = static_cast<BYTE>(4 * x + y);
        }
    }
    const auto original = raw;
    std::vector<BYTE> grey(raw.size(), 0);
    ASSERT_EQ(device.RawToRgb(kW, kH, grey.data(), raw.data(), 16, 0), kOk);
    auto at = [&](int x, int y) { return original[static_cast<size_t>(y) * kW + x]; };
    for (int y : {0, 5, kH - 3}) {
        for (int x : {0, 17, kW - 2}) {
            int expected = (at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1)) >> 2;
            EXPECT_EQ(grey[static_cast<size_t>(y) * kW + x], expected) << x << "," << y;
        }
        EXPECT_EQ(grey[static_cast<size_t>(y) * kW + kW - 1],
                  grey[static_cast<size_t>(y) * kW + kW - 3]);
    }
    EXPECT_EQ(std::memcmp(&grey[(kH - 1) * kW], &grey[(kH - 4) * kW], kW), 0);
}

TEST(PipelineHelpers, HalveFrameKeepsEvenPixelsAndRefusesOddSizes)
{
    std::vector<BYTE> source(8 * 4 * 3);
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<BYTE>(i);
    }
    std::vector<BYTE> half(4 * 2 * 3, 0);
    ASSERT_EQ(CBaseDevice::HalveFrame(source.data(), half.data(), 8, 4, 24), kOk);
    EXPECT_EQ(half[3], source[6]) << "pixel 1 of row 0 is source pixel 2";
    EXPECT_EQ(half[4 * 3], source[2 * 8 * 3]) << "row 1 is source row 2";
    auto inPlace = source;
    ASSERT_EQ(CBaseDevice::HalveFrame(inPlace.data(), inPlace.data(), 8, 4, 24), kOk);
    EXPECT_TRUE(std::equal(half.begin(), half.end(), inPlace.begin()));

    std::vector<BYTE> wide(641 * 2, 1);
    std::vector<BYTE> target(641 * 2, 9);
    EXPECT_EQ(CBaseDevice::HalveFrame(wide.data(), target.data(), 641, 2, 8), kBadArgument);
    EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](BYTE b) { return b == 9; }));
}

TEST(PipelineHelpers, AddSaturateAndBrightness)
{
    const BYTE add[4] = {200, 10, 0, 255};
    BYTE into[4] = {100, 10, 0, 1};
    CBaseDevice::AddSaturate8(add, into, 4);
    EXPECT_EQ(std::vector<BYTE>(into, into + 4), (std::vector<BYTE>{255, 20, 0, 255}));

    BYTE samples[3] = {255, 128, 10};
    CBaseDevice::ScaleBrightness(samples, 3, 32);
    EXPECT_EQ(std::vector<BYTE>(samples, samples + 3), (std::vector<BYTE>{255, 128, 10}));
    CBaseDevice::ScaleBrightness(samples, 1, 0);
    EXPECT_EQ(samples[0], 123);
    CBaseDevice::ScaleBrightness(samples + 1, 1, 64);
    EXPECT_EQ(samples[1], 255);
}

struct CropCase {
    int flipMode;
    int column, row, width, height, sourceWidth;
};

class CropPerFlipTest : public ::testing::TestWithParam<CropCase> {};

// The window (x 8, y 4, 16 x 8) on a 64 x 48 output, with every pixel holding its coordinates.
TEST_P(CropPerFlipTest, CopiesTheRectangleOfTheFlipMode)
{
    const CropCase& c = GetParam();
    PipelineDevice device;
    ASSERT_EQ(device.SetParamFlip(c.flipMode), kOk);
    ASSERT_EQ(device.MCResolutionShow(1), kOk);
    ASSERT_EQ(device.SetMCResolution(8, 4, 16, 8), kOk);
    const int sourceHeight = kW * kH / c.sourceWidth;
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3);
    for (int row = 0; row < sourceHeight; ++row) {
        for (int x = 0; x < c.sourceWidth; ++x) {
            const size_t at = (static_cast<size_t>(row) * c.sourceWidth + x) * 3;
            rgb[at] = static_cast<BYTE>(x);
            rgb[at + 1] = static_cast<BYTE>(row);
            rgb[at + 2] = 0;
        }
    }
    ASSERT_EQ(device.CropToMCResolution(rgb.data()), kOk);
    for (int row = 0; row < c.height; ++row) {
        for (int x = 0; x < c.width; ++x) {
            const size_t at = (static_cast<size_t>(row) * c.width + x) * 3;
            ASSERT_EQ(rgb[at], c.column + x);
            ASSERT_EQ(rgb[at + 1], c.row + row);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Flips, CropPerFlipTest,
                         ::testing::Values(CropCase{0, 8, 4, 16, 8, kW},
                                           CropCase{1, kW - 8 - 16, 4, 16, 8, kW},
                                           CropCase{2, 8, kH - 4 - 8, 16, 8, kW},
                                           CropCase{3, kW - 8 - 16, kH - 4 - 8, 16, 8, kW},
                                           CropCase{4, 4, kW - 8 - 16, 8, 16, kH},
                                           CropCase{5, kH - 4 - 8, 8, 8, 16, kH}));

TEST(PipelineHelpers, CropNeedsAShownWindowThatFits)
{
    PipelineDevice device;
    std::vector<BYTE> rgb(static_cast<size_t>(kW) * kH * 3, 3);
    EXPECT_EQ(device.CropToMCResolution(rgb.data()), kNotSupported) << "window not shown";
    ASSERT_EQ(device.MCResolutionShow(1), kOk);
    ASSERT_EQ(device.SetMCResolution(0, 0, kW, kH), kOk);
    device.m_nOutWidth = kW / 2; // the frame shrank after the window was set
    EXPECT_EQ(device.CropToMCResolution(rgb.data()), kNotSupported);
    EXPECT_EQ(CBaseDevice::CopyWindow(rgb.data(), rgb.data(), 0, 0, kW + 1, 1, kW, kH, 24), 0);
}

TEST(PipelineHelpers, FlipModeKeepsItsValueWhenRotationBuffersFail)
{
    PipelineDevice device;
    ASSERT_EQ(device.SetParamFlip(1), kOk);
    SetAllocationFailureForTesting([](size_t) { return true; });
    EXPECT_EQ(device.SetParamFlip(4), kNoMemory);
    SetAllocationFailureForTesting({});
    EXPECT_EQ(device.GetFlipMode(), 1);
    ASSERT_EQ(device.SetParamFlip(5), kOk);
    int width = 0;
    int height = 0;
    ASSERT_EQ(device.GetImageSize(&width, &height), kOk);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(kH, kW)) << "turned sizes swap";
}

} // namespace
} // namespace pixlynx::device::test
