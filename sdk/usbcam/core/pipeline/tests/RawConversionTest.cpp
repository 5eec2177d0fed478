// The base raw-to-RGB conversion: the border fill per colour mode and flip mode against origins
// worked out by hand, the mono path against a plain reference, the dispatch's edge cases and the
// two exports that convert a caller's own frame.
#include "pipeline/RawConversion.h"
#include "pipeline/BayerInterpolation.h"
#include "pipeline/BorderFill.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using Frame = std::vector<BYTE>;

// Both sides fit in a byte, which Coded needs to store a coordinate in one channel.
constexpr int kW = 8;
constexpr int kH = 8;

// Pixel (x, row) holds x, row and a tag, so that after a fill it names the pixel it came from.
Frame Coded()
{
    Frame f(static_cast<size_t>(kW) * kH * 3);
    for (int row = 0; row < kH; ++row) {
        for (int x = 0; x < kW; ++x) {
            BYTE* p = &f[(static_cast<size_t>(row) * kW + x) * 3];
            p[0] = static_cast<BYTE>(x);
            p[1] = static_cast<BYTE>(row);
            p[2] = 0xA5;
        }
    }
    return f;
}

// Pixel x of row must end up with the content that pixel fromX of fromRow had before the fill.
// Because Coded stores the coordinates in the pixel itself, a value copied on in several steps
// still names its first source.
struct Origin {
    int x;
    int row;
    int fromX;
    int fromRow;
};

// The name becomes the end of the test's name, so it must be unique in the suite and made of
// letters, digits and underscores.
struct FillCase {
    const char* name;
    pp::BorderFillKind kind;
    int flip;
    std::vector<Origin> probes;
};

// Needs no state of its own: the parameter carries the case, and each test builds its picture
// afresh.
class BorderFillTest : public ::testing::TestWithParam<FillCase> {};

// Worked out on an 8 x 8 picture from the fill table: the row copies in order, then the pixel
// copies of every row.
TEST_P(BorderFillTest, EveryProbeComesFromItsHandComputedOrigin)
{
    const FillCase& c = GetParam();
    // A fresh picture per case, since FillBorders works in place and a second fill would start
    // from pixels already copied.
    Frame picture = Coded();
    pp::FillBorders(c.kind, picture.data(), kW, kH, c.flip);
    for (const Origin& o : c.probes) {
        const BYTE* p = &picture[(static_cast<size_t>(o.row) * kW + o.x) * 3];
        EXPECT_EQ(p[0], o.fromX) << "pixel " << o.x << " of row " << o.row;
        EXPECT_EQ(p[1], o.fromRow) << "pixel " << o.x << " of row " << o.row;
    }
}

using K = pp::BorderFillKind;

