// Colour and tone processing: matrix coefficients and tables, the luma/chroma round trip, the
// curves, gamma, contrast, saturation, chroma steps, sharpness and the per-device tables.
#include "pipeline/ColorMatrixTables.h"
#include "pipeline/ColorToneState.h"
#include "pipeline/GammaTable.h"
#include "pipeline/PixelPaths.h"
#include "pipeline/SharpnessFilter.h"
#include "pipeline/ToneCurves.h"
#include "pipeline/ToneMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using Frame = std::vector<BYTE>;

// The generator is seeded by the caller, so the same size and seed give the same bytes on each run
// and a failing comparison can be repeated. The cast keeps the low eight bits of each draw.
Frame RandomBytes(size_t n, unsigned seed)
{
    Frame f(n);
    std::mt19937 random(seed);
    for (auto& b : f) {
        b = static_cast<BYTE>(random());
    }
    return f;
}

// The fast path switch is set through a free function and outlives a test. GoogleTest calls
// TearDown even after a fatal assertion has ended the test body, so a test that stops with the
// switch off still leaves it on for the next one.
class FastPathsRestored : public ::testing::Test {
protected:
    void TearDown() override { pp::SetFastPixelPaths(true); }
};

// The expected values are in the order of the got array in the test: the luma weights for red,
// green and blue, then the Cr weights, then the Cb weights, all scaled by 256.
struct CoefficientCase {
    const char* name;
    pp::SensorColorParams params;
    int expected[9];
};

TEST(ColorMatrix, CoefficientsOfTheDefaultAndTheIdentityMatrix)
{
    // In both cases the luma weights add up to 256, as 92 + 160 + 4 and 77 + 150 + 29 do, so grey
    // keeps its level. The chroma weights add up to 2 or 3 and not to 0, which lets a bright grey
    // land just above the neutral 128.
    const CoefficientCase cases[] = {
        {"MT300C",
         {367, -80, -34, 332, 21, -100, 16},
         {92, 160, 4, 196, -170, -24, -39, -145, 187}},
        {"identity", {256, 0, 0, 256, 0, 0, 0}, {77, 150, 29, 128, -106, -20, -42, -84, 128}},
    };
    for (const auto& c : cases) {
        const pp::MatrixCoefficients m = pp::ComputeMatrixCoefficients(c.params);
        const int got[9] = {m.aR, m.aG, m.aB, m.cR, m.cG, m.cB, m.bR, m.bG, m.bB};
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(got[i], c.expected[i]) << c.name << " coefficient " << i;
        }
    }
}

TEST(ColorMatrix, IdentityRoundTripOfGreyAndBlack)
{
    const auto tables = pp::BuildColorMatrixTables({256, 0, 0, 256, 0, 0, 0});
    ASSERT_TRUE(tables);
    // The identity Cr weights are 128, -106 and -20. For grey 100 the blue part is -2000 >> 8 = -8
    // and the rest is (128 + 2200) >> 8 = 9, so Cr is 128 + 9 - 8 = 129. On the way back that one
    // level makes red and blue 101 and green 99. Black has no such excess and returns exactly.
    BYTE pixels[6] = {100, 100, 100, 0, 0, 0};
    pp::RgbToYccMatrix(*tables, pixels, 2, 1);
    EXPECT_EQ(pixels[0], 100); // luma
    EXPECT_EQ(pixels[1], 129); // Cr + 128
    EXPECT_EQ(pixels[2], 129); // Cb + 128
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(pixels[4], 128);
    EXPECT_EQ(pixels[5], 128);
    pp::YccToRgb(pixels, 2, 1);
    EXPECT_EQ(pixels[0], 101); // blue
    EXPECT_EQ(pixels[1], 99);  // green
    EXPECT_EQ(pixels[2], 101); // red
    EXPECT_EQ(pixels[3], 0);
    EXPECT_EQ(pixels[4], 0);
    EXPECT_EQ(pixels[5], 0);
}

