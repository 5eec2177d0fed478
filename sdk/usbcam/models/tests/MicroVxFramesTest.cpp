// The microscope family's frame functions: the YUV tables and pair order, the six flip modes,
// the RGGB cells and their edge repeat, the stream reduction, the halving and the status words.
#include "models/MicroVxFrames.h"

#include "pipeline/PixelPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace pixlynx::models::mvx {
namespace {

using Bgr = std::array<int, 3>;

Bgr PixelAt(const std::vector<BYTE>& out, int outWidth, int x, int y)
{
    const BYTE* p = out.data() + 3 * (static_cast<size_t>(y) * outWidth + x);
    return {p[0], p[1], p[2]};
}

// Where input pixel (x, y) of a w x h frame lands in each flip mode: rows in order, mirrored,
// reversed, both, turned clockwise (output h wide) and counter-clockwise.
struct Spot {
    int x, y;
};
Spot Flipped(int flip, int x, int y, int w, int h)
{
    switch (flip) {
    case 0:
        return {x, y};
    case 1:
        return {w - 1 - x, y};
    case 2:
        return {x, h - 1 - y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {h - 1 - y, x};
    default:
        return {y, w - 1 - x};
    }
}

TEST(MicroVxYuvTest, ClampTableGivesOneMoreWithinTheRange)
{
    const YuvTables tables;
    struct Case {
        int t, value;
    };
    for (const Case c : {Case{-276, 0}, Case{-1, 0}, Case{0, 1}, Case{100, 101}, Case{253, 254},
                         Case{254, 255}, Case{255, 255}, Case{531, 255}}) {
        EXPECT_EQ(tables.Clamp(c.t), c.value) << c.t;
    }
    // Every sum of the terms lies inside the clamp table.
    int low = 0;
    int high = 0;
    for (int y = 0; y < 256; ++y) {
        for (int c = 0; c < 256; ++c) {
            for (int sum : {tables.luma[y] + tables.blueU[c], tables.luma[y] + tables.redV[c]}) {
                low = std::min(low, sum);
                high = std::max(high, sum);
            }
            const int green = tables.luma[y] + tables.greenV[c];
            low = std::min({low, green + tables.greenU[0], green + tables.greenU[255]});
            high = std::max({high, green + tables.greenU[0], green + tables.greenU[255]});
        }
    }
    EXPECT_EQ(low, YuvTables::kClampLow);
    EXPECT_EQ(high, YuvTables::kClampHigh);
}

// Two groups (V, Ya, U, Yb), worked by hand: the first pixel of a group takes Yb and the next
// group's V, the second Ya and its own V; the last group uses its own V for both.
TEST(MicroVxYuvTest, GroupsGiveHandComputedPixels)
{
    const YuvTables tables;
    struct Case {
        std::array<BYTE, 8> groups;
        std::array<Bgr, 4> pixels;
    };
    const Case cases[] = {
        {{200, 100, 50, 150, 60, 80, 180, 120},
         {Bgr{0, 240, 47}, Bgr{0, 70, 212}, Bgr{225, 156, 13}, Bgr{179, 110, 0}}},
        {{128, 16, 128, 235, 128, 255, 128, 0},
         {Bgr{254, 254, 254}, Bgr{1, 1, 1}, Bgr{0, 0, 0}, Bgr{255, 255, 255}}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> out(4 * 3, 0xEE);
        int width = 4;
        int height = 1;
        ASSERT_TRUE(ConvertYuv(tables, c.groups.data(), width, height, out.data(), 0));
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(out, 4, x, 0), c.pixels[static_cast<size_t>(x)]) << "pixel " << x;
        }
    }
}

// A frame of flat chroma whose lumas all differ: every output pixel shows where its input pixel
// went, in every flip mode; the turned modes swap the size.
TEST(MicroVxYuvTest, FlipModesPlaceEveryPixel)
{
    const YuvTables tables;
    constexpr int kW = 4;
    constexpr int kH = 3;
    std::vector<BYTE> yuv(2 * kW * kH);
    const auto lumaOf = [](int x, int y) { return 20 + 15 * (y * kW + x); };
    for (int y = 0; y < kH; ++y) {
        for (int g = 0; g < kW / 2; ++g) {
            BYTE* group = yuv.data() + 2 * (y * kW + 2 * g);
            group[YuvPairOrder::kVAt] = group[YuvPairOrder::kUAt] = 128;
            group[YuvPairOrder::kFirstLumaAt] = static_cast<BYTE>(lumaOf(2 * g, y));
            group[YuvPairOrder::kSecondLumaAt] = static_cast<BYTE>(lumaOf(2 * g + 1, y));
        }
    }
    for (int flip = 0; flip < 6; ++flip) {
        std::vector<BYTE> out(3 * kW * kH, 0xEE);
        int width = kW;
        int height = kH;
        ASSERT_TRUE(ConvertYuv(tables, yuv.data(), width, height, out.data(), flip));
        EXPECT_EQ(width, flip >= 4 ? kH : kW) << flip;
        EXPECT_EQ(height, flip >= 4 ? kW : kH) << flip;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Spot s = Flipped(flip, x, y, kW, kH);
                const int grey = tables.Clamp(tables.luma[static_cast<size_t>(lumaOf(x, y))]);
                EXPECT_EQ(PixelAt(out, width, s.x, s.y), (Bgr{grey, grey, grey}))
                    << "flip " << flip << " pixel " << x << "," << y;
            }
        }
    }
}