// Each probe reads x, row, fromX, fromRow. In Colour1 the probe {1, 7, 3, 5} wants pixel 1 of row
// 7 to hold the bytes 3 and 5. A column need not behave alike in all rows: in the same case pixel
// 0 keeps column 0 in row 0, but comes from column 2 in rows 1 and 4. Interior probes such as {3,
// 3, 3, 3} check that the fill leaves the middle alone.
INSTANTIATE_TEST_SUITE_P(
    ModesAndFlips, BorderFillTest,
    ::testing::Values(
        FillCase{"Colour0",
                 K::Colour,
                 0,
                 {{0, 0, 2, 2},
                  {7, 7, 4, 5},
                  {3, 1, 3, 2},
                  {5, 6, 4, 5},
                  {3, 3, 3, 3},
                  {1, 4, 2, 4},
                  {6, 7, 4, 5}}},
        FillCase{"Colour4", K::Colour, 4, {{0, 0, 2, 2}, {7, 7, 4, 5}, {3, 3, 3, 3}}},
        FillCase{"Colour2", K::Colour, 2, {{1, 1, 2, 2}, {6, 6, 4, 5}}},
        FillCase{"ColourUnknownFlip", K::Colour, 9, {{0, 0, 2, 2}, {7, 7, 4, 5}}},
        FillCase{
            "Colour1",
            K::Colour,
            1,
            {{0, 0, 0, 2}, {1, 0, 1, 2}, {0, 1, 2, 2}, {1, 7, 3, 5}, {7, 6, 7, 5}, {0, 4, 2, 4}}},
        FillCase{"Colour3", K::Colour, 3, {{0, 0, 2, 2}, {1, 7, 2, 5}, {7, 7, 7, 5}, {6, 3, 6, 3}}},
        FillCase{"Enhanced0",
                 K::Enhanced,
                 0,
                 {{6, 0, 4, 2},
                  {6, 3, 6, 3},
                  {7, 1, 4, 2},
                  {7, 5, 7, 4},
                  {5, 6, 4, 4},
                  {0, 7, 2, 4},
                  {3, 3, 3, 3}}},
        FillCase{"Enhanced1",
                 K::Enhanced,
                 1,
                 {{0, 0, 0, 3}, {7, 2, 5, 3}, {6, 7, 5, 5}, {4, 4, 4, 4}, {0, 6, 0, 5}}},
        FillCase{"Enhanced2",
                 K::Enhanced,
                 2,
                 {{6, 0, 4, 3},
                  {7, 3, 4, 3},
                  {6, 4, 6, 4},
                  {7, 7, 7, 5},
                  {5, 1, 4, 3},
                  {0, 6, 2, 5},
                  {1, 4, 2, 4}}},
        FillCase{"Enhanced3",
                 K::Enhanced,
                 3,
                 {{0, 0, 0, 2}, {7, 1, 5, 2}, {6, 5, 5, 4}, {3, 3, 3, 3}, {4, 7, 4, 4}}},
        // The turned frames are interpolated as flip 0 and take its fill.
        FillCase{"Enhanced4", K::Enhanced, 4, {{6, 0, 4, 2}, {7, 5, 7, 4}, {3, 3, 3, 3}}},
        FillCase{"Enhanced5", K::Enhanced, 5, {{7, 1, 4, 2}, {5, 6, 4, 4}}},
        FillCase{"Grey0", K::Grey, 0, {{7, 0, 4, 0}, {5, 7, 4, 7}, {0, 0, 0, 0}, {4, 3, 4, 3}}},
        FillCase{"Grey5", K::Grey, 5, {{6, 2, 4, 2}, {0, 0, 0, 0}}},
        FillCase{"Grey1", K::Grey, 1, {{0, 0, 3, 2}, {2, 1, 3, 2}, {1, 5, 3, 5}, {7, 7, 7, 7}}},
        FillCase{"Grey3", K::Grey, 3, {{0, 0, 2, 2}, {1, 6, 2, 6}, {2, 1, 2, 2}, {7, 0, 7, 2}}}),
    [](const ::testing::TestParamInfo<FillCase>& param) { return std::string(param.param.name); });

TEST(BorderFillTest, FramesTooSmallForTheFillAreLeftAlone)
{
    for (const auto& [w, h] : {std::pair{3, 8}, std::pair{8, 4}}) {
        Frame picture(static_cast<size_t>(w) * h * 3, 9);
        pp::FillBorders(K::Enhanced, picture.data(), w, h, 2);
        EXPECT_EQ(picture, Frame(picture.size(), 9));
    }
}

// Exactly width x height bytes with no spare rows. The seed fixes the content, so a failing frame
// can be made again.
Frame RandomRaw(int width, int height, unsigned seed)
{
    Frame f(static_cast<size_t>(width) * height);
    std::mt19937 random(seed);
    for (auto& b : f) {
        b = static_cast<BYTE>(random());
    }
    return f;
}

// The raw frame in the orientation of the flip mode, written from the mono path's description.
Frame Oriented(const Frame& raw, int w, int h, int flip)
{
    Frame out(raw.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The start values are the flip 0 case, and flips 4 and 5 keep them because no branch
            // below matches. With h = 8, row 0 is then read from row 7.
            int sx = x;
            int sy = h - 1 - y; // rows in reverse order
            // Flip 1 mirrors left to right and keeps the row order: with w = 16, pixel 0 comes
            // from pixel 15.
            if (flip == 1) {
                sx = w - 1 - x;
                sy = y;
            } else if (flip == 2) {
                // Flip 2 leaves the frame as it is, since sx already equals x.
                sy = y;
            } else if (flip == 3) {
                // Flip 3 does both, so the first pixel of the picture is the last one of the raw
                // frame.
                sx = w - 1 - x;
                sy = h - 1 - y;
            }
            out[static_cast<size_t>(y) * w + x] = raw[static_cast<size_t>(sy) * w + sx];
        }
    }
    return out;
}