// The two-stage tables equal the direct formula for every input they see.
TEST(ColorMatrix, TablesEqualTheDirectFormula)
{
    const pp::SensorColorParams params{367, -80, -34, 332, 21, -100, 16};
    const auto tables = pp::BuildColorMatrixTables(params);
    ASSERT_TRUE(tables);
    const pp::MatrixCoefficients c = tables->coefficients;
    // Models the first stage: the green and red sum is biased by 256 so that a negative sum still
    // gives a valid index, then limited to 0..767. The second stage, s2, limits the final value to
    // a byte.
    auto s1 = [](int v) { return std::clamp((v >> 8) + 256, 0, 767); };
    auto s2 = [](int v) { return std::clamp(v, 0, 255); };
    std::mt19937 random(1);
    for (int n = 0; n < 2000; ++n) {
        const int b = random() % 256, g = random() % 256, r = random() % 256;
        BYTE p[3] = {static_cast<BYTE>(b), static_cast<BYTE>(g), static_cast<BYTE>(r)};
        pp::RgbToYccMatrix(*tables, p, 1, 1);
        // Blue is shifted on its own, so the two parts round down separately, and one shift over
        // the whole sum could differ by a level. Luma takes off the full bias of 256; chroma takes
        // off only 128, which leaves its neutral value at 128. Grey 100 with Cr weights 196, -170
        // and -24 gives -10 + (10 + 256) - 128 = 128.
        EXPECT_EQ(p[0], s2(((b * c.aB) >> 8) + s1(128 + g * c.aG + r * c.aR) - 256));
        EXPECT_EQ(p[1], s2(((b * c.cB) >> 8) + s1(128 + g * c.cG + r * c.cR) - 128));
        EXPECT_EQ(p[2], s2(((b * c.bB) >> 8) + s1(128 + g * c.bG + r * c.bR) - 128));
    }
}

TEST(ColorMatrix, FixedConversionKeepsGreyNeutral)
{
    BYTE p[3] = {100, 100, 100};
    pp::RgbToYcc(p, 1, 1);
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[1], 128); // 128 + 8 - 8
    EXPECT_EQ(p[2], 128); // 128 + 17 - 17
}

TEST(ColorMatrix, IntegerTablesApplyTheMatrixInRgb)
{
    const auto identity = pp::BuildColorMatrixTablesInt({256, 0, 0, 256, 0, 0, 0});
    ASSERT_TRUE(identity);
    Frame f = RandomBytes(300, 4);
    const Frame before = f;
    pp::ApplyColorMatrixInt(*identity, f.data(), 100, 1);
    EXPECT_EQ(f, before);
    // Each output channel is given two weights, for red and green, and blue gets what is left of
    // 256. The red row 0, 0 therefore takes all of blue, the green row 0, 256 stays green, and the
    // blue row 256, 0 takes all of red.
    const auto swap = pp::BuildColorMatrixTablesInt({0, 0, 0, 256, 256, 0, 0}); // red <-> blue
    ASSERT_TRUE(swap);
    BYTE p[3] = {10, 20, 30};
    pp::ApplyColorMatrixInt(*swap, p, 1, 1);
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
}

// The line has slope 42 / 32 and passes through (160, 160), where 160 x 42 / 32 = 210. Input 100
// gives 131 + 160 - 210 = 81. Input 0 would give -50 and input 255 would give 284, so both ends
// show the limit to a byte.
TEST(LumaCurve, KneeAndSlope)
{
    pp::ByteLut curve;
    pp::BuildLumaCurve(curve, 42, 128); // knee K = 160
    EXPECT_EQ(curve[0], 0);
    EXPECT_EQ(curve[100], 81);
    EXPECT_EQ(curve[159], 159 * 42 / 32 + 160 - 210);
    EXPECT_EQ(curve[160], 160);
    EXPECT_EQ(curve[255], 255);
    pp::BuildLumaCurve(curve, 16, 255); // a flat slope would lift the shadows past a byte
    EXPECT_EQ(curve[255], 255);
}

// The curve turns about 128, the neutral chroma value, so no saturation setting may tint a grey
// pixel. Input 160 lies 32 above the middle and so shows the slope directly: 128 + 40 = 168 and
// 128 + 56 = 184.
TEST(ChromaCurve, PassesThroughTheMiddleAtEverySaturation)
{
    for (int s = 1; s <= 16; ++s) {
        pp::ByteLut curve;
        pp::BuildChromaCurve(curve, s);
        EXPECT_EQ(curve[128], 128) << s;
    }
    pp::ByteLut curve;
    pp::BuildChromaCurve(curve, 8); // slope 40 / 32
    EXPECT_EQ(curve[160], 168);
    pp::BuildChromaCurve(curve, 16); // slope 56 / 32
    EXPECT_EQ(curve[160], 184);
}

