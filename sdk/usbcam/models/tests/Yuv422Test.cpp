// The YUV 4:2:2 frames: pixel values at the ends of the range, the chroma of a pair's second
// pixel, every flip mode on a small frame, the repair, the mark, the chroma decisions, the luma
// the exposure steps measure and the two filters of the converted picture.
#include "models/Yuv422.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace pixlynx::models {
namespace {

struct PixelCase {
    int y, cr, cb;
    std::array<int, 3> bgr;
};

TEST(Yuv422, PixelValuesAtTheEndsOfTheRange)
{
    const PixelCase cases[] = {
        {16, 128, 128, {0, 0, 0}},        {235, 128, 128, {253, 253, 253}},
        {255, 128, 128, {255, 255, 255}}, {0, 128, 128, {0, 0, 0}},
        {128, 255, 0, {0, 76, 255}},      {128, 0, 255, {255, 184, 0}},
    };
    for (const PixelCase& c : cases) {
        BYTE out[3] = {};
        YuvToBgr(c.y, c.cr, c.cb, out);
        EXPECT_EQ((std::array<int, 3>{out[0], out[1], out[2]}), c.bgr)
            << c.y << " " << c.cr << " " << c.cb;
    }
    // Truncation towards zero: Y' = (37 x 17 - 592) / 32 = 1 and the green term of Cb 129 is
    // (3200 - 3225) / 64 = 0, not -1.
    BYTE out[3] = {};
    YuvToBgr(17, 128, 129, out);
    EXPECT_EQ(out[1], 1);
    YuvToBgr(100, 128, 129, out);
    EXPECT_EQ(out[1], (37 * 100 - 592) / 32);
}

TEST(Yuv422, PairsTakeTheFirstPairsAndTheNextGroupsChroma)
{
    // Y0 16 / Cr 128 / Y1 235 / Cb 128, then a pair whose Cr is 200.
    const std::vector<BYTE> row = {16, 128, 235, 128, 128, 200, 128, 60};
    int width = 4;
    int height = 1;
    std::vector<BYTE> bgr(12);
    ASSERT_TRUE(ConvertYuvToBgr(row.data(), width, height, bgr.data(), 2));
    BYTE expected[4][3];
    YuvToBgr(16, 128, 128, expected[0]);
    YuvToBgr(235, 200, 128, expected[1]); // Cb of its own pair, Cr of the next
    YuvToBgr(128, 200, 60, expected[2]);
    YuvToBgr(128, 200, 60, expected[3]); // the row's last pair keeps its own Cr
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(bgr[3 * p + k], expected[p][k]) << p << " " << k;
        }
    }
    EXPECT_NE(expected[1][2], 253); // the neighbour's Cr shows in the red byte
}

// A 4 x 2 frame of grey pixels a..h (row 0: a b c d, row 1: e f g h); each mode's output lists
// the pixels in memory order, bottom-up rows.
TEST(Yuv422, FlipModesPlaceEveryPixel)
{
    const int lumas[8] = {20, 40, 60, 80, 100, 120, 140, 160};
    std::vector<BYTE> frame;
    for (int i = 0; i < 8; i += 2) {
        frame.insert(frame.end(), {BYTE(lumas[i]), 128, BYTE(lumas[i + 1]), 128});
    }
    enum { a, b, c, d, e, f, g, h };
    struct Case {
        int mode;
        int width, height;
        std::array<int, 8> order;
    };
    const Case cases[] = {
        {0, 4, 2, {e, f, g, h, a, b, c, d}}, {1, 4, 2, {h, g, f, e, d, c, b, a}},
        {2, 4, 2, {a, b, c, d, e, f, g, h}}, {3, 4, 2, {d, c, b, a, h, g, f, e}},
        {4, 2, 4, {h, d, g, c, f, b, e, a}}, {5, 2, 4, {a, e, b, f, c, g, d, h}},
    };
    for (const Case& t : cases) {
        int width = 4;
        int height = 2;
        std::vector<BYTE> bgr(24, 0xEE);
        ASSERT_TRUE(ConvertYuvToBgr(frame.data(), width, height, bgr.data(), t.mode));
        EXPECT_EQ(width, t.width) << t.mode;
        EXPECT_EQ(height, t.height) << t.mode;
        for (int i = 0; i < 8; ++i) {
            BYTE expected[3];
            YuvToBgr(lumas[t.order[static_cast<size_t>(i)]], 128, 128, expected);
            EXPECT_EQ(bgr[3 * static_cast<size_t>(i)], expected[0]) << t.mode << " " << i;
        }
    }
}

