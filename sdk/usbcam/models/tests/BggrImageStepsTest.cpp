// The image steps of the second F-series 1400 camera, whose cells start with blue: the four
// colour interpolations against the 2x2 window rule and their edge fills, flat colours against
// OpenCV's Bayer conversion, the white-balance statistics with their region and tables, the gain
// tables applied, the adaptive filter's cells and the common frame turn.
#include "BayerTestSupport.h"

#include "models/CQMF1400CFII.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace pixlynx::models::test {
namespace {

class StepsF1400II : public Exposed<CQMF1400CFII> {
public:
    using CQMF1400CFII::ComputeRegionStatistics;
    using CQMF1400CFII::m_BayerSettings;
    using CQMF1400CFII::m_nOutHeight;
    using CQMF1400CFII::m_RotationBuffers;
};

// The picture pixel (x, y) by the window rule: in the 2x2 window whose top-left sample is (x, y),
// blue is the sample at an even row and column, red the one at an odd row and column, and green
// the sum of the other two halved.
Pixel WindowPixel(const Frame& raw, int width, int x, int y)
{
    int blue = 0;
    int red = 0;
    int greens = 0;
    for (int row = y; row < y + 2; ++row) {
        for (int column = x; column < x + 2; ++column) {
            const int v = raw[static_cast<size_t>(row) * width + column];
            if (row % 2 == 0 && column % 2 == 0) {
                blue = v;
            } else if (row % 2 == 1 && column % 2 == 1) {
                red = v;
            } else {
                greens += v;
            }
        }
    }
    return {static_cast<BYTE>(blue), static_cast<BYTE>(greens / 2), static_cast<BYTE>(red)};
}

TEST(BggrImageStepsTest, InterpolationsFollowTheWindowRuleAndTheirFills)
{
    constexpr int kW = 12;
    constexpr int kH = 6;
    struct Case {
        int variant;
        bool bottomUp;
        bool mirrored;
        int fillFirst; // buffer columns fillFirst .. fillLast take buffer column source
        int fillLast;
        int source;
    };
    const Case cases[] = {
        {8, true, false, kW - 4, kW - 1, kW - 5},
        {9, true, true, 0, 3, 4},
        {10, false, false, kW - 4, kW - 1, kW - 5},
        {11, false, true, 0, 2, 3},
    };
    StepsF1400II device;
    const Frame raw = RandomBytes(kW * kH, 35);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        Frame rgb(kW * kH * 3, 0xEE);
        device.BayerStepTable().interpolate[c.variant](kW, kH, rgb.data(), raw.data());
        for (int y = 0; y < kH; ++y) {
            // The two rows no row pair computes repeat the last computed one.
            const int computed = std::min(y, kH - 3);
            const int row = c.bottomUp ? kH - 1 - y : y;
            for (int column = 0; column < kW; ++column) {
                const bool filled = column >= c.fillFirst && column <= c.fillLast;
                const int from = filled ? c.source : column;
                const int x = c.mirrored ? kW - 1 - from : from;
                EXPECT_EQ(At(rgb, kW, column, row), WindowPixel(raw, kW, x, computed))
                    << "picture row " << y << " buffer column " << column;
            }
        }
    }
    // The block B 10, G 20 and 31, R 40 at the top left gives blue 10, green 25, red 40.
    Frame block(kW * kH, 0);
    block[0] = 10;
    block[1] = 20;
    block[kW] = 31;
    block[kW + 1] = 40;
    Frame rgb(kW * kH * 3);
    device.BayerStepTable().interpolate[8](kW, kH, rgb.data(), block.data());
    EXPECT_EQ(At(rgb, kW, 0, kH - 1), (Pixel{10, 25, 40}));
}

// A flat colour laid out with blue at even rows and columns converts to that colour, as OpenCV's
// Bayer conversion of the same frame does (its BayerRG code reads a frame whose top-left sample
// is blue).
TEST(BggrImageStepsTest, FlatColoursMatchOpenCvsBayerConversion)
{
    constexpr int kSide = 16;
    const Pixel colours[] = {{10, 20, 40}, {200, 90, 30}, {0, 255, 128}};
    StepsF1400II device;
    for (const Pixel& colour : colours) {
        Frame raw(kSide * kSide);
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const int site = y % 2 == 0 && x % 2 == 0 ? 0 : y % 2 == 1 && x % 2 == 1 ? 2 : 1;
                raw[static_cast<size_t>(y) * kSide + x] = colour[site];
            }
        }
        const auto out = OpenCvBayerToBgr(raw, kSide, "COLOR_BayerRG2BGR", 8, 9);
        if (!out) {
            GTEST_SKIP() << "python3 with OpenCV is missing";
        }
        ASSERT_EQ(out->size(), 3u);
        const Pixel reference{static_cast<BYTE>((*out)[0]), static_cast<BYTE>((*out)[1]),
                              static_cast<BYTE>((*out)[2])};
        Frame rgb(kSide * kSide * 3);
        device.BayerStepTable().interpolate[8](kSide, kSide, rgb.data(), raw.data());
        EXPECT_EQ(reference, colour);
        EXPECT_EQ(At(rgb, kSide, 8, 8), reference);
    }
}

// Blue sites of 100 and 101 in turn (mean 100.5, taken as 100), greens 120, red 60.
Frame SiteFrame(int width, int height)
{
    Frame raw(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool evenRow = y % 2 == 0;
            const bool evenColumn = x % 2 == 0;
            BYTE v = 120;
            if (evenRow && evenColumn) {
                v = static_cast<BYTE>(x % 4 == 0 ? 100 : 101);
            } else if (!evenRow && !evenColumn) {
                v = 60;
            }
            raw[static_cast<size_t>(y) * width + x] = v;
        }
    }
    return raw;
}

