// The image steps of the second USB3 1400 camera, whose sensor has the GBRG order: its own two
// interpolations against the 2x2 window rule and their edge fills, the turned demosaics against
// the upright one turned, flat colours against OpenCV's Bayer conversion, the white-balance
// statistics with their tables, and the FPGA family's frame turn against numpy's rot90.
#include "BayerTestSupport.h"

#include "models/CQMU31400CII.h"
#include "models/GbrgBayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

namespace pixlynx::models::test {
namespace {

class StepsU31400II : public Exposed<CQMU31400CII> {
public:
    using CQMU31400CII::ChooseBayerSteps;
    using CQMU31400CII::ComputeRegionStatistics;
    using CQMU31400CII::m_nOutHeight;
    using CQMU31400CII::m_RotationBuffers;
};

// The colour of a GBRG site: 0 blue, 1 green, 2 red (the BGR byte order).
int Site(int x, int y)
{
    if (y % 2 == 0) {
        return x % 2 == 0 ? 1 : 0;
    }
    return x % 2 == 0 ? 2 : 1;
}

// The picture pixel (x, y) by the window rule: in the 2x2 window whose top-left sample is (x, y),
// blue and red are its B and R samples and green the sum of its two G samples halved.
Pixel WindowPixel(const Frame& raw, int width, int x, int y)
{
    Pixel pixel{};
    int greens = 0;
    for (int row = y; row < y + 2; ++row) {
        for (int column = x; column < x + 2; ++column) {
            const int v = raw[static_cast<size_t>(row) * width + column];
            const int site = Site(column, row);
            if (site == 1) {
                greens += v;
            } else {
                pixel[static_cast<size_t>(site)] = static_cast<BYTE>(v);
            }
        }
    }
    pixel[1] = static_cast<BYTE>(greens / 2);
    return pixel;
}

TEST(U31400ImageStepsTest, OwnInterpolationsFollowTheWindowRuleAndTheirFills)
{
    for (const auto& [kW, kH] : {std::pair{10, 7}, std::pair{9, 6}}) {
        SCOPED_TRACE(testing::Message() << kW << "x" << kH);
        const Frame raw = RandomBytes(static_cast<size_t>(kW) * kH, 5);
        StepsU31400II device;
        Frame mirrored(static_cast<size_t>(kW) * kH * 3);
        Frame upsideDown(mirrored.size());
        device.BayerStepTable().interpolate[9](kW, kH, mirrored.data(), raw.data());
        device.BayerStepTable().interpolate[10](kW, kH, upsideDown.data(), raw.data());
        for (int y = 0; y + 2 < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const int window = std::min(x, kW - 2);
                const Pixel own = WindowPixel(raw, kW, window, y);
                EXPECT_EQ(At(upsideDown, kW, x, y), own) << x << ", " << y;
                // Flip mode 1: the pair 2k, 2k+1 shares the green of the window at 2k.
                Pixel shared = own;
                shared[1] = WindowPixel(raw, kW, window & ~1, y)[1];
                if (x == kW - 1) {
                    shared = At(mirrored, kW, 1, kH - 1 - y);
                }
                EXPECT_EQ(At(mirrored, kW, kW - 1 - x, kH - 1 - y), shared) << x << ", " << y;
            }
        }
        const size_t rowBytes = static_cast<size_t>(kW) * 3;
        auto row = [&](const Frame& rgb, int r) {
            return Frame(rgb.begin() + static_cast<ptrdiff_t>(rowBytes) * r,
                         rgb.begin() + static_cast<ptrdiff_t>(rowBytes) * (r + 1));
        };
        EXPECT_EQ(row(mirrored, 0), row(mirrored, 2));
        EXPECT_EQ(row(mirrored, 1), row(mirrored, 2));
        EXPECT_EQ(row(upsideDown, kH - 2), row(upsideDown, kH - 3));
        EXPECT_EQ(row(upsideDown, kH - 1), row(upsideDown, kH - 3));
    }
}

TEST(U31400ImageStepsTest, TooSmallFramesLeaveTheOutputAlone)
{
    StepsU31400II device;
    const Frame raw = RandomBytes(16, 3);
    for (int variant : {9, 10}) {
        for (const auto& [w, h] : {std::pair{1, 8}, std::pair{8, 2}}) {
            Frame rgb(48, 7);
            device.BayerStepTable().interpolate[static_cast<size_t>(variant)](w, h, rgb.data(),
                                                                              raw.data());
            EXPECT_EQ(rgb, Frame(48, 7)) << variant << ": " << w << "x" << h;
        }
    }
}

// The pipeline runs the GBRG module's other steps, also after the opening chooses the family's.
TEST(U31400ImageStepsTest, StepTableIsTheGbrgOneWithItsOwnInterpolations)
{
    StepsU31400II device;
    device.ChooseBayerSteps();
    const pipeline::BayerSteps& steps = device.BayerStepTable();
    const pipeline::BayerSteps& gbrgSteps = gbrg::Steps();
    for (size_t variant : {0u, 4u, 8u, 11u}) {
        EXPECT_EQ(steps.interpolate[variant], gbrgSteps.interpolate[variant]) << variant;
    }
    EXPECT_NE(steps.interpolate[9], gbrgSteps.interpolate[9]);
    EXPECT_NE(steps.interpolate[10], gbrgSteps.interpolate[10]);
    EXPECT_EQ(steps.applyGains, gbrgSteps.applyGains);
    EXPECT_EQ(steps.sharpen, gbrgSteps.sharpen);
    EXPECT_EQ(steps.sharpenAdaptive, gbrgSteps.sharpenAdaptive);
    EXPECT_EQ(steps.toneCurve, &pipeline::CorrectBayerTone1);
    EXPECT_EQ(steps.bayerCorrection, &pipeline::CorrectBayerPixels0);
}

// The turned demosaics are the upright one turned: clockwise for flip mode 4, counter-clockwise
// for flip mode 5, with width and height swapped.
TEST(U31400ImageStepsTest, TurnedDemosaicsAreTheUprightOneTurned)
{
    for (const auto& [kW, kH] : {std::pair{8, 5}, std::pair{7, 6}}) {
        SCOPED_TRACE(testing::Message() << kW << "x" << kH);
        const Frame raw = RandomBytes(static_cast<size_t>(kW) * kH, 9);
        StepsU31400II device;
        Frame upright(static_cast<size_t>(kW) * kH * 3);
        device.BayerStepTable().interpolate[8](kW, kH, upright.data(), raw.data());
        Frame clockwise(upright.size());
        Frame counter(upright.size());
        device.InterpolateBayerRot4(kW, kH, clockwise.data(), raw.data());
        device.InterpolateBayerRot5(kW, kH, counter.data(), raw.data());
        // Picture rows from the top: the upright's row y is memory row h-1-y, the turned
        // pictures' row Y memory row w-1-Y.
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Pixel p = At(upright, kW, x, kH - 1 - y);
                EXPECT_EQ(At(clockwise, kH, kH - 1 - y, kW - 1 - x), p) << x << ", " << y;
                EXPECT_EQ(At(counter, kH, y, x), p) << x << ", " << y;
            }
        }
    }
}