TEST(Yuv422, RefusesWhatItCannotConvert)
{
    std::vector<BYTE> frame(64, 128);
    std::vector<BYTE> bgr(96, 0xEE);
    struct Case {
        int width, height, mode;
    };
    for (const Case& t :
         {Case{3, 2, 2}, Case{0, 2, 2}, Case{4, 0, 2}, Case{4, 2, 6}, Case{4, 2, -1}}) {
        int width = t.width;
        int height = t.height;
        EXPECT_FALSE(ConvertYuvToBgr(frame.data(), width, height, bgr.data(), t.mode));
        EXPECT_EQ(width, t.width);
    }
    EXPECT_EQ(bgr, std::vector<BYTE>(96, 0xEE));
}

TEST(Yuv422, RepairCopiesRowTwoAndTheLastCb)
{
    const int width = 4;
    std::vector<BYTE> frame(3 * 8);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<BYTE>(i + 1);
    }
    RepairYuvFrame(frame.data(), width, 3);
    const std::vector<BYTE> row2 = {17, 18, 19, 20, 21, 22, 23, 20};
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(std::vector<BYTE>(frame.begin() + 8 * y, frame.begin() + 8 * y + 8), row2) << y;
    }
    // Two rows: only the last Cb of each row changes.
    std::vector<BYTE> low(frame.begin(), frame.begin() + 16);
    low[7] = 99;
    low[15] = 98;
    RepairYuvFrame(low.data(), width, 2);
    EXPECT_EQ(low[7], low[3]);
    EXPECT_EQ(low[15], low[11]);
    EXPECT_EQ(low[8], 17);
}

TEST(Yuv422, MarkNeedsAHundredRowsAndColumns)
{
    struct Case {
        int width, height;
        bool marked;
    };
    for (const Case& t :
         {Case{128, 64, false}, Case{99, 120, false}, Case{100, 100, true}, Case{160, 120, true}}) {
        const size_t rowBytes = 2 * static_cast<size_t>(t.width);
        std::vector<BYTE> frame(rowBytes * static_cast<size_t>(t.height), 230);
        DrawYuvMark(frame.data(), t.width, t.height);
        size_t changed = 0;
        for (size_t i = 0; i < frame.size(); ++i) {
            if (frame[i] == 230) {
                continue;
            }
            ++changed;
            const size_t row = i / rowBytes;
            const size_t at = i % rowBytes;
            EXPECT_EQ(frame[i], 24); // 230 + 50 wraps
            EXPECT_TRUE(row >= 50 && row < 100) << row;
            EXPECT_TRUE(at >= rowBytes - 199 && at <= rowBytes - 101 && at % 2 == 1) << at;
        }
        EXPECT_EQ(changed, t.marked ? 2500u : 0u) << t.width << " x " << t.height;
    }
}

TEST(Yuv422, ChromaDecisions)
{
    struct Case {
        ChromaMeans means;
        BYTE red, blue;
        BYTE redAfter, blueAfter;
        bool changed, balanced;
    };
    const Case cases[] = {
        {{124, 200}, 10, 10, 11, 10, true, false}, {{132, 0}, 10, 10, 9, 10, true, false},
        {{125, 124}, 10, 10, 10, 11, true, false}, {{131, 132}, 10, 10, 10, 9, true, false},
        {{125, 131}, 10, 10, 10, 10, false, true}, {{131, 125}, 10, 10, 10, 10, false, true},
        {{0, 0}, 127, 10, 127, 10, true, false},   {{255, 0}, 1, 10, 1, 10, true, false},
        {{128, 200}, 10, 1, 10, 1, true, false},   {{128, 0}, 10, 127, 10, 127, true, false},
        {{128, 128}, 0, 10, 1, 10, false, true},
    };
    for (const Case& t : cases) {
        BYTE red = t.red;
        BYTE blue = t.blue;
        const ChromaDecision d = StepChromaGains(t.means, red, blue);
        EXPECT_EQ(red, t.redAfter) << t.means.cr << " " << t.means.cb;
        EXPECT_EQ(blue, t.blueAfter) << t.means.cr << " " << t.means.cb;
        EXPECT_EQ(d.changed, t.changed) << t.means.cr << " " << t.means.cb;
        EXPECT_EQ(d.balanced, t.balanced) << t.means.cr << " " << t.means.cb;
    }
    // A gain that cannot move further in its direction is at its limit.
    struct Limit {
        ChromaMeans means;
        BYTE red, blue;
        bool atLimit;
    };
    for (const Limit& t : {Limit{{0, 0}, 127, 10, true}, Limit{{255, 0}, 1, 10, true},
                           Limit{{128, 200}, 10, 1, true}, Limit{{128, 0}, 10, 127, true},
                           Limit{{0, 0}, 126, 10, false}, Limit{{255, 0}, 127, 10, false},
                           Limit{{128, 128}, 127, 127, false}}) {
        BYTE red = t.red;
        BYTE blue = t.blue;
        EXPECT_EQ(StepChromaGains(t.means, red, blue).atLimit, t.atLimit)
            << t.means.cr << " " << t.means.cb << " " << int(t.red) << " " << int(t.blue);
    }
}