TEST(BggrImageStepsTest, StatisticsLiftEachSiteToTheLargestMeanAndTheTablesBalanceTheFrame)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    StepsF1400II device;
    BalanceRecord callback;
    device.SetDoAWB(1, &RecordBalance, &callback);
    Frame raw = SiteFrame(kW, kH);
    device.ComputeRegionStatistics(raw.data(), kW, kH);
    const BYTE* red = device.GainTable(0);
    const BYTE* green = device.GainTable(1);
    const BYTE* blue = device.GainTable(2);
    EXPECT_EQ(blue[200], 240);
    EXPECT_EQ(red[200], 255);
    EXPECT_EQ(red[100], 200);
    EXPECT_EQ(green[200], 200);
    ExpectBalanceReported(device, callback);

    // Every site through its own table: the frame becomes (nearly) flat grey.
    const pipeline::BayerGainTables tables = GainTablesOf(device);
    device.BayerStepTable().applyGains(kW, kH, raw.data(), tables);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const int v = raw[static_cast<size_t>(y) * kW + x];
            EXPECT_TRUE(v == 120 || v == 121) << x << ", " << y << ": " << v;
        }
    }
}

TEST(BggrImageStepsTest, StatisticsRegionIsUsedOnlyWhenSetAndIsClippedToTheFrame)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    // The frame's left half is SiteFrame's, the right half reddish: red 120, the rest 60.
    Frame raw = SiteFrame(kW, kH);
    for (int y = 1; y < kH; y += 2) {
        for (int x = 8; x < kW; ++x) {
            raw[static_cast<size_t>(y) * kW + x] = x % 2 == 1 ? 120 : 60;
        }
        for (int x = 8; x < kW; ++x) {
            raw[static_cast<size_t>(y - 1) * kW + x] = 60;
        }
    }
    // Regions are given for a present frame of 400 x 300 with rows counted from its bottom, and
    // are read on the 16 x 8 raw frame from its first row.
    struct Case {
        int x0, y0, x1, y1;
        int redAt100; // the red and blue tables at 100
        int blueAt100;
    };
    const Case cases[] = {
        {2, 298, 8, 292, 200, 120}, // rows 2 to 7, columns 2 to 7: blue 100, green 120, red 60
        {0, 298, 8, 292, 100, 113}, // x0 = 0, the whole frame: blue 80, green 90, red 90
        {8, 299, 400, 0, 100, 200}, // clipped to the right half: blue 60, green 60, red 120
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x0);
        StepsF1400II device;
        device.m_nOutWidth = 400;
        device.m_nOutHeight = 300;
        BalanceRecord callback;
        device.SetDoAWBInRegion(1, &RecordBalance, &callback, c.x0, c.y0, c.x1, c.y1);
        device.ComputeRegionStatistics(raw.data(), kW, kH);
        EXPECT_EQ(device.GainTable(0)[100], c.redAt100);
        EXPECT_EQ(device.GainTable(2)[100], c.blueAt100);
    }
}

TEST(BggrImageStepsTest, AdaptiveFilterGivesBothGreensOfItsCellsOneValue)
{
    StepsF1400II device;
    for (const auto& [w, h] : {std::pair{10, 9}, std::pair{9, 4}, std::pair{4, 8}}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        Frame raw = RandomBytes(static_cast<size_t>(w) * h, 7);
        const Frame before = raw;
        device.BayerStepTable().sharpenAdaptive(w, h, raw.data(), device.m_BayerSettings);
        if (h <= 4 || w <= 4) {
            EXPECT_EQ(raw, before) << "too small for a cell";
            continue;
        }
        for (int r = 3; r < h - 1; r += 2) {
            for (int c = 2; c < w - 2; c += 2) {
                EXPECT_EQ(raw[static_cast<size_t>(r) * w + c],
                          raw[static_cast<size_t>(r - 1) * w + c + 1])
                    << "cell at row " << r << " column " << c;
            }
        }
        EXPECT_EQ(std::vector<BYTE>(raw.begin(), raw.begin() + w),
                  std::vector<BYTE>(before.begin(), before.begin() + w))
            << "row 0 lies outside every cell";
    }
}

// Flip mode 4 runs the common turn, not the FPGA family's: column 0 repeats column 2 and column
// 1 holds the last source row.
TEST(BggrImageStepsTest, FrameTurnIsTheCommonOne)
{
    constexpr int kW = 6;
    constexpr int kH = 4;
    StepsF1400II device;
    device.m_nFlipMode = 4;
    ASSERT_TRUE(device.m_RotationBuffers[1].Allocate(kW * kH, true));
    Frame raw = RandomBytes(kW * kH, 11);
    const Frame source = raw;
    int width = kW;
    int height = kH;
    device.RotateFrame(width, height, device.m_RotationBuffers[1].Data(), raw.data());
    ASSERT_EQ(width, kH);
    ASSERT_EQ(height, kW);
    for (int j = 0; j < kW; ++j) {
        EXPECT_EQ(raw[static_cast<size_t>(j) * kH + 1],
                  source[static_cast<size_t>(kH - 1) * kW + j]);
        EXPECT_EQ(raw[static_cast<size_t>(j) * kH], raw[static_cast<size_t>(j) * kH + 2]);
    }
}

} // namespace
} // namespace pixlynx::models::test