TEST(ColorToneState, SettersStoreAndRebuildAsDocumented)
{
    pp::ColorToneState state;
    EXPECT_EQ(state.Contrast(), 16);
    EXPECT_EQ(state.Saturation(), 8);
    EXPECT_EQ(state.GammaIndex(), 23);
    EXPECT_FALSE(state.Tables()->gammaActive) << "no gamma until the first SetGamma";

    // A saturation outside 1..16 is not refused: the setter returns 0 and stores the nearest
    // limit.
    EXPECT_EQ(state.SetSaturation(0), 0);
    EXPECT_EQ(state.Saturation(), 1);
    EXPECT_EQ(state.SetSaturation(40), 0);
    EXPECT_EQ(state.Saturation(), 16);
    pp::ByteLut chroma;
    pp::BuildChromaCurve(chroma, 16);
    EXPECT_EQ(state.Tables()->chromaCurve, chroma);

    // In mode 0 the stored contrast is the remainder by 32 with the sign of the value, so 33
    // becomes 1 and -40 becomes -8. In mode 1 the result is 2 higher: 20 is stored as 22.
    const struct {
        LONG value;
        int mode;
        int contrast;
    } contrasts[] = {{16, 0, 16}, {33, 0, 1}, {20, 1, 22}, {0, 0, 0}, {-40, 0, -8}};
    for (const auto& c : contrasts) {
        state.SetContrastValue(c.value, c.mode);
        EXPECT_EQ(state.Contrast(), c.contrast) << c.value;
        pp::ByteLut luma;
        // The mask wraps the second curve argument into a byte, which matters for contrasts of
        // zero and below: contrast 0 gives -1, which becomes 255, and -8 gives -65, which becomes
        // 191. Contrast 16 gives 127 with no wrap.
        pp::BuildLumaCurve(luma, 42, (8 * c.contrast - 1) & 0xFF);
        EXPECT_EQ(state.Tables()->lumaCurve, luma) << c.value;
    }
    state.SetContrastValue(20, 1);
    // Mode 1 with a second argument of 0 takes the added 2 off again and returns the value that
    // was set. With 24 as the second argument, or in mode 0, the stored 22 comes back as it is.
    EXPECT_EQ(state.GetContrastValue(1, 0), 20);
    EXPECT_EQ(state.GetContrastValue(1, 24), 22);
    EXPECT_EQ(state.GetContrastValue(0, 0), 22);
}

TEST(ColorToneState, GammaTablesFollowTheIndex)
{
    // The exponent applied is the inverse of the table value, so index 32, gamma 3, brightens:
    // input 64 becomes about 161. Index 16 is gamma 1 and must both switch gamma off and leave an
    // identity table.
    const auto& values = pp::GammaValues();
    EXPECT_DOUBLE_EQ(values[0], 0.375);
    EXPECT_DOUBLE_EQ(values[16], 1.0);
    EXPECT_DOUBLE_EQ(values[32], 3.0);

    pp::ColorToneState state;
    state.SetGamma(32);
    auto gamma3 = state.Tables();
    EXPECT_TRUE(gamma3->gammaActive);
    for (int i : {1, 20, 64, 128, 200}) {
        // 255 (i / 255)^(1/3), rounded in the log domain: within one level of the exact value.
        EXPECT_NEAR(gamma3->gammaLut[i], 255.0 * std::pow(i / 255.0, 1.0 / 3.0), 1.0) << i;
    }
    EXPECT_EQ(gamma3->gammaLut[0], 0);
    EXPECT_EQ(gamma3->gammaLut[255], 255);
    state.SetGamma(32);
    // This compares the table handles, not their contents, so a rebuild that produced equal bytes
    // would fail here too.
    EXPECT_EQ(state.Tables(), gamma3) << "the same index again builds nothing";
    state.SetGamma(16);
    const auto identity = state.Tables();
    EXPECT_FALSE(identity->gammaActive);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(identity->gammaLut[i], i);
    }
    state.SetGamma(99);
    EXPECT_EQ(state.GammaIndex(), 32) << "indexes past the table are limited to it";
}