// Flat colours laid out in GBRG order convert to that colour under every flip mode's
// interpolation, as OpenCV's Bayer conversion of the same frame does (its BayerGR code reads a
// frame that starts G B on its first row).
TEST(U31400ImageStepsTest, FlatColoursMatchOpenCvsBayerConversion)
{
    constexpr int kSide = 16;
    const Pixel colours[] = {{10, 20, 40}, {200, 90, 30}, {0, 255, 128}};
    StepsU31400II device;
    for (const Pixel& colour : colours) {
        Frame raw(kSide * kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                raw[static_cast<size_t>(y) * kSide + x] = colour[static_cast<size_t>(Site(x, y))];
            }
        }
        const auto reference = OpenCvBayerToBgr(raw, kSide, "COLOR_BayerGR2BGR", 2, 14);
        if (!reference) {
            GTEST_SKIP() << "/usr/bin/python3 with numpy and OpenCV (python3-opencv) is missing: "
                            "the GBRG conversion is not cross-checked";
        }
        ASSERT_EQ(reference->size(), 12u * 12u * 3u);
        for (size_t i = 0; i < reference->size(); ++i) {
            ASSERT_EQ((*reference)[i], colour[i % 3]) << "OpenCV's interior, byte " << i;
        }
        for (size_t variant = 8; variant < 12; ++variant) {
            Frame rgb(kSide * kSide * 3);
            device.BayerStepTable().interpolate[variant](kSide, kSide, rgb.data(), raw.data());
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    ASSERT_EQ(At(rgb, kSide, x, y), colour) << variant << ": " << x << ", " << y;
                }
            }
        }
    }
}

// A frame with one value per site: red, green, blue.
Frame SiteFrame(int width, int height, const Pixel& rgb)
{
    Frame raw(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int site = Site(x, y);
            raw[static_cast<size_t>(y) * width + x] = rgb[static_cast<size_t>(2 - site)];
        }
    }
    return raw;
}