// 8-bit grey of the 2x2 windows with the mono path's own row and pixel fills.
Frame MonoReference(const Frame& f, int w, int h)
{
    // Works for w >= 3 and h >= 4, because the fills below reach back to pixel w - 3 and row h -
    // 4.
    Frame out(static_cast<size_t>(w) * h, 0);
    // Widens to int so that the sum of four pixels, at most 1020, does not overflow a byte.
    auto at = [&](int x, int y) { return int(f[static_cast<size_t>(y) * w + x]); };
    // A window reaches one row down and one pixel right, so the loops stop before the last row and
    // the last pixel.
    for (int y = 0; y <= h - 2; ++y) {
        for (int x = 0; x <= w - 2; ++x) {
            // The shift rounds down: 10 + 11 + 11 + 11 = 43 gives 10.
            out[static_cast<size_t>(y) * w + x] =
                static_cast<BYTE>((at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1)) >> 2);
        }
        // The last pixel has no window of its own and repeats the one two to its left: at w = 16,
        // pixel 15 takes pixel 13.
        out[static_cast<size_t>(y) * w + w - 1] = out[static_cast<size_t>(y) * w + w - 3];
    }
    // Runs after the pixel fill so that the copied rows bring their finished last pixel along. At
    // h = 8, row 6 takes row 5 and row 7 takes row 4; the windows computed for row 6 are thereby
    // replaced.
    for (int x = 0; x < w; ++x) {
        out[static_cast<size_t>(h - 2) * w + x] = out[static_cast<size_t>(h - 3) * w + x];
        out[static_cast<size_t>(h - 1) * w + x] = out[static_cast<size_t>(h - 4) * w + x];
    }
    return out;
}

// Device type 3 and the mono flag are both needed for the mono path; the remaining settings keep
// their defaults. Tests that want another path start from here and change single fields.
pp::ConversionSettings MonoCamera(int colorMode, int flip)
{
    pp::ConversionSettings s;
    s.deviceType = 3;
    s.mono = 1;
    s.colorMode = colorMode;
    s.flipMode = flip;
    return s;
}

TEST(MonoPathTest, EightBitGreyOfTheTurnedFrameInEveryFlipMode)
{
    constexpr int w = 16;
    constexpr int h = 8;
    pp::BayerSettings bayer;
    // Flips 4 and 5 are expected to behave as flip 0, which is what Oriented returns for them.
    for (int flip = 0; flip <= 5; ++flip) {
        const Frame original = RandomRaw(w, h, 40 + flip);
        // The conversion writes into the raw buffer, so it gets a copy and the original stays
        // available for the reference.
        Frame raw = original;
        Frame rgb(static_cast<size_t>(w) * h * 3, 0);
        ASSERT_EQ(pp::RawToRgbBase(MonoCamera(3, flip), bayer, w, h, rgb.data(), raw.data()), 0);
        const Frame turned = Oriented(original, w, h, flip);
        EXPECT_EQ(raw, turned) << "the turned copy goes back over the raw frame, flip " << flip;
        // Colour mode 3 gives one byte per pixel, so just the first 128 of the 384 bytes hold the
        // picture.
        EXPECT_EQ(Frame(rgb.begin(), rgb.begin() + w * h), MonoReference(turned, w, h))
            << "flip " << flip;
    }
}

TEST(MonoPathTest, TwentyFourBitGreyTakesTheGreyBorderFill)
{
    constexpr int w = 16;
    constexpr int h = 8;
    pp::BayerSettings bayer;
    const Frame original = RandomRaw(w, h, 7);
    Frame raw = original;
    Frame rgb(static_cast<size_t>(w) * h * 3, 0);
    ASSERT_EQ(pp::RawToRgbBase(MonoCamera(2, 0), bayer, w, h, rgb.data(), raw.data()), 0);
    // The reference already contains the mono path's own fills; the grey border fill comes on top
    // of them.
    const Frame grey = MonoReference(Oriented(original, w, h, 0), w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Flip 0's grey fill: pixels w-3, w-2 and w-1 copy pixel w-4.
            const int from = x >= w - 3 ? w - 4 : x;
            // With w = 16, pixels 13, 14 and 15 all expect pixel 12. The reference's own copy into
            // pixel 15 is therefore not looked at here.
            const BYTE expected = grey[static_cast<size_t>(y) * w + from];
            const BYTE* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            ASSERT_EQ(p[0], expected) << x << "," << y;
            ASSERT_EQ(p[1], expected);
            ASSERT_EQ(p[2], expected);
        }
    }
}

