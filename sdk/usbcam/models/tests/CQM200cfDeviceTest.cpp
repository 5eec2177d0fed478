// CQM200cfDevice: the contrast, the grey and colour conversions by flip mode, golden cells of the
// contrast pre-pass and its packed form against the scalar one, the 8-bit exposure's white
// balance with its callback value and mark, and the operations that answer 10.
#include "ModelTestSupport.h"

#include "models/CQM200cfDevice.h"
#include "models/GbrgConversion.h"

#include "FakeCamera.h"
#include "exposure/CExposureControl.h"

#include <gtest/gtest.h>

namespace pixlynx::models::test {
namespace {

using Camera200 = Exposed<CQM200cfDevice>;

constexpr int kW = 16;
constexpr int kH = 10;

Frame Convert(Camera200& device, int mode, int flip, const Frame& source, int contrast = 16)
{
    device.m_nColorMode = mode;
    device.m_nFlipMode = flip;
    Frame raw = source;
    Frame rgb(raw.size() * 3, 0);
    EXPECT_EQ(device.RawToRgb(kW, kH, rgb.data(), raw.data(), contrast, 0), 0);
    return rgb;
}

TEST(CQM200cfDeviceTest, GreyOfAUniformFrameIsItsValueInEveryFlipMode)
{
    Camera200 device;
    const Frame uniform(kW * kH, 90);
    for (int mode : {2, 3}) {
        for (int flip = 0; flip <= 5; ++flip) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " flip " << flip);
            const Frame rgb = Convert(device, mode, flip, uniform);
            const long bytes = kW * kH * (mode == 3 ? 1 : 3);
            EXPECT_EQ(std::count(rgb.begin(), rgb.begin() + bytes, 90), bytes);
        }
    }
}

TEST(CQM200cfDeviceTest, ContrastTwentyNineIsThirtyAndFlipThreeIsUpright)
{
    Camera200 device;
    const Frame raw = RandomBytes(kW * kH, 4);
    for (int mode : {0, 2, 3}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(Convert(device, mode, 0, raw, 29), Convert(device, mode, 0, raw, 30));
        EXPECT_NE(Convert(device, mode, 0, raw, 28), Convert(device, mode, 0, raw, 30));
        EXPECT_EQ(Convert(device, mode, 3, raw), Convert(device, mode, 0, raw));
    }
    // Flip 2 is the upright picture upside down: memory row y of flip 2 is row h-2-y of flip 0.
    const Frame upright = Convert(device, 0, 0, raw);
    const Frame down = Convert(device, 0, 2, raw);
    for (int y = 0; y < kH - 2; ++y) {
        EXPECT_TRUE(std::equal(down.begin() + y * kW * 3, down.begin() + (y + 1) * kW * 3,
                               upright.begin() + (kH - 2 - y) * kW * 3))
            << y;
    }
}

// Cells G1, B / R, G2 and what the pre-pass makes of them.
TEST(CQM200cfDeviceTest, PrePassGoldenCells)
{
    struct Cell {
        int contrast;
        BYTE in[4];  // G1, B, R, G2
        BYTE out[4]; // G', B', R', G'
    };
    const Cell cells[] = {
        // c 16, d 0: T 110, H 15, R' 65, B' of -13 is 0.
        {16, {100, 50, 80, 120}, {110, 0, 65, 110}},
        // c 30, d -112: T = 28 - 112 = -84 (negative), H = -145 >> 1 = -73 (rounded down),
        // R' = contrast(134) = 139, B' = contrast(503) = 255.
        {30, {10, 200, 61, 20}, {0, 255, 139, 0}},
        // c 30: T 244, H 47, R' = contrast(103) = 81, B' of -55 is 0.
        {30, {200, 100, 150, 180}, {244, 0, 81, 244}},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.contrast);
        // A 2 x 4 frame: one row pair is passed (h/2 - 1 pairs), rows 2 and 3 stay.
        Frame raw = {c.in[0], c.in[1], c.in[2], c.in[3], 7, 8, 9, 10};
        ContrastPrePassScalar(2, 4, raw.data(), c.contrast);
        EXPECT_EQ(Frame(raw.begin(), raw.begin() + 4), Frame(c.out, c.out + 4));
        EXPECT_EQ(Frame(raw.begin() + 4, raw.end()), (Frame{7, 8, 9, 10}));
    }
}