// The vectorised rows give the scalar rows' bytes, forward and mirrored, with the chroma of the
// next group across the vector blocks and the row's last group; on a frame higher than a band of
// the turned modes, every flip mode puts the upright pixels where the flip says.
TEST(MicroVxYuvTest, VectorRowsAndBandsMatchTheUprightPixels)
{
    const YuvTables tables;
    constexpr int kW = 2 * 37;
    constexpr int kH = 21;
    std::vector<BYTE> yuv(2 * kW * kH);
    for (size_t i = 0; i < yuv.size(); ++i) {
        yuv[i] = static_cast<BYTE>(i * 89 + i / 7);
    }
    std::vector<BYTE> upright(3 * kW * kH);
    int width = kW;
    int height = kH;
    pipeline::SetFastPixelPaths(false);
    ASSERT_TRUE(ConvertYuv(tables, yuv.data(), width, height, upright.data(), 0));
    for (int flip = 0; flip < 6; ++flip) {
        std::array<std::vector<BYTE>, 2> outs;
        for (int fast = 0; fast < 2; ++fast) {
            pipeline::SetFastPixelPaths(fast != 0);
            outs[static_cast<size_t>(fast)].assign(3 * kW * kH, 0xEE);
            width = kW;
            height = kH;
            ASSERT_TRUE(ConvertYuv(tables, yuv.data(), width, height,
                                   outs[static_cast<size_t>(fast)].data(), flip));
        }
        pipeline::SetFastPixelPaths(true);
        EXPECT_EQ(outs[0], outs[1]) << "flip " << flip;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Spot s = Flipped(flip, x, y, kW, kH);
                ASSERT_EQ(PixelAt(outs[1], width, s.x, s.y), PixelAt(upright, kW, x, y))
                    << "flip " << flip << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(MicroVxYuvTest, RefusesWhatItCannotConvert)
{
    const YuvTables tables;
    std::vector<BYTE> yuv(64);
    std::vector<BYTE> out(96);
    struct Case {
        int width, height, flip;
    };
    for (const Case c : {Case{3, 2, 0}, Case{0, 2, 0}, Case{4, 0, 0}, Case{4, 2, 6}}) {
        int width = c.width;
        int height = c.height;
        EXPECT_FALSE(ConvertYuv(tables, yuv.data(), width, height, out.data(), c.flip));
        EXPECT_EQ(width, c.width);
    }
}

// An RGGB frame whose samples all differ.
std::vector<BYTE> Ramp(int width, int height)
{
    std::vector<BYTE> raw(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < raw.size(); ++i) {
        raw[i] = static_cast<BYTE>(10 + 7 * i);
    }
    return raw;
}

// A 4 x 3 frame holds one cell: its four pixels by the cell formulas, then the last two pixels
// of each row repeat pixel 1 and row 2 repeats row 1.
TEST(MicroVxBayerTest, CellAndEdgeRepeatUpright)
{
    // Row A: R G R G; row B: G B G B; row C: R G R G.
    const std::vector<BYTE> raw = {100, 60, 120, 0, 40, 200, 80, 0, 30, 90, 50, 0};
    std::vector<BYTE> out(4 * 3 * 3, 0xEE);
    InterpolateBayer8(4, 3, out.data(), raw.data());
    const Bgr a0{200, (40 + 60) >> 1, 100};
    const Bgr a1{200, (60 + 80) >> 1, 120};
    const Bgr b0{200, (40 + 90) >> 1, 30};
    const Bgr b1{200, (90 + 80) >> 1, 50};
    const Bgr expected[3][4] = {{a0, a1, a1, a1}, {b0, b1, b1, b1}, {b0, b1, b1, b1}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(out, 4, x, y), expected[y][x]) << x << "," << y;
        }
    }
}