// One camera's settings never change another camera's tables, and a frame keeps the tables it
// took while a setter publishes new ones.
TEST(ColorToneState, EachDeviceKeepsItsOwnTables)
{
    pp::ColorToneState first;
    pp::ColorToneState second;
    // Holding this handle serves two checks: the second device must still return the very same
    // tables after the first one's setters have run, and the old contents must stay readable.
    const auto before = second.Tables();
    first.SetCoefficient(pp::MatrixCoefficient::Rr, 256);
    first.SetSaturation(16);
    first.SetParams({256, 0, 0, 256, 0, 0, 30});
    EXPECT_EQ(second.Tables(), before);
    EXPECT_EQ(second.Params().m_nRr, 367);
    EXPECT_EQ(first.Params().m_nRr, 256);
    // The table sends the offset to 0 and stretches what lies above it up to 255. With offset 30,
    // input 30 becomes 0; with offset 10 the same input is 20 steps into a range of 245 and
    // becomes 21.
    EXPECT_EQ(first.Tables()->blackLevel[30], 0);
    EXPECT_EQ(before->blackLevel[30], 21)
        << "offset 10 of a new device: (65280 x 20 / 245 + 128) >> 8";

    first.SetCoefficient(pp::MatrixCoefficient::Bg, 0x1FFFF); // low 16 bits: -1
    EXPECT_EQ(first.Params().m_nBg, -1);
}

TEST(ColorToneState, FramesSeeWholeTablesWhileSettersRun)
{
    pp::ColorToneState state;
    // A copy taken before the setter thread starts. The thread only uses saturations 1 and 16, so
    // the starting curve for 8 is a third valid result until the first setter call publishes.
    const pp::ByteLut initial = state.Tables()->chromaCurve;
    std::atomic<bool> stop{false};
    // The contrast call publishes tables as well, so a luma rebuild must carry a complete chroma
    // curve along with it.
    std::thread setter([&] {
        for (int i = 0; !stop.load(); ++i) {
            state.SetSaturation(i % 2 == 0 ? 1 : 16);
            state.SetContrastValue(i % 2 == 0 ? 4 : 30, 0);
        }
    });
    pp::ByteLut low;
    pp::ByteLut high;
    pp::BuildChromaCurve(low, 1);
    pp::BuildChromaCurve(high, 16);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    int frames = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        // One handle is taken per pass and used for all three comparisons, as a frame would do.
        // Asking for the tables again between comparisons could mix two publications and report a
        // failure that no frame would see.
        const auto t = state.Tables();
        const bool whole =
            t->chromaCurve == low || t->chromaCurve == high || t->chromaCurve == initial;
        ASSERT_TRUE(whole) << "a frame saw a half-built chroma curve";
        ++frames;
    }
    // The flag must be set before the join, because the setter loop has no other end. The number
    // of passes in the time limit depends on the machine, so only a count above zero is required.
    stop = true;
    setter.join();
    EXPECT_GT(frames, 0);
}

TEST(ToneCurves, HdrCurvePassesItsControlPoints)
{
    const auto& c = pp::HdrRgbCurve();
    const int points[][2] = {{0, 0},     {23, 0},    {24, 4},    {32, 27},   {48, 71},
                             {64, 107},  {96, 148},  {128, 174}, {160, 197}, {192, 218},
                             {224, 237}, {240, 247}, {255, 255}};
    for (const auto& p : points) {
        EXPECT_EQ(c[p[0]], p[1]) << p[0];
    }
    // The control points say nothing about the entries between them; this rules out a dip, where a
    // brighter input would come out darker.
    for (int i = 1; i < 256; ++i) {
        EXPECT_GE(c[i], c[i - 1]);
    }
    Frame f = {24, 128, 255};
    pp::ApplyRgbLut(f.data(), 1, 1, c);
    EXPECT_EQ(f, (Frame{4, 174, 255}));
}

using ContrastAndSharpness = FastPathsRestored;

