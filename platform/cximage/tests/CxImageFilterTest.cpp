// Pixel filters: closed-form results on uniform, impulse and edge pictures.
#include "TestPictures.h"

namespace {

using cxtest::BusySample;
using cxtest::MakePicture;
using cxtest::MakeUniform;
using cxtest::TopDownPixel;

// The weights add up to 8 + 8 * 1 = 16, which is why the calls pass 16 as the divisor; other
// weights need another divisor and new expected values.
const long kBlur[9] = {1, 1, 1, 1, 8, 1, 1, 1, 1};

TEST(CxImageFilterTest, BlurKeepsUniformPicturesAndSpreadsAnImpulse)
{
    for (int bpp : {8, 24}) {
        CxImage flat = MakeUniform(7, 5, bpp, 93);
        const CxImage before(flat);
        ASSERT_TRUE(flat.Filter(kBlur, 3, 16, 0));
        // Each sum is 93 * 16 = 1488, and 1488 / 16 is 93 again. Border pixels get there too
        // because edge pixels stand in for missing neighbours; counting those as 0 would darken
        // the rim.
        EXPECT_EQ(cxtest::MaxDifference(flat, before), 0) << "weights sum to the divisor";

        CxImage dot = MakeUniform(5, 5, bpp, 0);
        TopDownPixel(dot, 2, 2)[0] = 160;
        ASSERT_TRUE(dot.Filter(kBlur, 3, 16, 0));
        // 160 * 8 / 16 = 80 at the centre and 160 * 1 / 16 = 10 one step away; (0, 0) is two steps
        // away, out of reach of a 3 x 3 kernel.
        EXPECT_EQ(TopDownPixel(dot, 2, 2)[0], 80);
        EXPECT_EQ(TopDownPixel(dot, 1, 1)[0], 10);
        EXPECT_EQ(TopDownPixel(dot, 0, 0)[0], 0);
    }
}

TEST(CxImageFilterTest, KernelRowsRunFromTheTopAndEdgesRepeat)
{
    // Only the upper neighbour counts: each pixel takes the value above it.
    const long up[9] = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    const CxImage src = MakePicture(4, 3, 24, BusySample);
    CxImage img(src);
    ASSERT_TRUE(img.Filter(up, 3, 1, 0));
    for (long x = 0; x < 4; ++x) {
        // The bottom row must take row 1 of the source. A kernel read from the bottom up would
        // take the row below, which at the edge is row 2 itself.
        EXPECT_EQ(TopDownPixel(img, x, 2)[1], TopDownPixel(src, x, 1)[1]);
        EXPECT_EQ(TopDownPixel(img, x, 0)[1], TopDownPixel(src, x, 0)[1]) << "top row repeats";
    }
    // Results round to the nearest level, halves up, with the offset counted before rounding.
    const long one[1] = {1};
    struct Rounding {
        BYTE value;
        long divisor, offset;
        BYTE expected;
    };
    // 7 / 2 = 3.5 gives 4. Negative divisors tell halves up from halves away from zero: 7 / -2 +
    // 10 = 6.5 must give 7, while rounding -3.5 to -4 first would give 6. Without the offset the
    // result is negative and clamps to 0.
    const Rounding roundings[] = {{7, 2, 0, 4},  {5, 4, 0, 1},  {6, 4, 0, 2},  {7, -2, 10, 7},
                                  {7, -2, 0, 0}, {3, 2, -1, 1}, {9, 16, 0, 1}, {7, 16, 0, 0}};
    for (const Rounding& r : roundings) {
        CxImage tiny = MakeUniform(1, 1, 8, r.value);
        ASSERT_TRUE(tiny.Filter(one, 1, r.divisor, r.offset));
        EXPECT_EQ(tiny.GetBits(0)[0], r.expected)
            << int(r.value) << " / " << r.divisor << " + " << r.offset;
    }
    // Weights too large for 32-bit sums take the 64-bit path, a divisor that is not a power of
    // two the division: both give what the shift gives.
    const long heavy[1] = {1L << 28};
    const long three[1] = {3};
    // A sample of 16 already makes 16 * 2^28 = 2^32, so a sum cut to 32 bits would come out as 0.
    CxImage heavyResult(src);
    ASSERT_TRUE(heavyResult.Filter(heavy, 1, 1L << 28, 0));
    EXPECT_EQ(cxtest::MaxDifference(heavyResult, src), 0);
    CxImage threeResult(src);
    ASSERT_TRUE(threeResult.Filter(three, 1, 3, 0));
    EXPECT_EQ(cxtest::MaxDifference(threeResult, src), 0);
    const long halve[1] = {1};
    CxImage bright = MakeUniform(2, 2, 24, 200);
    ASSERT_TRUE(bright.Filter(halve, 1, 2, 200));
    EXPECT_EQ(bright.GetBits(0)[0], 255) << "200 / 2 + 200 clamps to 255";
    CxImage dark = MakeUniform(2, 2, 24, 200);
    // 200 / 2 - 150 = -50 must clamp to 0; put into a byte unclamped it would wrap to 206.
    ASSERT_TRUE(dark.Filter(halve, 1, 2, -150));
    EXPECT_EQ(dark.GetBits(0)[0], 0);

    EXPECT_FALSE(img.Filter(up, 2, 1, 0)) << "even kernel size";
    EXPECT_FALSE(img.Filter(nullptr, 3, 1, 0));
    CxImage empty;
    EXPECT_FALSE(empty.Filter(kBlur, 3, 16, 0));
}

TEST(CxImageFilterTest, SmallKernelsMatchTheSameKernelWithAZeroRing)
{
    // A 3 x 3 kernel set in a 5 x 5 one ringed with zeros gives the same sums on the general
    // path: negative weights, offsets, clamping at both ends and weights near the 16-bit limit.
    struct Case {
        long kernel[9];
        long divisor, offset;
    };
    // Nine weights of 14 add up to 126, and 255 * 126 = 32130 stays just below the signed 16-bit
    // maximum of 32767.
    const Case cases[] = {
        {{1, 1, 1, 1, 8, 1, 1, 1, 1}, 16, 0},           {{-1, -1, -1, -1, 9, -1, -1, -1, -1}, 1, 0},
        {{-1, 0, 1, -2, 0, 2, -1, 0, 1}, 2, 128},       {{0, -3, 0, 5, 1, -7, 2, 0, 0}, 4, -20},
        {{14, 14, 14, 14, 14, 14, 14, 14, 14}, 128, 3}, {{-100, 0, 0, 0, 27, 0, 0, 0, 0}, 1, 255}};
    for (int bpp : {8, 24}) {
        const CxImage src = MakePicture(9, 6, bpp, BusySample);
        for (const Case& c : cases) {
            // Weights move one row down and one column right: i = 0 goes to index 6, the centre i
            // = 4 to 12 and i = 8 to 18. The remaining 16 entries stay 0.
            long wide[25] = {};
            for (int i = 0; i < 9; ++i)
                wide[(i / 3 + 1) * 5 + i % 3 + 1] = c.kernel[i];
            CxImage small(src), general(src);
            ASSERT_TRUE(small.Filter(c.kernel, 3, c.divisor, c.offset));
            ASSERT_TRUE(general.Filter(wide, 5, c.divisor, c.offset));
            EXPECT_EQ(cxtest::MaxDifference(small, general), 0)
                << bpp << "-bit, centre " << c.kernel[4] << " / " << c.divisor;
        }
    }
}

TEST(CxImageFilterTest, ToneFiltersFollowTheirFormulas)
{
    for (int bpp : {8, 24}) {
        const CxImage src = MakePicture(9, 4, bpp, BusySample);
        CxImage img(src);
        ASSERT_TRUE(img.Negative());
        EXPECT_EQ(TopDownPixel(img, 3, 2)[0], 255 - TopDownPixel(src, 3, 2)[0]);
        // 255 - (255 - v) = v, so the second call restores the source, and the Light check after
        // it relies on img being equal to src again.
        ASSERT_TRUE(img.Negative());
        EXPECT_EQ(cxtest::MaxDifference(img, src), 0);

        ASSERT_TRUE(img.Light(0, 0));
        EXPECT_EQ(cxtest::MaxDifference(img, src), 0);

        // The steps build on each other, so their order matters: 100 + 30 = 130, 128 + 2 * (130 -
        // 128) = 132, 132 + 255 = 387 clamped to 255, then a distance from 128 scaled to 0.
        CxImage mid = MakeUniform(2, 2, bpp, 100);
        ASSERT_TRUE(mid.Light(30, 0));
        EXPECT_EQ(mid.GetBits(0)[0], 130);
        ASSERT_TRUE(mid.Light(0, 100)); // doubles the distance from 128
        EXPECT_EQ(mid.GetBits(0)[0], 132);
        ASSERT_TRUE(mid.Light(255, 0));
        EXPECT_EQ(mid.GetBits(0)[0], 255);
        ASSERT_TRUE(mid.Light(0, -100));
        EXPECT_EQ(mid.GetBits(0)[0], 128) << "no contrast left";
    }
}

TEST(CxImageFilterTest, ShiftRgbMovesEachChannelAndKeepsGreyWhenEqual)
{
    CxImage img = MakeUniform(3, 2, 24, 100);
    // The arguments are red, green and blue: 100 + 10 = 110, 100 - 20 = 80, and 100 + 300 = 400
    // clamps to 255.
    ASSERT_TRUE(img.ShiftRGB(10, -20, 300));
    const RGBQUAD c = img.GetPixelColor(2, 1);
    EXPECT_EQ(c.rgbRed, 110);
    EXPECT_EQ(c.rgbGreen, 80);
    EXPECT_EQ(c.rgbBlue, 255);

    const CxImage busy = MakePicture(5, 3, 24, BusySample);
    CxImage unshifted(busy);
    ASSERT_TRUE(unshifted.ShiftRGB(0, 0, 0));
    EXPECT_EQ(cxtest::MaxDifference(unshifted, busy), 0);

    CxImage grey = MakeUniform(3, 2, 8, 50);
    ASSERT_TRUE(grey.ShiftRGB(5, 5, 5));
    EXPECT_EQ(grey.GetBpp(), 8);
    EXPECT_EQ(grey.GetBits(0)[0], 55);
    // Unequal shifts cannot be held in 8-bit grey, so the picture becomes 24-bit. The 55 from the
    // step before carries over: blue is 55 + 100 = 155, red stays 55.
    ASSERT_TRUE(grey.ShiftRGB(0, 0, 100));
    ASSERT_EQ(grey.GetBpp(), 24) << "a colour shift needs colour";
    EXPECT_EQ(grey.GetPixelColor(0, 0).rgbBlue, 155);
    EXPECT_EQ(grey.GetPixelColor(0, 0).rgbRed, 55);
}

TEST(CxImageFilterTest, ColorizeTurnsHueAndScalesSaturationOfTheSource)
{
    CxImage red(2, 2, 24);
    for (long y = 0; y < 2; ++y)
        for (long x = 0; x < 2; ++x)
            red.SetPixelColor(x, y, RGB(255, 0, 0));
    CxImage img;
    // A full turn of the hue is 256 steps, so 128 is half a turn.
    ASSERT_TRUE(img.Colorize(red, 128, 0, 0));
    RGBQUAD c = img.GetPixelColor(1, 1);
    EXPECT_EQ(c.rgbRed, 0);
    EXPECT_EQ(c.rgbGreen, 255) << "half a turn from red is cyan";
    EXPECT_EQ(c.rgbBlue, 255);

    ASSERT_TRUE(img.Colorize(red, 0, -255, 0));
    c = img.GetPixelColor(0, 0);
    EXPECT_TRUE(c.rgbRed == c.rgbGreen && c.rgbGreen == c.rgbBlue) << "no saturation is grey";

    const CxImage busy = MakePicture(6, 5, 24, BusySample);
    CxImage same(busy);
    // Source and target are one object here; a target reset before the source is read would lose
    // the pixels.
    ASSERT_TRUE(same.Colorize(same, 0, 0, 0));
    EXPECT_EQ(cxtest::MaxDifference(same, busy), 0) << "no change, also from itself";

    const CxImage grey = MakePicture(4, 4, 8, BusySample);
    ASSERT_TRUE(img.Colorize(grey, 64, 200, 0));
    EXPECT_EQ(cxtest::MaxDifference(img, grey), 0) << "grey has no hue to turn";
    EXPECT_FALSE(img.Colorize(CxImage(), 10, 10, 0));
}

TEST(CxImageFilterTest, UnsharpMaskSteepensEdgesOnlyAboveTheThreshold)
{
    // Left half 100, right half 150.
    CxImage edge(16, 3, 8);
    for (long x = 0; x < 16; ++x)
        for (long y = 0; y < 3; ++y)
            TopDownPixel(edge, x, y)[0] = x < 8 ? 100 : 150;
    const CxImage before(edge);
    // Samples are pushed away from their blurred surroundings: column 7 has 150s to its right, so
    // its blur lies above 100 and the result falls below 100. Column 8 is the reverse.
    ASSERT_TRUE(edge.UnsharpMask(5.0f, 0.5f, 0));
    EXPECT_LT(TopDownPixel(edge, 7, 1)[0], 100) << "dark side darker at the edge";
    EXPECT_GT(TopDownPixel(edge, 8, 1)[0], 150) << "bright side brighter at the edge";

    CxImage calm(before);
    // The edge is a step of 50, well under the threshold of 255.
    ASSERT_TRUE(calm.UnsharpMask(5.0f, 0.5f, 255));
    EXPECT_EQ(cxtest::MaxDifference(calm, before), 0);

    CxImage flat = MakeUniform(9, 9, 24, 77);
    ASSERT_TRUE(flat.UnsharpMask(5.0f, 0.5f, 0));
    EXPECT_EQ(cxtest::MaxDifference(flat, MakeUniform(9, 9, 24, 77)), 0);
    EXPECT_FALSE(flat.UnsharpMask(0.0f, 0.5f, 0));
}

TEST(CxImageFilterTest, EmbossGivesMidGreyWhereFlatAndReliefAlongTheDiagonal)
{
    for (int bpp : {8, 24}) {
        CxImage flat = MakeUniform(5, 4, bpp, 200);
        ASSERT_TRUE(flat.fudiao());
        EXPECT_EQ(flat.GetBits(0)[0], 128);
        EXPECT_EQ(flat.GetBits(3)[bpp / 8 * 4 - 1], 128);

        // Brighter towards the bottom right: a constant rise along the diagonal.
        CxImage ramp(6, 6, bpp);
        for (long y = 0; y < 6; ++y)
            for (long x = 0; x < 6; ++x)
                for (int c = 0; c < bpp / 8; ++c)
                    TopDownPixel(ramp, x, y)[c] = static_cast<BYTE>(10 * (x + y));
        ASSERT_TRUE(ramp.fudiao());
        const BYTE* p = TopDownPixel(ramp, 2, 3);
        // The neighbours along the diagonal hold 10 * (3 + 4) = 70 and 10 * (1 + 2) = 30; their
        // difference of 40 is added to mid grey, giving 168.
        EXPECT_EQ(p[0], 128 + 40);
        if (bpp == 24) {
            EXPECT_EQ(p[1], p[0]) << "the relief is grey";
            EXPECT_EQ(p[2], p[0]);
        }
    }
    CxImage empty;
    EXPECT_FALSE(empty.fudiao());
}

} // namespace