// Every flip mode writes the upright conversion's pixels, edge repeat included, where the flip
// puts them, and leaves no pixel unwritten; odd and even sizes leave one or two edge pixels.
TEST(MicroVxBayerTest, FlipModesPlaceTheUprightPixels)
{
    using Fn = void (*)(int, int, BYTE*, const BYTE*);
    const Fn byFlip[6] = {InterpolateBayer8,       InterpolateBayer9,
                          InterpolateBayer10,      InterpolateBayerRotate180,
                          InterpolateBayerRotate4, InterpolateBayerRotate5};
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{8, 6}, Size{7, 5}}) {
        // Even samples only: the rounded mean of the turned form equals the plain one.
        std::vector<BYTE> raw = Ramp(size.w, size.h);
        for (BYTE& b : raw) {
            b = static_cast<BYTE>(b & 0xFE);
        }
        std::vector<BYTE> upright(3 * raw.size(), 0xEE);
        InterpolateBayer8(size.w, size.h, upright.data(), raw.data());
        for (int flip = 1; flip < 6; ++flip) {
            std::vector<BYTE> out(3 * raw.size(), 0xEE);
            byFlip[flip](size.w, size.h, out.data(), raw.data());
            const int outWidth = flip >= 4 ? size.h : size.w;
            for (int y = 0; y < size.h; ++y) {
                for (int x = 0; x < size.w; ++x) {
                    const Spot s = Flipped(flip, x, y, size.w, size.h);
                    EXPECT_EQ(PixelAt(out, outWidth, s.x, s.y), PixelAt(upright, size.w, x, y))
                        << size.w << "x" << size.h << " flip " << flip << " pixel " << x << ","
                        << y;
                }
            }
        }
    }
}

// The clockwise form rounds the first green mean of row A up; the others shift it down.
TEST(MicroVxBayerTest, ClockwiseFormRoundsOneGreenMean)
{
    const std::vector<BYTE> raw = {100, 61, 120, 0, 40, 200, 80, 0, 30, 90, 50, 0};
    std::vector<BYTE> upright(36);
    std::vector<BYTE> turned(36);
    InterpolateBayer8(4, 3, upright.data(), raw.data());
    InterpolateBayerRotate4(4, 3, turned.data(), raw.data());
    EXPECT_EQ(PixelAt(upright, 4, 0, 0)[1], (40 + 61) >> 1);
    EXPECT_EQ(PixelAt(turned, 3, 2, 0)[1], (40 + 61 + 1) >> 1); // input (0, 0) turned clockwise
    EXPECT_EQ(PixelAt(turned, 3, 1, 0), PixelAt(upright, 4, 0, 1));
}