TEST(MonoPathTest, OnlyMonochromeCamerasOfDeviceType3TakeIt)
{
    constexpr int w = 16;
    constexpr int h = 8;
    pp::BayerSettings bayer;
    // Each pair breaks one of the two conditions: type 3 without the mono flag, then the mono flag
    // on another type.
    for (auto [type, mono] : {std::pair{3, 0}, std::pair{5, 1}}) {
        pp::ConversionSettings s = MonoCamera(3, 0);
        s.deviceType = type;
        s.mono = mono;
        const Frame original = RandomRaw(w, h, 3);
        Frame raw = original;
        Frame rgb(static_cast<size_t>(w) * h * 3, 0);
        ASSERT_EQ(pp::RawToRgbBase(s, bayer, w, h, rgb.data(), raw.data()), 0);
        // Both buffers start at 0 and are compared in full, so bytes beyond the picture that the
        // interpolation leaves alone must stay 0 as well. Neither a border fill nor a chroma step
        // is in the reference.
        Frame expected(rgb.size(), 0);
        pp::InterpolateBayer0(w, h, expected.data(), original.data());
        EXPECT_EQ(rgb, expected) << "device type " << type << " mono " << mono;
        // The mono path would have written the turned frame back here; an unchanged raw frame
        // shows that it did not run.
        EXPECT_EQ(raw, original);
    }
}

// A uniform raw frame gives the same value in every channel of every pixel through every
// interpolation set and border fill.
TEST(RawToRgbBaseTest, UniformFrameStaysUniformInEveryModeAndFlip)
{
    constexpr int w = 32;
    constexpr int h = 12;
    pp::BayerSettings bayer;
    // Mode 4 is left out because it copies the raw frame instead of interpolating;
    // RawModeCopiesAndModesAboveFiveConvertNothing covers it.
    for (int mode : {0, 1, 2, 3, 5}) {
        for (int flip = 0; flip <= 5; ++flip) {
            pp::ConversionSettings s;
            s.colorMode = mode;
            s.flipMode = flip;
            s.awbRunning = 1; // the enhanced mode then neither tone-maps nor boosts
            Frame raw(static_cast<size_t>(w) * h, 90);
            Frame rgb(static_cast<size_t>(w) * h * 3, 0);
            ASSERT_EQ(pp::RawToRgbBase(s, bayer, w, h, rgb.data(), raw.data()), 0);
            // Mode 3 fills one byte per pixel and the other modes three: 384 or 1152 bytes at 32 x
            // 12.
            const size_t bytes = static_cast<size_t>(w) * h * (mode == 3 ? 1 : 3);
            EXPECT_EQ(Frame(rgb.begin(), rgb.begin() + bytes), Frame(bytes, 90))
                << "mode " << mode << " flip " << flip;
        }
    }
}

TEST(RawToRgbBaseTest, HeightTwoOrFourTakesTheFastDemosaicWhateverTheMode)
{
    constexpr int w = 16;
    pp::BayerSettings bayer;
    for (int h : {2, 4}) {
        const Frame original = RandomRaw(w, h, 11 + h);
        // The reference and the result start from the same 0x11, so bytes the demosaic does not
        // write match too and the whole buffer can be compared.
        Frame expected(static_cast<size_t>(w) * h * 3, 0x11);
        pp::FastDemosaic(w, h, expected.data(), original.data());
        for (int mode : {0, 1, 2, 3, 4, 5, 7}) {
            // These settings ask for the mono path, a mirrored frame and the Bayer filter at once.
            // At a normal height they would change the raw frame, so the unchanged copy checked
            // below shows that the height is decided on first.
            pp::ConversionSettings s = MonoCamera(mode, 1);
            s.bayerFilter = 1;
            Frame raw = original;
            Frame rgb(expected.size(), 0x11);
            ASSERT_EQ(pp::RawToRgbBase(s, bayer, w, h, rgb.data(), raw.data()), 0);
            EXPECT_EQ(rgb, expected) << "height " << h << " mode " << mode;
            EXPECT_EQ(raw, original) << "nothing else runs";
        }
    }
}