TEST_F(ContrastAndSharpness, ContrastIsALineThroughTheMiddleInWholeBlocks)
{
    Frame f(40, 100);
    f[0] = 0;
    f[1] = 128;
    f[2] = 200;
    // Each byte becomes 128 + (v - 128) x gain / 32, limited to a byte: 100 gives 128 - 56 = 72
    // and 200 gives 272, limited to 255. The 20 x 2 frame is handled as one run of 40 bytes, so
    // two blocks cover bytes 0 to 31. Blocks counted per row would have changed byte 32 too.
    pp::ApplyContrastMmx(f.data(), 20, 2, 64, 0); // slope 2
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 128);
    EXPECT_EQ(f[2], 255);
    EXPECT_EQ(f[3], 72);
    EXPECT_EQ(f[31], 72);
    EXPECT_EQ(f[32], 100) << "the bytes after the last whole block of 16 stay";
    Frame g(16, 100);
    pp::ApplyContrastMmx(g.data(), 16, 1, 64, 4);
    EXPECT_EQ(g[0], 100) << "mode 4 does nothing";

    // The gains include a flat line (0), slope 1 (32), values on both sides of the byte range and
    // a negative one. The five extra bytes in each frame check that both paths leave the same tail
    // alone.
    for (int gain : {0, 2, 32, 33, 66, 255, 300, -3}) {
        const Frame input = RandomBytes(16 * 37 + 5, gain + 50);
        Frame fast = input;
        Frame scalar = input;
        pp::SetFastPixelPaths(true);
        pp::ApplyContrastMmx(fast.data(), 16 * 37 + 5, 1, gain, 5);
        pp::SetFastPixelPaths(false);
        pp::ApplyContrastMmx(scalar.data(), 16 * 37 + 5, 1, gain, 5);
        EXPECT_EQ(fast, scalar) << "gain " << gain;
    }
}

TEST_F(ContrastAndSharpness, SharpnessOneAllocatesNothingAndChangesNothing)
{
    pp::SharpnessFilter filter;
    filter.SetMaximumSize(64, 16);
    EXPECT_EQ(filter.SetSharpness(1), 0);
    Frame f = RandomBytes(64 * 16 * 3, 2);
    const Frame before = f;
    filter.Apply(f.data(), 64, 16, 24);
    EXPECT_EQ(f, before);
    // Values outside 1..8 are stored as the nearest limit, and the setter still returns 0.
    EXPECT_EQ(filter.SetSharpness(-5), 0);
    EXPECT_EQ(filter.GetSharpness(), 1);
    EXPECT_EQ(filter.SetSharpness(12), 0);
    EXPECT_EQ(filter.GetSharpness(), 8);
}

TEST_F(ContrastAndSharpness, SharpenPlaneFollowsTheRuleAndTheFastPathAgrees)
{
    // Both outputs start at zero, so a zero in row h-2 or in the last column shows that the source
    // was not copied there. The odd width leaves columns that do not fill a vector.
    const int w = 45;
    const int h = 9;
    const Frame source = RandomBytes(w * h, 8);
    for (int n = 1; n <= 7; ++n) {
        Frame fast(w * h, 0);
        Frame scalar(w * h, 0);
        pp::SetFastPixelPaths(true);
        pp::SharpenPlane(source.data(), fast.data(), w, h, n);
        pp::SetFastPixelPaths(false);
        pp::SharpenPlane(source.data(), scalar.data(), w, h, n);
        ASSERT_EQ(fast, scalar) << n;
        const int x = 7;
        const int y = 4;
        const BYTE* s = &source[y * w + x];
        const int v = s[0];
        const int sum = s[-w - 1] + s[-w] + s[-w + 1] + s[-1] + s[1] + s[w - 1] + s[w] + s[w + 1];
        // The difference from the eight neighbours is halved, then scaled by n / 8. With v = 100,
        // all neighbours 90 and n = 4, that is 80 >> 1 = 40, then 160 >> 3 = 20, so the result is
        // 120.
        EXPECT_EQ(scalar[y * w + x], std::clamp(v + ((n * ((8 * v - sum) >> 1)) >> 3), 0, 255));
        EXPECT_EQ(scalar[(h - 2) * w + x], 0) << "row h-2 is not sharpened";
        EXPECT_EQ(scalar[y * w + w - 1], 0) << "the last column is not sharpened";
    }
}

// Each channel moves to grey + (channel - grey) x s / 8, where grey is the plain mean, here (30 +
// 60 + 150) / 3 = 80. At 4, blue becomes 80 - 25 = 55; at 16 it would be -20 and is limited to 0.
TEST(AdjustSaturation, KeepsGreyAndMovesColourTowardOrAwayFromIt)
{
    for (int s : {1, 5, 8, 12, 16}) {
        Frame grey(8 * 3 * 3, 90);
        pp::AdjustSaturation(grey.data(), 8, 3, s);
        EXPECT_EQ(grey, Frame(8 * 3 * 3, 90)) << "saturation " << s;
    }
    Frame f(4 * 3 * 3, 0);
    BYTE* p = &f[4 * 3]; // row 1, pixel 0: blue 30, green 60, red 150; grey 80
    p[0] = 30;
    p[1] = 60;
    p[2] = 150;
    Frame low = f;
    pp::AdjustSaturation(low.data(), 4, 3, 4); // halfway toward grey
    EXPECT_EQ(low[12], 55);
    EXPECT_EQ(low[13], 70);
    EXPECT_EQ(low[14], 115);
    pp::AdjustSaturation(f.data(), 4, 3, 16); // twice as far from grey
    EXPECT_EQ(f[12], 0);
    EXPECT_EQ(f[13], 40);
    EXPECT_EQ(f[14], 220);
}