// Output rows 2j and 2j+1 take bytes 4k and 4k+1 of stream rows 4j and 4j+1: every output
// sample keeps the RGGB site it had in the stream.
TEST(MicroVxBayerTest, ReductionKeepsRggb)
{
    constexpr int kW = 16;
    constexpr int kH = 8;
    std::vector<BYTE> frame(kW * kH);
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            frame[static_cast<size_t>(y * kW + x)] = static_cast<BYTE>(16 * y + x);
        }
    }
    ASSERT_TRUE(ReduceBayerStream(frame.data(), kW, kH));
    for (int y = 0; y < kH / 2; ++y) {
        for (int x = 0; x < kW / 2; ++x) {
            const int source = frame[static_cast<size_t>(y * kW / 2 + x)];
            const int sy = source / 16;
            const int sx = source % 16;
            EXPECT_EQ(sy, y / 2 * 4 + y % 2) << x << "," << y;
            EXPECT_EQ(sx, x / 2 * 4 + x % 2) << x << "," << y;
            EXPECT_EQ(sy % 2, y % 2);
            EXPECT_EQ(sx % 2, x % 2);
        }
    }
    EXPECT_FALSE(ReduceBayerStream(frame.data(), 14, 8));
}

// The dispatch at width 2000: the 4000 x 3000 stream is reduced before the raw copy; rows beyond
// the reduced frame's 1500 are refused.
TEST(MicroVxBayerTest, WideStreamIsReducedBeforeConverting)
{
    std::vector<BYTE> stream(static_cast<size_t>(kWideStreamWidth) * kWideStreamHeight);
    for (size_t y = 0; y < kWideStreamHeight; ++y) {
        for (size_t x = 0; x < kWideStreamWidth; ++x) {
            stream[y * kWideStreamWidth + x] = static_cast<BYTE>(1 + (y % 2) * 2 + x % 2);
        }
    }
    std::vector<BYTE> out(kWideOutputWidth * 1500);
    const YuvTables tables;
    int width = kWideOutputWidth;
    int height = 1600;
    EXPECT_FALSE(ConvertRawToRgb(tables, DefaultGreyConversions(), width, height, out.data(),
                                 stream.data(), 0, kFormatRaw8));
    height = 1500;
    ASSERT_TRUE(ConvertRawToRgb(tables, DefaultGreyConversions(), width, height, out.data(),
                                stream.data(), 0, kFormatRaw8));
    for (size_t y = 0; y < 1500; y += 499) {
        for (size_t x = 0; x < kWideOutputWidth; x += 333) {
            EXPECT_EQ(out[y * kWideOutputWidth + x], 1 + (y % 2) * 2 + x % 2) << x << "," << y;
        }
    }
}

TEST(MicroVxDispatchTest, FormatsAndFlips)
{
    const YuvTables tables;
    constexpr int kW = 6;
    constexpr int kH = 4;
    std::vector<BYTE> frame = Ramp(2 * kW, kH);
    std::vector<BYTE> out(3 * kW * kH);
    struct Case {
        int format, flip;
        bool converts;
        bool swaps;
    };
    for (const Case c : {Case{kFormatBayerRgb, 4, true, true}, Case{kFormatYuv, 5, true, true},
                         Case{kFormatRaw8, 4, true, true}, Case{kFormatGrey, 4, true, false},
                         Case{kFormatGrey, 1, true, false}, Case{3, 0, false, false},
                         Case{5, 0, false, false}, Case{kFormatYuv, 6, false, false}}) {
        int width = kW;
        int height = kH;
        EXPECT_EQ(ConvertRawToRgb(tables, DefaultGreyConversions(), width, height, out.data(),
                                  frame.data(), c.flip, c.format),
                  c.converts)
            << c.format << " " << c.flip;
        EXPECT_EQ(width, c.swaps ? kH : kW) << c.format << " " << c.flip;
    }
}

