// Bayer-domain corrections: gains, the two filters, the crosstalk and tone steps, the damping and
// the radial weights.
#include "pipeline/BayerCorrections.h"
#include "pipeline/RadialWeights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using Frame = std::vector<BYTE>;

// A frame of identical 2x2 cells r, g1 / g2, b.
Frame Cells(int w, int h, BYTE r, BYTE g1, BYTE g2, BYTE b)
{
    Frame f(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool er = y % 2 == 0;
            const bool ec = x % 2 == 0;
            f[y * w + x] = er ? (ec ? r : g1) : (ec ? g2 : b);
        }
    }
    return f;
}

BYTE At(const Frame& f, int w, int x, int y)
{
    return f[static_cast<size_t>(y) * w + x];
}

TEST(ApplyBayerGains, EachSiteGoesThroughItsOwnTableIncludingThePartialCellsOfOddSizes)
{
    pp::BayerGainTables gains;
    for (int i = 0; i < 256; ++i) {
        gains.red[i] = static_cast<BYTE>(i / 2);
        gains.green[i] = static_cast<BYTE>(255 - i);
        gains.blue[i] = static_cast<BYTE>(i | 1);
    }
    const int w = 5;
    const int h = 3;
    Frame f(w * h, 100);
    pp::ApplyBayerGains(w, h, f.data(), gains);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool red = y % 2 == 0 && x % 2 == 0;
            const bool blue = y % 2 == 1 && x % 2 == 1;
            EXPECT_EQ(At(f, w, x, y), red ? 50 : blue ? 101 : 155) << x << "," << y;
        }
    }
}

TEST(SharpenBayer, GreensMoveAwayFromRedAndBlue)
{
    Frame f = Cells(8, 4, 100, 120, 120, 100);
    pp::SharpenBayer(8, 4, f.data());
    EXPECT_EQ(At(f, 8, 1, 0), 140); // 120 + (240 - 200) / 2
    EXPECT_EQ(At(f, 8, 0, 1), 140);
    EXPECT_EQ(At(f, 8, 0, 0), 100);
    EXPECT_EQ(At(f, 8, 1, 1), 100);

    Frame low = Cells(8, 4, 250, 10, 11, 250); // 10 + (20 - 500) / 2 < 0
    pp::SharpenBayer(8, 4, low.data());
    EXPECT_EQ(At(low, 8, 1, 0), 0);
    EXPECT_EQ(At(low, 8, 0, 1), 0);
}

struct AdaptiveCase {
    BYTE r, g, b;
};

// One cell per ordering of the channels; the cell at (2, 2) is processed, the expected values
// come from the rule written out below.
TEST(SharpenBayerAdaptive, BoostsTheStrongestColourAndDampsTheMiddleOne)
{
    const AdaptiveCase cases[] = {
        {200, 100, 50}, // R >= G >= B
        {200, 50, 100}, // R >= B >= G
        {100, 200, 50}, // G >= R >= B
        {60, 120, 90},  // G >= B >= R
        {40, 100, 160}, // B >= G >= R
        {100, 40, 160}, // B >= R >= G
    };
    // Expected values from the formulas, computed here so that each line reads as the rule.
    auto boost = [](int x, int y) { return std::min(255, x + (x - y) * x * 5 / 1024); };
    auto follow = [](int f, int lift, int low) {
        return std::min(255, f + lift * (f - low) / (85 + f - low));
    };
    for (const AdaptiveCase& c : cases) {
        int r = c.r, g = c.g, b = c.b;
        int r2 = r, g2 = g, b2 = b;
        if (r >= g && g >= b) {
            r2 = boost(r, g);
            g2 = follow(g, r2 - r, b);
        } else if (r >= b && b >= g) {
            r2 = boost(r, b);
            b2 = follow(b, r2 - r, g);
        } else if (g >= r && r >= b) {
            g2 = boost(g, r);
            r2 = follow(r, g2 - g, b);
        } else if (g >= b && b >= r) {
            g2 = boost(g, b);
            b2 = follow(b, g2 - g, r);
        } else if (b >= g && g >= r) {
            b2 = boost(b, g);
            g2 = follow(g, b2 - b, r);
        } else {
            b2 = boost(b, r);
            r2 = follow(r, b2 - b, g);
        }
        Frame f = Cells(8, 8, c.r, c.g, c.g, c.b);
        pp::BayerSettings settings;
        pp::SharpenBayerAdaptive(8, 8, f.data(), settings);
        EXPECT_EQ(At(f, 8, 2, 2), r2) << int(c.r) << " " << int(c.g) << " " << int(c.b);
        EXPECT_EQ(At(f, 8, 3, 2), g2);
        EXPECT_EQ(At(f, 8, 2, 3), g2);
        EXPECT_EQ(At(f, 8, 3, 3), b2);
        EXPECT_EQ(At(f, 8, 0, 0), c.r) << "cell (0, 0) is outside the processed area";
    }
    // The published case, and the blue case scaled by the boost: with B = 160, G = 100,
    // R = 40 the boost of blue is 160 + 60 x 160 x 5 / 1024 = 206, so G' = 100 + 46 x 60 / 145.
    Frame first = Cells(8, 8, 200, 100, 100, 50);
    Frame blue = Cells(8, 8, 40, 100, 100, 160);
    pp::BayerSettings settings;
    pp::SharpenBayerAdaptive(8, 8, first.data(), settings);
    pp::SharpenBayerAdaptive(8, 8, blue.data(), settings);
    EXPECT_EQ(At(first, 8, 2, 2), 255);
    EXPECT_EQ(At(first, 8, 3, 2), 120);
    EXPECT_EQ(At(blue, 8, 3, 3), 206);
    EXPECT_EQ(At(blue, 8, 3, 2), 119);
    EXPECT_EQ(settings.m_nAdaptiveStrength, 5);
    EXPECT_EQ(settings.m_nAdaptiveDamping, 85);
}