TEST(RawToRgbBaseTest, RawModeCopiesAndModesAboveFiveConvertNothing)
{
    constexpr int w = 16;
    constexpr int h = 8;
    pp::BayerSettings bayer;
    const Frame original = RandomRaw(w, h, 5);
    pp::ConversionSettings s;
    s.bayerFilter = 1; // not run in mode 4
    s.colorMode = 4;
    Frame raw = original;
    Frame rgb(static_cast<size_t>(w) * h * 3, 0);
    ASSERT_EQ(pp::RawToRgbBase(s, bayer, w, h, rgb.data(), raw.data()), 0);
    // One byte per pixel goes to the front of the output, in the raw frame's own order with no
    // turn.
    EXPECT_EQ(Frame(rgb.begin(), rgb.begin() + w * h), original);
    EXPECT_EQ(raw, original);

    s.colorMode = 6;
    // The marker value would reveal a write. The call still returns 0: an unknown mode is not
    // reported as an error.
    Frame untouched(rgb.size(), 0x77);
    ASSERT_EQ(pp::RawToRgbBase(s, bayer, w, h, untouched.data(), raw.data()), 0);
    EXPECT_EQ(untouched, Frame(rgb.size(), 0x77));
    EXPECT_EQ(raw, original);
}

TEST(RawToRgbBaseTest, EnhancedModeToneMapsTheRawFrameOnlyWithoutWhiteBalance)
{
    constexpr int w = 16;
    constexpr int h = 8;
    pp::BayerSettings bayer;
    const Frame original = RandomRaw(w, h, 9);
    pp::ConversionSettings s;
    s.colorMode = 1;
    Frame rgb(static_cast<size_t>(w) * h * 3, 0);

    s.awbRunning = 1;
    Frame raw = original;
    ASSERT_EQ(pp::RawToRgbBase(s, bayer, w, h, rgb.data(), raw.data()), 0);
    EXPECT_EQ(raw, original);
    // The reference for the enhanced mode: its interpolation into a zeroed picture, followed by
    // the Enhanced fill for flip 0 and nothing after it.
    Frame plain(rgb.size(), 0);
    pp::InterpolateBayer8(w, h, plain.data(), original.data());
    pp::FillBorders(K::Enhanced, plain.data(), w, h, 0);
    EXPECT_EQ(rgb, plain) << "no chroma boost while the white balance measures";

    s.awbRunning = 0;
    // Starts again from the original, so that the comparison below shows the effect of this one
    // call.
    raw = original;
    ASSERT_EQ(pp::RawToRgbBase(s, bayer, w, h, rgb.data(), raw.data()), 0);
    EXPECT_NE(raw, original) << "the tone map goes back over the raw frame";
}

TEST(RawToRgbBaseTest, NullBuffersAndEmptyFramesAreRefused)
{
    pp::BayerSettings bayer;
    pp::ConversionSettings s;
    // Exactly one 8 x 8 frame and its three-channel picture, so the null checks are made with
    // sizes that would otherwise be valid.
    Frame raw(64, 1);
    Frame rgb(192, 2);
    EXPECT_EQ(pp::RawToRgbBase(s, bayer, 8, 8, nullptr, raw.data()), -1);
    EXPECT_EQ(pp::RawToRgbBase(s, bayer, 8, 8, rgb.data(), nullptr), -1);
    // A zero width and a negative height give the same -1 as a null buffer, and the picture must
    // keep its 2s through all four calls.
    EXPECT_EQ(pp::RawToRgbBase(s, bayer, 0, 8, rgb.data(), raw.data()), -1);
    EXPECT_EQ(pp::RawToRgbBase(s, bayer, 8, -2, rgb.data(), raw.data()), -1);
    EXPECT_EQ(rgb, Frame(192, 2));
}

TEST(RawFrameToRgbTest, NullBuffersConvertNothing)
{
    pp::BayerSettings bayer;
    pp::ConversionSettings s;
    // Switched on so that a call which filtered before checking its buffers would show up as a
    // changed raw frame.
    s.bayerFilter = 1;
    const Frame original = RandomRaw(16, 8, 2);
    Frame raw = original;
    Frame rgb(16 * 8 * 3, 0);
    // The argument order differs from RawToRgbBase: here the height comes before the width and the
    // raw buffer before the picture.
    EXPECT_EQ(pp::RawFrameToRgb(s, bayer, 8, 8, 16, raw.data(), nullptr), -1);
    EXPECT_EQ(raw, original) << "the Bayer filter did not run";
    EXPECT_EQ(pp::RawFrameToRgb(s, bayer, 8, 8, 16, nullptr, rgb.data()), -1);
    EXPECT_EQ(rgb, Frame(rgb.size(), 0));
}

