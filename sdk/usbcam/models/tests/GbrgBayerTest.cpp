// The GBRG Bayer bodies: channel gains by site, the interpolation of each window, the placement
// of the four variants and their edges.
#include "models/GbrgBayer.h"

#include "pipeline/PixelPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace pixlynx::models::gbrg {
namespace {

// A frame whose samples all differ, with a GBRG site colour per position.
std::vector<BYTE> Ramp(int width, int height)
{
    std::vector<BYTE> raw(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < raw.size(); ++i) {
        // The step of 13 is odd, so the byte values repeat only after 256 samples. The largest
        // ramp used here is 39 x 6 = 234 samples, so a sample taken from the wrong place shows up
        // as a wrong value.
        raw[i] = static_cast<BYTE>(7 + 13 * i);
    }
    return raw;
}

// Row 0 is G B G B, row 1 R G R G.
char Site(int x, int y)
{
    // Equal parity of x and y means green: (0, 0) and (1, 1) are G, (1, 0) is B and (0, 1) is R.
    return (y % 2 == 0) == (x % 2 == 0) ? 'G' : (y % 2 == 0 ? 'B' : 'R');
}

// The BGR of the window at (x, y), found by looking at each of its four sites.
std::array<BYTE, 3> Window(const std::vector<BYTE>& raw, int width, int x, int y)
{
    // A 2 x 2 window holds one blue, one red and two green sites wherever it starts, so blue and
    // red are assigned while green is summed.
    int blue = 0;
    int red = 0;
    int green = 0;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int sample = raw[static_cast<size_t>(y + dy) * width + x + dx];
            switch (Site(x + dx, y + dy)) {
            case 'B':
                blue = sample;
                break;
            case 'R':
                red = sample;
                break;
            default:
                green += sample;
            }
        }
    }
    // The greens are added as int and halved afterwards, rounding down: 163 and 254 give 417 >> 1
    // = 208.
    return {static_cast<BYTE>(blue), static_cast<BYTE>(green >> 1), static_cast<BYTE>(red)};
}

std::array<BYTE, 3> Pixel(const std::vector<BYTE>& rgb, int width, int row, int x)
{
    // Rows are packed without padding, three bytes a pixel in the order B, G, R. The row counts as
    // stored, so callers turn a raw row into an output row themselves.
    const size_t at = (static_cast<size_t>(row) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

TEST(GbrgBayerTest, GainsFollowTheSiteColour)
{
    // The three tables shift by different amounts, so the result names the table that was used: a
    // sample of 100 becomes 101 for red, 102 for green and 103 for blue.
    pipeline::BayerGainTables gains;
    for (int i = 0; i < 256; ++i) {
        gains.red[i] = static_cast<BYTE>(i + 1);
        gains.green[i] = static_cast<BYTE>(i + 2);
        gains.blue[i] = static_cast<BYTE>(i + 3);
    }
    std::vector<BYTE> raw(5 * 3, 100);
    gbrg::ApplyBayerGains(5, 3, raw.data(), gains);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const char site = Site(x, y);
            const int expected = site == 'R' ? 101 : site == 'G' ? 102 : 103;
            EXPECT_EQ(raw[static_cast<size_t>(y) * 5 + x], expected) << x << "," << y;
        }
    }
}

// Widths of 6 and 37 take the scalar row and the sixteen-pixel blocks with a scalar rest.
class GbrgWidthTest : public ::testing::TestWithParam<int> {};

TEST_P(GbrgWidthTest, UprightVariantTakesEachWindowAndFillsItsEdges)
{
    const int w = GetParam();
    constexpr int h = 5;
    const std::vector<BYTE> raw = Ramp(w, h);
    // The fill makes a pixel that the body skips stand out from the expected window values.
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3, 0xEE);
    InterpolateBayer8(w, h, rgb.data(), raw.data());
    // Hand-checked pixel: window at (0, 2) is G B / R G = raw 2w, 2w+1, 3w, 3w+1.
    const size_t at = 2 * static_cast<size_t>(w);
    // With w = 6 the samples are 163, 176, 241 and 254, which gives blue 176, green (163 + 254) >>
    // 1 = 208 and red 241. Raw row 2 of 5 lands in output row 2.
    EXPECT_EQ(Pixel(rgb, w, h - 1 - 2, 0),
              (std::array<BYTE, 3>{raw[at + 1], static_cast<BYTE>((raw[at] + raw[at + w + 1]) >> 1),
                                   raw[at + w]}));
    // The picture is stored bottom up, so raw row y lands in output row h - 1 - y. Only the inner
    // rows 1 to 3 are compared with a window of their own.
    for (int y = 1; y < h - 1; ++y) {
        for (int x = 0; x < w - 1; ++x) {
            EXPECT_EQ(Pixel(rgb, w, h - 1 - y, x), Window(raw, w, x, y)) << x << "," << y;
        }
        // A window at the last column would need a sample past the row, so the last pixel takes
        // the window one column to the left.
        EXPECT_EQ(Pixel(rgb, w, h - 1 - y, w - 1), Window(raw, w, w - 2, y)) << "row end " << y;
    }
    // The outermost raw rows repeat their neighbours; nothing was left unwritten.
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(Pixel(rgb, w, h - 1, x), Pixel(rgb, w, h - 2, x));
        EXPECT_EQ(Pixel(rgb, w, 0, x), Pixel(rgb, w, 1, x));
    }
}