TEST(U31400ImageStepsTest, StatisticsLiftEachSiteToTheLargestMean)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    StepsU31400II device;
    BalanceRecord callback;
    device.SetDoAWB(1, &RecordBalance, &callback);
    Frame raw = SiteFrame(kW, kH, {50, 100, 200});
    device.ComputeRegionStatistics(raw.data(), kW, kH);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(device.GainTable(0)[i], i < 64 ? static_cast<int>(i * 4 + 0.5) : 255);
        EXPECT_EQ(device.GainTable(1)[i], i < 128 ? i * 2 : 255);
        EXPECT_EQ(device.GainTable(2)[i], i);
    }
    ExpectBalanceReported(device, callback);

    // Every site through its own table: the frame becomes flat.
    const pipeline::BayerGainTables tables = GainTablesOf(device);
    device.BayerStepTable().applyGains(kW, kH, raw.data(), tables);
    EXPECT_EQ(raw, Frame(raw.size(), 200));
}

// A site whose mean is 0 keeps the identity table; a region reaching past the frame is clipped.
TEST(U31400ImageStepsTest, StatisticsOfAnEmptySiteAndOfAClippedRegion)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    {
        StepsU31400II device;
        const Frame raw = SiteFrame(kW, kH, {0, 100, 50});
        device.ComputeRegionStatistics(raw.data(), kW, kH);
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(device.GainTable(0)[i], i) << i;
        }
        EXPECT_EQ(device.GainTable(2)[50], 100);
    }
    // The right half of the frame holds red 120, green 60 and blue 30; regions are given for a
    // present frame of 400 x 300 with rows counted from its bottom.
    Frame raw = SiteFrame(kW, kH, {50, 100, 200});
    const Frame right = SiteFrame(kW, kH, {120, 60, 30});
    for (int y = 0; y < kH; ++y) {
        std::copy_n(right.begin() + y * kW + 8, 8, raw.begin() + y * kW + 8);
    }
    StepsU31400II device;
    device.m_nOutWidth = 400;
    device.m_nOutHeight = 300;
    device.SetDoAWBInRegion(1, nullptr, nullptr, 8, 299, 400, 0);
    device.ComputeRegionStatistics(raw.data(), kW, kH);
    EXPECT_EQ(device.GainTable(0)[60], 60);
    EXPECT_EQ(device.GainTable(1)[60], 120);
    EXPECT_EQ(device.GainTable(2)[30], 120);
}

TEST(U31400ImageStepsTest, FrameTurnMatchesNumpyApartFromTheRefilledLastRow)
{
    constexpr int kW = 7;
    constexpr int kH = 5;
    const Frame source = RandomBytes(kW * kH, 13);
    for (const auto& [flip, k] : {std::pair{4, -1}, std::pair{5, 1}}) {
        SCOPED_TRACE(flip);
        const auto expected = pipelinetest::NumpyTurn(source, kW, kH, k);
        if (!expected) {
            GTEST_SKIP() << "/usr/bin/python3 with numpy (python3-numpy) is missing: the frame "
                            "turn is not cross-checked";
        }
        StepsU31400II device;
        device.m_nFlipMode = flip;
        ASSERT_TRUE(device.m_RotationBuffers[1].Allocate(kW * kH, true));
        Frame raw = source;
        int width = kW;
        int height = kH;
        device.RotateFrame(width, height, device.m_RotationBuffers[1].Data(), raw.data());
        ASSERT_EQ(width, kH);
        ASSERT_EQ(height, kW);
        const size_t lastRow = static_cast<size_t>(kW - 1) * kH;
        EXPECT_EQ(Frame(raw.begin(), raw.begin() + lastRow),
                  Frame(expected->begin(), expected->begin() + lastRow));
        EXPECT_EQ(Frame(raw.begin() + lastRow, raw.end()),
                  Frame(raw.begin() + lastRow - 2 * kH, raw.begin() + lastRow - kH))
            << "the last row mirrors the rows above it";
    }
    StepsU31400II device;
    device.m_nFlipMode = 0;
    ASSERT_TRUE(device.m_RotationBuffers[1].Allocate(kW * kH, true));
    Frame raw = source;
    int width = kW;
    int height = kH;
    device.RotateFrame(width, height, device.m_RotationBuffers[1].Data(), raw.data());
    EXPECT_EQ(width, kW);
    EXPECT_EQ(height, kH);
    EXPECT_EQ(raw, source);
}

} // namespace
} // namespace pixlynx::models::test