TEST(CQM200cfDeviceTest, PackedPrePassEqualsTheScalarOneAndStaysInTheFrame)
{
    for (int width : {16, 18, 33, 48}) {
        for (int contrast : {1, 16, 29, 34, 42, 100, -5}) {
            SCOPED_TRACE(testing::Message() << width << " " << contrast);
            const int height = 6;
            // The frame sits in a larger buffer whose tail must stay as it is.
            Frame buffer = RandomBytes(static_cast<size_t>(width) * height + 32, 9);
            const Frame original = buffer;
            Frame scalar = buffer;
            ContrastPrePass(width, height, buffer.data(), contrast);
            ContrastPrePassScalar(width, height, scalar.data(), contrast);
            EXPECT_EQ(buffer, scalar);
            EXPECT_TRUE(std::equal(buffer.end() - 32, buffer.end(), original.end() - 32));
            EXPECT_NE(buffer, original);
        }
    }
}

// The colour interpolation against a plain reading of the scheme: every pixel of raw rows
// 0 .. h-3 from its window (sites by position: green, blue / red, green), to memory row h-2-y
// (Mmx0, Mmx1) or y (Mmx2), mirrored for Mmx1, then the uncomputed rows from their neighbours.
TEST(CQM200cfDeviceTest, ColourInterpolationFollowsTheScheme)
{
    for (const auto& [w, h] : {std::pair{16, 10}, std::pair{21, 8}}) {
        const Frame raw = RandomBytes(static_cast<size_t>(w) * h, 17);
        for (const auto& [flipped, mirrored] :
             {std::pair{true, false}, std::pair{true, true}, std::pair{false, false}}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " " << flipped << mirrored);
            Frame expected(raw.size() * 3, 0xEE);
            for (int y = 0; y < 2 * (h / 2 - 1); ++y) {
                const int row = flipped ? h - 2 - y : y;
                for (int x = 0; x < w; ++x) {
                    int r = 0;
                    int g = 0;
                    int b = 0;
                    for (int dy = 0; dy < 2; ++dy) {
                        for (int dx = 0; dx < 2; ++dx) {
                            // Positions past the row's end read the next row's start.
                            const int v = raw[size_t(y + dy) * w + x + dx];
                            const int site = ((y + dy) & 1) * 2 + ((x + dx) & 1);
                            (site == 1 ? b : site == 2 ? r : g) += v;
                        }
                    }
                    BYTE* pixel = &expected[(size_t(row) * w + (mirrored ? w - 1 - x : x)) * 3];
                    pixel[0] = static_cast<BYTE>(b);
                    pixel[1] = static_cast<BYTE>(g >> 1);
                    pixel[2] = static_cast<BYTE>(r);
                }
            }
            const size_t rowBytes = size_t(w) * 3;
            const auto copy = [&](int dst, int src) {
                std::copy_n(expected.begin() + src * rowBytes, rowBytes,
                            expected.begin() + dst * rowBytes);
            };
            if (flipped) {
                copy(0, 1);
                copy(h - 1, h - 2);
            } else {
                copy(h - 2, h - 3);
                copy(h - 1, h - 3);
            }
            Frame out(raw.size() * 3, 0xEE);
            GbrgToRgb(w, h, out.data(), raw.data(), flipped, mirrored);
            EXPECT_EQ(out, expected);
        }
    }
}

class ByteExposureBalanceTest : public ::testing::Test {
protected:
    // Two calls: the step measures on every second one.
    void Step(BYTE red, BYTE green, BYTE blue, int width = 64, int height = 48)
    {
        Frame frame(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < frame.size(); i += 3) {
            frame[i] = blue;
            frame[i + 1] = green;
            frame[i + 2] = red;
        }
        for (int call = 0; call < 2; ++call) {
            control.ComputeAWBStatistics(frame.data(), width, height, false,
                                         CQM200cfDevice::kAwbRules);
        }
    }

    exposure::test::FakeCamera camera;
    exposure::CExposureControl control{camera};
    exposure::test::Calls calls;
};