TEST_P(GbrgWidthTest, VariantsPlaceRowsAndPixels)
{
    const int w = GetParam() + 2;
    constexpr int h = 6;
    const std::vector<BYTE> raw = Ramp(w, h);
    const size_t bytes = static_cast<size_t>(w) * h * 3;
    std::vector<BYTE> upright(bytes);
    // The upright body serves as the reference, so a failure here means wrong placement only while
    // the upright test above passes.
    InterpolateBayer8(w, h, upright.data(), raw.data());
    struct Case {
        void (*variant)(int, int, BYTE*, const BYTE*);
        bool rowsReversed;
        bool mirrored;
    };
    const Case cases[] = {
        {InterpolateBayer9, false, true},
        {InterpolateBayer10, true, false},
        {InterpolateBayer11, true, true},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> rgb(bytes);
        c.variant(w, h, rgb.data(), raw.data());
        for (int row = 0; row < h; ++row) {
            for (int x = 0; x < w; ++x) {
                // With h = 6 and w = 8, a reversed row 1 comes from upright row 4, and a mirrored
                // pixel 0 from upright pixel 7.
                const int fromRow = c.rowsReversed ? h - 1 - row : row;
                const int fromX = c.mirrored ? w - 1 - x : x;
                ASSERT_EQ(Pixel(rgb, w, row, x), Pixel(upright, w, fromRow, fromX))
                    << "reversed " << c.rowsReversed << " mirrored " << c.mirrored << " at " << x
                    << "," << row;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, GbrgWidthTest, ::testing::Values(6, 37));

// The vectorised rows give the scalar rows' bytes in every variant and at every width around a
// block of sixteen.
TEST(GbrgBayerTest, FastAndScalarPathsAgree)
{
    for (auto* variant :
         {InterpolateBayer8, InterpolateBayer9, InterpolateBayer10, InterpolateBayer11}) {
        for (int w : {16, 17, 18, 33, 34, 50}) {
            constexpr int h = 4;
            std::vector<BYTE> raw(size_t(w) * h);
            for (size_t i = 0; i < raw.size(); ++i) {
                raw[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
            }
            // The buffers start with different bytes, so a byte that neither path writes fails the
            // comparison as well.
            std::vector<BYTE> fast(raw.size() * 3, 1);
            std::vector<BYTE> scalar(raw.size() * 3, 2);
            pipeline::SetFastPixelPaths(true);
            variant(w, h, fast.data(), raw.data());
            pipeline::SetFastPixelPaths(false);
            variant(w, h, scalar.data(), raw.data());
            // The switch outlasts the call, so it is put back before the check, and later tests
            // run with the fast paths on.
            pipeline::SetFastPixelPaths(true);
            EXPECT_EQ(fast, scalar) << "width " << w;
        }
    }
}

TEST(GbrgBayerTest, FlatPatchGivesItsColourEverywhere)
{
    constexpr int w = 16;
    constexpr int h = 8;
    std::vector<BYTE> raw(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const char site = Site(x, y);
            raw[static_cast<size_t>(y) * w + x] = site == 'R' ? 200 : site == 'G' ? 120 : 40;
        }
    }
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    // Any window of this patch holds 40, 200 and twice 120, so mirroring, row order and repeated
    // edges cannot change a pixel.
    InterpolateBayer11(w, h, rgb.data(), raw.data());
    for (size_t i = 0; i < rgb.size(); i += 3) {
        ASSERT_EQ(rgb[i], 40) << i;
        ASSERT_EQ(rgb[i + 1], 120) << i;
        ASSERT_EQ(rgb[i + 2], 200) << i;
    }
}

TEST(GbrgBayerTest, FastDemosaicRowTakesEachWindow)
{
    constexpr int w = 6;
    const std::vector<BYTE> raw = Ramp(w, 2);
    std::vector<BYTE> row(3 * w, 0xEE);
    FastDemosaicRow(w, 2, row.data(), raw.data());
    for (int x = 0; x + 1 < w; ++x) {
        std::array<BYTE, 3> expected = Window(raw, w, x, 0);
        // Each green sample is halved before the two are added.
        int g1 = 0;
        // Zero marks a green slot that is still free. That works because the twelve samples here
        // run from 7 to 150 and none is zero.
        int g2 = 0;
        for (int dy = 0; dy < 2; ++dy) {
            for (int dx = 0; dx < 2; ++dx) {
                if (Site(x + dx, dy) == 'G') {
                    (g1 == 0 ? g1 : g2) = raw[static_cast<size_t>(dy) * w + x + dx];
                }
            }
        }
        expected[1] = static_cast<BYTE>((g1 >> 1) + (g2 >> 1));
        EXPECT_EQ(Pixel(row, w, 0, x), expected) << x;
    }
    // The last pixel has no right-hand neighbour. The row function leaves its three bytes as they
    // were, so filling them is up to the caller.
    EXPECT_EQ(Pixel(row, w, 0, w - 1), (std::array<BYTE, 3>{0xEE, 0xEE, 0xEE}));
}

TEST(GbrgBayerTest, TinyFramesAreLeftAlone)
{
    const std::vector<BYTE> raw(8, 50);
    // Both sizes use the eight raw samples. A width of 1 has no 2 x 2 window, and a height of 2
    // has no inner row from which the outer rows could be repeated.
    for (auto [w, h] : {std::pair{1, 8}, std::pair{4, 2}}) {
        std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3, 0xAB);
        InterpolateBayer8(w, h, rgb.data(), raw.data());
        EXPECT_EQ(rgb, std::vector<BYTE>(rgb.size(), 0xAB)) << w << "x" << h;
    }
}

} // namespace
} // namespace pixlynx::models::gbrg