// The 8-bit copies place every sample as the flip mode says.
TEST(MicroVxDispatchTest, RawCopiesFollowTheFlip)
{
    constexpr int kW = 5;
    constexpr int kH = 3;
    const std::vector<BYTE> raw = Ramp(kW, kH);
    for (int flip = 0; flip < 6; ++flip) {
        std::vector<BYTE> out(raw.size(), 0);
        ASSERT_TRUE(CopyRaw8(raw.data(), kW, kH, out.data(), flip));
        const int outWidth = flip >= 4 ? kH : kW;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Spot s = Flipped(flip, x, y, kW, kH);
                EXPECT_EQ(out[static_cast<size_t>(s.y * outWidth + s.x)], raw[y * kW + x])
                    << "flip " << flip;
            }
        }
    }
}

// Format 1 at width 2000 hides the status words: the last two rows repeat the one before them.
TEST(MicroVxDispatchTest, WideYuvHidesItsLastRows)
{
    constexpr int kH = 4;
    std::vector<BYTE> yuv(2 * kWideOutputWidth * kH);
    for (size_t i = 0; i < yuv.size(); ++i) {
        yuv[i] = static_cast<BYTE>(i / (2 * kWideOutputWidth) * 40 + 30);
    }
    std::vector<BYTE> out(3 * kWideOutputWidth * kH);
    const YuvTables tables;
    int width = kWideOutputWidth;
    int height = kH;
    ASSERT_TRUE(ConvertRawToRgb(tables, DefaultGreyConversions(), width, height, out.data(),
                                yuv.data(), 0, kFormatYuv));
    const size_t row = 3 * kWideOutputWidth;
    EXPECT_NE(std::memcmp(out.data(), out.data() + row, row), 0);
    EXPECT_EQ(std::memcmp(out.data() + row, out.data() + 2 * row, row), 0);
    EXPECT_EQ(std::memcmp(out.data() + row, out.data() + 3 * row, row), 0);
}

TEST(MicroVxHalvingTest, KeepsEvenSamplesOfEvenRowsWithTheirGroupsChromaAndRefusesOddWidths)
{
    constexpr int kW = 8;
    constexpr int kH = 4;
    std::vector<BYTE> frame(2 * kW * kH);
    for (size_t i = 0; i < frame.size(); ++i) {
        frame[i] = static_cast<BYTE>(i);
    }
    const std::vector<BYTE> before = frame;
    EXPECT_EQ(HalveFrame16(3, kH, frame.data()), -1);
    EXPECT_EQ(frame, before);
    ASSERT_EQ(HalveFrame16(kW, kH, frame.data()), 0);
    // Row 0 keeps samples 0, 2, 4, 6 (bytes 0-1, 4-5, 8-9, 12-13), row 2 likewise (bytes 32-45).
    // The second sample of each kept pair carries the U byte of its pair's first group (bytes 2,
    // 10, 34 and 42) in place of the next group's V, so each group keeps its own V and U.
    const std::vector<BYTE> kept = {0, 1, 2, 5, 8, 9, 10, 13, 32, 33, 34, 37, 40, 41, 42, 45};
    EXPECT_EQ(std::vector<BYTE>(frame.begin(), frame.begin() + 16), kept);
}

// A frame of numbered little-endian words, with room for the delivery's extra bytes.
std::vector<BYTE> NumberedWords(size_t words)
{
    std::vector<BYTE> bytes(4 * words);
    for (size_t i = 0; i < words; ++i) {
        const uint32_t v = 0x1000u + static_cast<uint32_t>(i);
        std::memcpy(bytes.data() + 4 * i, &v, 4);
    }
    return bytes;
}

uint32_t WordAt(const std::vector<BYTE>& bytes, size_t word)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + 4 * word, 4);
    return v;
}