TEST(Yuv422, ChromaMeansOverTheWholeFrame)
{
    // Two rows of two pairs: Cr 100, 110, 120, 131 and Cb 1, 2, 3, 5.
    const std::vector<BYTE> frame = {0, 100, 0, 1, 0, 110, 0, 2, 0, 120, 0, 3, 0, 131, 0, 5};
    const ChromaMeans m = MeasureChroma(frame.data(), 4, 2);
    EXPECT_EQ(m.cr, 115);
    EXPECT_EQ(m.cb, 2);
}

// The first luma of every pair whose first pixel lies in the window, 10 x the mean, truncated.
TEST(Yuv422, PairLumaOfAWindow)
{
    // Two rows of two pairs: lumas 10 (11 second), 30 / 50, 70; chroma bytes far off.
    const std::vector<BYTE> yuv = {10, 200, 11, 200, 30, 200, 31, 200,
                                   50, 200, 51, 200, 70, 200, 71, 200};
    struct Case {
        int x0, y0, x1, y1;
        int tenths;
    };
    for (const Case& c : {Case{0, 0, 4, 2, 400}, Case{1, 0, 4, 2, 500}, Case{0, 0, 1, 2, 300},
                          Case{1, 0, 2, 2, 0}, Case{-5, -5, 99, 1, 200}, Case{2, 2, 4, 4, 0}}) {
        EXPECT_EQ(PairLumaTenths(yuv.data(), 4, 2, c.x0, c.y0, c.x1, c.y1), c.tenths)
            << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
    }
    const std::vector<BYTE> half = {10, 0, 0, 0, 11, 0, 0, 0};
    EXPECT_EQ(PairLumaTenths(half.data(), 2, 2, 0, 0, 2, 2), 105);
}

struct FilterCase {
    std::array<BYTE, 3> bgr;
    std::array<BYTE, 3> sharpened;
    std::array<BYTE, 3> boosted;
};

// Kind 1 moves green by (2G - B - R) / 2 toward zero within 0..255; kind 2 raises the strongest
// colour by 5 x its lead / 1024 and lets the middle one follow with damping 85 (blue over green
// over red scaled by blue's rise like the other orderings).
TEST(Yuv422, FiltersOfThePicture)
{
    const FilterCase cases[] = {
        {{60, 120, 100}, {60, 160, 100}, {60, 131, 103}},
        {{200, 50, 250}, {200, 0, 250}, {203, 50, 255}},
        {{10, 250, 10}, {10, 255, 10}, {10, 255, 10}},
        {{101, 100, 100}, {101, 100, 100}, {101, 100, 100}},
        {{50, 100, 200}, {50, 75, 200}, {50, 120, 255}},
        {{30, 180, 120}, {30, 255, 120}, {30, 232, 146}},
        {{160, 120, 40}, {160, 140, 40}, {191, 135, 40}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.bgr[0]) << " " << int(c.bgr[1]) << " " << int(c.bgr[2]));
        std::array<BYTE, 6> two = {c.bgr[0], c.bgr[1], c.bgr[2], c.bgr[0], c.bgr[1], c.bgr[2]};
        SharpenBgr(2, 1, two.data());
        EXPECT_EQ((std::array<BYTE, 3>{two[3], two[4], two[5]}), c.sharpened);
        pipeline::BayerSettings settings;
        settings.m_nAdaptiveStrength = 1;
        settings.m_nAdaptiveDamping = 1;
        std::array<BYTE, 3> one = c.bgr;
        BoostBgr(1, 1, one.data(), settings);
        EXPECT_EQ(one, c.boosted);
        EXPECT_EQ(settings.m_nAdaptiveStrength, 5);
        EXPECT_EQ(settings.m_nAdaptiveDamping, 85);
    }
}

} // namespace
} // namespace pixlynx::models