TEST(RawFrameToRgbTest, ColourInterpolationWithTheModeZeroFillAndSaturation)
{
    constexpr int w = 16;
    constexpr int h = 8;
    pp::BayerSettings bayer;
    for (int flip = 0; flip <= 3; ++flip) {
        pp::ConversionSettings s;
        s.colorMode = 3; // ignored: the export always interpolates colour
        s.flipMode = flip;
        // In a uniform frame interpolation, border copies and saturation all leave the value
        // alone, so one expected picture serves for the four flips.
        Frame raw(static_cast<size_t>(w) * h, 77);
        Frame rgb(raw.size() * 3, 0);
        ASSERT_EQ(pp::RawFrameToRgb(s, bayer, 8, h, w, raw.data(), rgb.data()), 0);
        EXPECT_EQ(rgb, Frame(rgb.size(), 77)) << "flip " << flip;
    }
    // A red cell pattern (R 200, G 100, B 0) at saturation 8 gives blue 0, green 100, red 200.
    Frame raw(static_cast<size_t>(w) * h);
    // Even rows hold 200 and 100 in turn, odd rows 100 and 0. Any 2x2 window thus contains one
    // 200, one 0 and two 100s, which is why the whole picture has a single colour, borders
    // included.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            raw[static_cast<size_t>(y) * w + x] = (y % 2 == 0 && x % 2 == 0)   ? 200
                                                  : (y % 2 == 1 && x % 2 == 1) ? 0
                                                                               : 100;
        }
    }
    Frame rgb(raw.size() * 3, 0);
    ASSERT_EQ(pp::RawFrameToRgb(pp::ConversionSettings{}, bayer, 8, h, w, raw.data(), rgb.data()),
              0);
    // Channels are stored blue, green, red, three bytes a pixel.
    for (size_t i = 0; i < rgb.size(); i += 3) {
        ASSERT_EQ(rgb[i], 0);
        ASSERT_EQ(rgb[i + 1], 100);
        ASSERT_EQ(rgb[i + 2], 200);
    }
}

// The contrast step is (gain x value >> 5) + 128 - 4 x gain, with the gain twice the contrast. The
// value 128 maps to itself at any gain, and a gain of 32 changes nothing: 123 + 128 - 128 = 123.
TEST(GetNewCalibrationRawFrameTest, ScalesThenAppliesTwiceTheContrast)
{
    constexpr int w = 16;
    constexpr int h = 2;
    const Frame source(static_cast<size_t>(w) * h, 255);
    Frame destination(source.size(), 0);
    // Level 0: 255 x 31 / 64 = 123; contrast 16 (gain 32) is neutral.
    ASSERT_EQ(pp::GetNewCalibrationRawFrame(0, w, h, source.data(), 0, 16, destination.data()), 0);
    EXPECT_EQ(destination, Frame(source.size(), 123));
    // Level 32 keeps 100; contrast 8 (gain 16): (16 x 100 >> 5) + 128 - 64 = 114.
    const Frame hundred(source.size(), 100);
    ASSERT_EQ(pp::GetNewCalibrationRawFrame(0, w, h, hundred.data(), 32, 8, destination.data()), 0);
    EXPECT_EQ(destination, Frame(source.size(), 114));
    // Contrast 200: the gain 400 truncated to a byte is 144: (144 x 100 >> 5) + 128 - 576 = 2.
    ASSERT_EQ(pp::GetNewCalibrationRawFrame(0, w, h, hundred.data(), 32, 200, destination.data()),
              0);
    EXPECT_EQ(destination, Frame(source.size(), 2));

    // Either buffer missing gives -1, and a destination that was passed must be left as it was.
    Frame untouched(source.size(), 5);
    EXPECT_EQ(pp::GetNewCalibrationRawFrame(0, w, h, nullptr, 32, 16, untouched.data()), -1);
    EXPECT_EQ(pp::GetNewCalibrationRawFrame(0, w, h, source.data(), 32, 16, nullptr), -1);
    EXPECT_EQ(untouched, Frame(source.size(), 5));
}

TEST(BitCountTest, FollowsTheColourMode)
{
    // Indexed by colour mode 0 to 5; the 8-bit entries are modes 3 and 4.
    const int expected[] = {24, 24, 24, 8, 8, 24};
    for (int mode = 0; mode <= 5; ++mode) {
        // The fallback 99 appears nowhere in the table, so returning it for a known mode would
        // fail.
        EXPECT_EQ(pp::BitCountOfColorMode(mode, 99), expected[mode]);
    }
    // Outside 0 to 5 the second argument comes back unchanged.
    EXPECT_EQ(pp::BitCountOfColorMode(6, 8), 8);
    EXPECT_EQ(pp::BitCountOfColorMode(-1, 24), 24);
}

} // namespace