// Where the words lie and what hides them, by model, sample width and format: the last words
// read, then overwritten from one row (or two) earlier; the 4-word model's 16- and 8-bit frames
// move one word toward their start first.
TEST(MicroVxStatusTest, ReadsAndHidesTheWords)
{
    struct Case {
        const char* name;
        int words, bits, format, width, height;
        size_t frameWords, rowWords;
        bool shifts;
        size_t hidden;
    };
    const Case cases[] = {
        {"3 words, 16 bits", 3, 16, kFormatYuv, 8, 4, 16, 4, false, 3},
        {"3 words, 32 bits", 3, 32, kFormatYuv, 4, 3, 12, 4, false, 3},
        {"3 words, 32 bits, two rows", 3, 32, kFormatYuv, 4, 2, 8, 4, false, 3},
        {"3 words, 8 bits", 3, 8, kFormatGrey, 16, 4, 16, 4, false, 3},
        {"3 words, wide 8-bit stream", 3, 8, kFormatBayerRgb, 2000, 2, 4000, 1000, false, 3},
        {"4 words, 32 bits", 4, 32, kFormatYuv, 4, 3, 12, 4, false, 3},
        {"4 words, 16 bits", 4, 16, kFormatYuv, 8, 4, 16, 4, true, 4},
        {"4 words, 8 bits", 4, 8, kFormatGrey, 16, 4, 16, 8, true, 4},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> frame = NumberedWords(c.frameWords);
        const size_t n = c.frameWords;
        const FrameStatus s = ReadFrameStatus(
            {frame.data(), frame.size(), c.bits, c.format, c.width, c.height}, c.words);
        ASSERT_TRUE(s.present) << c.name;
        EXPECT_EQ(s.exposure, 0x1000u + n - 1) << c.name;
        EXPECT_EQ(s.whiteBalance, 0x1000u + n - 2) << c.name;
        EXPECT_EQ(s.status, 0x1000u + n - 3) << c.name;
        EXPECT_EQ(s.globalGain, c.words == 4 ? 0x1000u + n - 4 : 0u) << c.name;
        const size_t moved = c.shifts ? 1 : 0;
        EXPECT_EQ(WordAt(frame, 0), 0x1000u + moved) << c.name;
        for (size_t w = n - c.hidden; w < n; ++w) {
            EXPECT_EQ(WordAt(frame, w), 0x1000u + w - c.rowWords + moved) << c.name << " " << w;
        }
        EXPECT_EQ(WordAt(frame, n - c.hidden - 1), 0x1000u + n - c.hidden - 1 + moved) << c.name;
    }
}

TEST(MicroVxStatusTest, WhiteBalanceWordFields)
{
    FrameStatus s;
    s.whiteBalance = 0x80000000u | (300u << 16) | 45u;
    EXPECT_TRUE(s.BalanceRunning());
    EXPECT_EQ(s.Red(), 300);
    EXPECT_EQ(s.Blue(), 45);
    s.whiteBalance &= ~kBalanceRunningBit;
    EXPECT_FALSE(s.BalanceRunning());
    EXPECT_EQ(s.Red(), 300);
}

// A frame cut before its status words, or too small to hold the rows they are hidden from, is
// ignored and left as it arrived; so are unknown sample widths and word counts.
TEST(MicroVxStatusTest, ShortFramesAreIgnored)
{
    struct Case {
        const char* name;
        int words, bits, width, height;
        size_t length;
    };
    const Case cases[] = {
        {"cut by one byte", 3, 16, 8, 4, 63},    {"cut by one byte, 4 words", 4, 16, 8, 4, 63},
        {"empty delivery", 3, 16, 8, 4, 0},      {"one row of 16 bits", 4, 16, 8, 1, 64},
        {"one row of 32 bits", 4, 32, 4, 1, 64}, {"too narrow for a row word", 3, 8, 3, 40, 64},
        {"sample width", 3, 12, 8, 4, 64},       {"word count", 5, 16, 8, 4, 64},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> frame = NumberedWords(16);
        const std::vector<BYTE> before = frame;
        const FrameStatus s = ReadFrameStatus(
            {frame.data(), c.length, c.bits, kFormatYuv, c.width, c.height}, c.words);
        EXPECT_FALSE(s.present) << c.name;
        EXPECT_EQ(s.exposure, 0u) << c.name;
        EXPECT_EQ(frame, before) << c.name;
    }
}

} // namespace
} // namespace pixlynx::models::mvx