TEST_F(ByteExposureBalanceTest, ExposureSteersOnGreenThenTheGainsAndTheCallbackPacksItsBytes)
{
    ASSERT_EQ(control.SetDoAWB(1, exposure::test::RecordCall, &calls), 0);
    camera.exposure = 100;
    const std::pair<int, int> steps[] = {{100, 105}, {100, 110}, {230, 109}};
    for (auto [green, exposure] : steps) {
        Step(static_cast<BYTE>(green), static_cast<BYTE>(green), static_cast<BYTE>(green));
        EXPECT_EQ(camera.exposure, exposure) << "green " << green;
    }
    EXPECT_EQ(calls.count, 0);
    Step(230, 230, 230);
    ASSERT_EQ(calls.count, 1) << "exposure, red and blue settled: the balance ends";
    const unsigned value = static_cast<unsigned>(calls.value1);
    EXPECT_EQ(value >> 24, 109u / 2);
    EXPECT_EQ((value >> 16) & 0xFF, 16u) << "blue";
    EXPECT_EQ((value >> 8) & 0xFF, 16u) << "green";
    EXPECT_EQ(value & 0xFF, 16u) << "red";
    EXPECT_EQ(calls.value2, 109);
    EXPECT_FALSE(camera.awbRunning);
}

TEST_F(ByteExposureBalanceTest, SettledExposureStaysAndGainsRiseToTheByteLimit)
{
    control.SetDoAWB(1, exposure::test::RecordCall, &calls);
    camera.exposure = 195;
    camera.gainBytes[0] = 254;
    Step(100, 195, 195);
    EXPECT_EQ(camera.exposure, 195) << "green 195 settles the exposure as it is";
    EXPECT_EQ(camera.gainBytes[0], 255) << "a red below green rises past the base's limit";
    Step(100, 195, 195);
    EXPECT_EQ(camera.gainBytes[0], 255);
}

TEST_F(ByteExposureBalanceTest, MarkCoversItsBlockOnlyWhenAsked)
{
    constexpr int kSide = 120;
    Frame frame(kSide * kSide * 3, 10);
    control.ComputeAWBStatistics(frame.data(), kSide, kSide, true, CQM200cfDevice::kAwbRules);
    const auto at = [&](int x, int y) {
        return frame[(static_cast<size_t>(y) * kSide + x) * 3 + 1];
    };
    EXPECT_EQ(at(kSide - 100, kSide - 100), 110);
    EXPECT_EQ(at(kSide - 51, kSide - 51), 110);
    EXPECT_EQ(at(kSide - 50, kSide - 51), 10);
    EXPECT_EQ(at(kSide - 100, kSide - 101), 10);
    EXPECT_EQ(at(kSide - 100, kSide - 50), 10);
    Frame unmarked(kSide * kSide * 3, 10);
    control.ComputeAWBStatistics(unmarked.data(), kSide, kSide, false, CQM200cfDevice::kAwbRules);
    control.ComputeAWBStatistics(unmarked.data(), kSide, kSide, false, CQM200cfDevice::kAwbRules);
    EXPECT_EQ(std::count(unmarked.begin(), unmarked.end(), 10), kSide * kSide * 3);
    Frame narrow(99 * kSide * 3, 10);
    control.ComputeAWBStatistics(narrow.data(), 99, kSide, true, CQM200cfDevice::kAwbRules);
    control.ComputeAWBStatistics(narrow.data(), 99, kSide, true, CQM200cfDevice::kAwbRules);
    EXPECT_EQ(std::count(narrow.begin(), narrow.end(), 10), 99 * kSide * 3);
}

// Continuous auto exposure of the 8-bit exposure: a dark frame raises the exposure no higher
// than 255, and the AE on flag clears; a changed exposure asks for the settings to be re-sent.
TEST_F(ByteExposureBalanceTest, OnePassAutoExposureStaysWithinTheByte)
{
    ASSERT_EQ(control.SetDoAE(1, exposure::test::RecordCall, &calls), 0);
    ASSERT_EQ(control.AEParam(1, 0, exposure::test::RecordCall, &calls), 0);
    camera.exposure = 250;
    Frame dark(64 * 48, 5);
    for (int call = 0; call < 4; ++call) {
        control.RunAutoExposureOnePass(64, 48, dark.data(), CQM200cfDevice::kExposureLimit);
    }
    EXPECT_EQ(camera.exposure, 255) << "raised, and held at the limit";
    EXPECT_FALSE(control.IsAEOn());
    EXPECT_TRUE(control.Settings().WaitIdle(std::chrono::seconds(20)));
    EXPECT_GT(camera.applies.load(), 0);
}

TEST(CQM200cfDeviceTest, OperationsTheCameraLacksAnswerTen)
{
    Camera200 device;
    ExpectNoSensorAccess(device);
    EXPECT_TRUE(device.sent.empty()) << "nothing is sent";
}

} // namespace
} // namespace pixlynx::models::test