TEST(BoostChroma, LiftsRedAndBlueAwayFromGreen)
{
    // Blue and red each gain a quarter of their distance from green. Blue is then cut to 63
    // percent where three times red is below twice the lifted blue, which holds for the second
    // pixel only.
    BYTE p[6] = {120, 100, 160, 200, 100, 100}; // (blue, green, red) twice
    pp::BoostChroma(p, 2, 1);
    EXPECT_EQ(p[0], 125); // 120 + 5; 3 x 160 is not below 250
    EXPECT_EQ(p[1], 100);
    EXPECT_EQ(p[2], 175); // 160 + 15
    EXPECT_EQ(p[3], 141); // 225, and 300 < 450: 225 x 63 / 100
    EXPECT_EQ(p[5], 100);
}

TEST(SmoothChroma, AveragesSixteenNeighboursAndKeepsLuma)
{
    const int w = 16;
    const int h = 6;
    Frame source = RandomBytes(w * h * 3, 6);
    Frame out(w * h * 3, 0);
    ASSERT_EQ(pp::SmoothChroma(out.data(), source.data(), w, h), 0);
    const int x = 5;
    const int y = 2;
    auto at = [&](int dy, int dx, int c) { return source[((y + dy) * w + x + dx) * 3 + c]; };
    for (int c : {1, 2}) {
        int sum = 0;
        // Rows two away and the pixel's own row give two samples each, and the rows next to it
        // give five each: 6 + 10 = 16, so the shift by 4 is an exact mean. The pixel itself is not
        // part of it.
        for (int dy : {-2, 0, 2}) {
            sum += at(dy, -1, c) + at(dy, 1, c);
        }
        for (int dy : {-1, 1}) {
            for (int dx = -2; dx <= 2; ++dx) {
                sum += at(dy, dx, c);
            }
        }
        EXPECT_EQ(out[(y * w + x) * 3 + c], sum >> 4);
    }
    EXPECT_EQ(out[(y * w + x) * 3], source[(y * w + x) * 3]) << "luma is kept";
    EXPECT_EQ(out[(y * w + 1) * 3 + 1], source[(y * w + 1) * 3 + 1]) << "pixel 1 is copied";
    EXPECT_EQ(out[(1 * w + x) * 3 + 1], source[(1 * w + x) * 3 + 1]) << "row 1 is copied";

    Frame untouched(24 * h * 3, 7);
    // A 24 x 2 frame is refused with -1, and the output must stay as it was.
    EXPECT_EQ(pp::SmoothChroma(untouched.data(), source.data(), 24, 2), -1);
    EXPECT_EQ(untouched, Frame(24 * h * 3, 7));
}

TEST(ToneMap, MapsByTheLocalMaximumAndKeepsTheEdges)
{
    const auto& map = pp::ToneMap::Instance();
    EXPECT_EQ(map.At(0, 100), 0);
    EXPECT_EQ(map.At(100, 0), 0);
    // m = 64: t = 0, D = 1 + 1.5 - 0.0625; entry c = trunc(6c / D).
    EXPECT_EQ(map.At(64, 10), static_cast<int>(60 / 2.4375));
    const int w = 8;
    const int h = 8;
    // In a flat frame the local maximum equals the sample, so an inner pixel reads entry (64, 64),
    // which is 384 / 2.4375 cut to 157. That differs from 64, so mapped and copied samples can be
    // told apart, and the zeroed output exposes edges that were never written.
    Frame raw(w * h, 64);
    Frame out(w * h, 0);
    pp::ToneMapRaw(raw.data(), out.data(), w, h);
    EXPECT_EQ(out[3 * w + 3], map.At(64, 64));
    EXPECT_EQ(out[0], 64) << "edge samples are copied";
    EXPECT_EQ(out[7 * w + 6], 64);
}

} // namespace