TEST(SharpenBayerAdaptive, LeavesShortFramesAlone)
{
    for (int h : {2, 3, 4}) {
        Frame f = Cells(16, h, 200, 100, 100, 50);
        const Frame before = f;
        pp::BayerSettings settings;
        pp::SharpenBayerAdaptive(16, h, f.data(), settings);
        EXPECT_EQ(f, before) << "height " << h;
    }
}

TEST(BuildToneCurve0, RisesFromZeroTo255ThreeTimesOver)
{
    pp::BayerSettings settings;
    const auto& c = settings.m_ToneCurve;
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[39], 68);   // 7 x 39 / 4
    EXPECT_EQ(c[40], 70);   // 40 + 30
    EXPECT_EQ(c[100], 127); // (3500 - 2800) / 40 + 110
    EXPECT_EQ(c[250], 245); // 2 x 250 - 255
    EXPECT_EQ(c[255], 255);
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(c[i], c[i - 1]) << i;
        EXPECT_EQ(c[256 + i], c[i]);
        EXPECT_EQ(c[512 + i], c[i]);
    }
}

TEST(CorrectBayerPixels, DampsOnlyTheSampleThatExceedsItsPartner)
{
    pp::BayerSettings settings;
    Frame f = Cells(4, 2, 100, 50, 50, 131);
    pp::CorrectBayerPixels1(f.data(), 4, 2, settings);
    EXPECT_EQ(At(f, 4, 1, 1), 131) << "without the crosstalk flag nothing changes";
    settings.m_bCrosstalkFix = 1;
    pp::CorrectBayerPixels1(f.data(), 4, 2, settings);
    EXPECT_EQ(At(f, 4, 1, 1), 131); // (100 x 21) >> 4 = 131 is not below 131
    Frame g = Cells(4, 2, 100, 50, 50, 140);
    pp::CorrectBayerPixels1(g.data(), 4, 2, settings);
    EXPECT_EQ(At(g, 4, 1, 1), 118); // 140 + (-40 x 9) / 16
    EXPECT_EQ(At(g, 4, 3, 1), 118);

    // The other variants damp the other corners against their opposite one.
    Frame h = Cells(4, 2, 200, 140, 100, 100);
    pp::CorrectBayerPixels0(h.data(), 4, 2, settings); // top-right against bottom-left
    EXPECT_EQ(At(h, 4, 1, 0), 118);
    pp::CorrectBayerPixels3(h.data(), 4, 2, settings); // top-left against bottom-right
    EXPECT_EQ(At(h, 4, 0, 0), 144);                    // 200 + (-100 x 9) / 16
}

TEST(CorrectBayerTone, CrosstalkStepsThenToneCurve)
{
    pp::BayerSettings settings;
    settings.m_bCrosstalkFix = 1;
    // Variant 0: X top-left (80), greens 60 and 62, Y bottom-right (40), in the cell at row 2.
    Frame f = Cells(4, 8, 80, 60, 62, 40);
    pp::CorrectBayerTone0(f.data(), 4, 8, settings);
    // g = 61 < 80: g = 61 + (-19 x 7) / 10 = 48; X = 80 + 32 / 8 = 84;
    // Y = 40 + 40 x 3 / 16 = 47; X = 84 + 37 / 2 = 102.
    EXPECT_EQ(At(f, 4, 0, 2), 102);
    EXPECT_EQ(At(f, 4, 1, 2), 48);
    EXPECT_EQ(At(f, 4, 0, 3), 48);
    EXPECT_EQ(At(f, 4, 1, 3), 47);
    EXPECT_EQ(At(f, 4, 0, 0), 80) << "row 0 is not processed";
    EXPECT_EQ(At(f, 4, 0, 4), 102) << "the cell at row 4 ends at row 5, below h - 2";
    EXPECT_EQ(At(f, 4, 0, 6), 80) << "the cell at row 6 would reach row h - 1";

    settings.m_bCrosstalkFix = 0;
    settings.m_bHDR = 1;
    Frame t = Cells(4, 8, 100, 100, 100, 100);
    pp::CorrectBayerTone2(t.data(), 4, 8, settings);
    EXPECT_EQ(At(t, 4, 0, 2), settings.m_ToneCurve[100]);
}

TEST(BuildRadialWeights, HoldsTheGaussianOfDistanceAndDifference)
{
    pp::RadialWeights table;
    pp::BuildRadialWeights(table, 2, 1.0, 100.0);
    ASSERT_EQ(table.m_pRadialWeights.size(), static_cast<size_t>(pp::kRadialWeightCount));
    EXPECT_DOUBLE_EQ(table.m_pRadialWeights[0], 1.0);
    EXPECT_NEAR(table.m_pRadialWeights[5 * 255 + 50], std::exp(-(5.0 + 0.25) / 2), 1e-12);
    EXPECT_EQ(table.m_pRadialWeightsInt[0], 100);
    EXPECT_EQ(table.m_pRadialWeightsInt[1 * 255 + 0], 60); // 100 x exp(-0.5) = 60.6
    EXPECT_EQ(table.m_pRadialWeights[3 * 255], 0.0) << "3 is no sum of two squares";
    pp::BuildRadialWeights(table, 1, 0.0, 0.0); // zero sigmas count as 1
    EXPECT_NEAR(table.m_pRadialWeights[1 * 255 + 1], std::exp(-1.0), 1e-12);
}

} // namespace
