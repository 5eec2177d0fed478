// Interpolation variants against a plain reference written from the variant table, over mosaics
// of known pictures, and the vectorised rows against the scalar ones on random frames.
#include "pipeline/BayerInterpolation.h"
#include "pipeline/PixelPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace pp = pixlynx::pipeline;

namespace {

using Frame = std::vector<BYTE>;
using Variant = void (*)(int, int, BYTE*, const BYTE*);

constexpr Variant kVariants[12] = {
    pp::InterpolateBayer0, pp::InterpolateBayer1, pp::InterpolateBayer2,  pp::InterpolateBayer3,
    pp::InterpolateBayer4, pp::InterpolateBayer5, pp::InterpolateBayer6,  pp::InterpolateBayer7,
    pp::InterpolateBayer8, pp::InterpolateBayer9, pp::InterpolateBayer10, pp::InterpolateBayer11,
};

// A picture as red, green and blue planes.
struct Picture {
    int width;
    int height;
    std::vector<int> r, g, b;
};

Picture MakePicture(int width, int height, unsigned seed)
{
    Picture p{width, height, {}, {}, {}};
    std::mt19937 random(seed);
    for (int i = 0; i < width * height; ++i) {
        p.r.push_back(static_cast<int>(random() % 256));
        p.g.push_back(static_cast<int>(random() % 256));
        p.b.push_back(static_cast<int>(random() % 256));
    }
    return p;
}

// The sensor sees red at even rows and columns, blue at odd rows and columns, green elsewhere.
Frame Mosaic(const Picture& p)
{
    Frame raw(static_cast<size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const int i = y * p.width + x;
            const bool evenRow = y % 2 == 0;
            const bool evenColumn = x % 2 == 0;
            raw[i] = static_cast<BYTE>(evenRow && evenColumn     ? p.r[i]
                                       : !evenRow && !evenColumn ? p.b[i]
                                                                 : p.g[i]);
        }
    }
    return raw;
}

// --- The reference, written from the variant table --------------------------------------------

struct VariantCase {
    int set; // 0 = A, 1 = B, 2 = C
    int rowBase;
    int rowSign; // memory row = rowBase + rowSign * y, rowBase relative: -1 means h-1, -2 h-2
    bool mirrored;
};

constexpr VariantCase kVariantCases[12] = {
    {0, -1, -1, false}, {0, 0, 1, false},  {0, -1, -1, true}, {0, 0, 1, true},
    {1, -1, -1, false}, {1, 0, 1, false},  {1, -1, -1, true}, {1, 1, 1, true},
    {2, -2, -1, false}, {2, -1, -1, true}, {2, 1, 1, false},  {2, 0, 1, true},
};

int BytesOf(int set)
{
    return set == 0 ? 1 : 3;
}

// The window at (x, y) holds exactly one red and one blue site; find them by parity.
void WindowValue(const Frame& raw, int w, int x, int y, int set, BYTE* out)
{
    int r = 0;
    int b = 0;
    int greens = 0;
    for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
            const int sy = y + dy;
            const int sx = x + dx;
            // Column w is the first sample of the next row, as in memory.
            const int v = raw[static_cast<size_t>(sy) * w + sx];
            if (sy % 2 == 0 && sx % 2 == 0) {
                r = v;
            } else if (sy % 2 == 1 && sx % 2 == 1) {
                b = v;
            } else {
                greens += v;
            }
        }
    }
    if (set == 2) {
        out[0] = static_cast<BYTE>(b);
        out[1] = static_cast<BYTE>(greens / 2);
        out[2] = static_cast<BYTE>(r);
        return;
    }
    const BYTE grey = static_cast<BYTE>((3 * (r + greens) + b) / 10);
    for (int i = 0; i < BytesOf(set); ++i) {
        out[i] = grey;
    }
}

void RefCopyPixel(Frame& out, int w, int bytes, int row, int dst, int src)
{
    for (int i = 0; i < bytes; ++i) {
        out[(static_cast<size_t>(row) * w + dst) * bytes + i] =
            out[(static_cast<size_t>(row) * w + src) * bytes + i];
    }
}

void RefCopyRow(Frame& out, int w, int bytes, int dst, int src)
{
    for (int x = 0; x < w; ++x) {
        for (int i = 0; i < bytes; ++i) {
            out[(static_cast<size_t>(dst) * w + x) * bytes + i] =
                out[(static_cast<size_t>(src) * w + x) * bytes + i];
        }
    }
}

// The own fill of each variant, straight from the table.
void RefFill(int variant, Frame& out, int w, int h, const std::vector<int>& computedRows)
{
    const int bytes = BytesOf(kVariantCases[variant].set);
    for (int row : computedRows) {
        switch (variant) {
        case 0:
        case 1:
            for (int x = w - 3; x < w; ++x) {
                RefCopyPixel(out, w, bytes, row, x, w - 4);
            }
            break;
        case 2:
        case 3:
        case 9:
        case 11:
            for (int x = 0; x < 3; ++x) {
                RefCopyPixel(out, w, bytes, row, x, 3);
            }
            break;
        case 5:
            RefCopyPixel(out, w, bytes, row, w - 1, w - 2);
            break;
        case 6:
            RefCopyPixel(out, w, bytes, row, 0, 1);
            break;
        case 7:
            RefCopyPixel(out, w, bytes, row, 2, 3);
            break;
        case 8:
        case 10:
            RefCopyPixel(out, w, bytes, row, w - 2, w - 6);
            RefCopyPixel(out, w, bytes, row, w - 1, w - 5);
            break;
        default:
            break;
        }
    }
    switch (variant) {
    case 0:
    case 2:
    case 4:
    case 6:
    case 9:
        RefCopyRow(out, w, bytes, 1, 2);
        RefCopyRow(out, w, bytes, 0, 2);
        break;
    case 1:
    case 5:
    case 11:
        RefCopyRow(out, w, bytes, h - 2, h - 3);
        RefCopyRow(out, w, bytes, h - 1, h - 3);
        break;
    case 3:
        RefCopyRow(out, w, bytes, h - 1, h - 3);
        RefCopyRow(out, w, bytes, h - 2, h - 3);
        RefCopyRow(out, w, bytes, 0, 1);
        break;
    case 7:
        RefCopyRow(out, w, bytes, h - 1, h - 2);
        break;
    default:
        break;
    }
}

Frame Reference(int variant, const Frame& raw, int w, int h, const Frame& initial)
{
    const VariantCase& s = kVariantCases[variant];
    const int bytes = BytesOf(s.set);
    Frame out = initial;
    std::vector<int> computedRows;
    for (int k = 0; k <= h / 2 - 2; ++k) {
        for (int y = 2 * k; y <= 2 * k + 1; ++y) {
            const int base = s.rowBase < 0 ? h + s.rowBase : s.rowBase;
            const int row = base + s.rowSign * y;
            computedRows.push_back(row);
            for (int i = 0; i < w / 2; ++i) {
                for (int x = 2 * i; x <= 2 * i + 1; ++x) {
                    const int column = s.mirrored ? w - 1 - x : x;
                    WindowValue(raw, w, x, y, s.set,
                                &out[(static_cast<size_t>(row) * w + column) * bytes]);
                }
            }
        }
    }
    RefFill(variant, out, w, h, computedRows);
    return out;
}

Frame RunVariant(int variant, const Frame& raw, int w, int h, const Frame& initial)
{
    Frame out = initial;
    kVariants[variant](w, h, out.data(), raw.data());
    return out;
}

Frame Filled(int w, int h, int bytes, BYTE value)
{
    return Frame(static_cast<size_t>(w) * h * bytes, value);
}

constexpr pp::PixelPathLevel kLevels[] = {pp::PixelPathLevel::Scalar, pp::PixelPathLevel::Sse2,
                                          pp::PixelPathLevel::Ssse3, pp::PixelPathLevel::Avx2};

class FastPaths : public ::testing::Test {
protected:
    void TearDown() override { pp::SetFastPixelPaths(true); }
};

// --- Tests ------------------------------------------------------------------------------------

using InterpolationVariants = FastPaths;

// Every variant equals the reference on the mosaic of a random picture, in every kernel form.
TEST_F(InterpolationVariants, MatchTheTableOnMosaicsOfKnownPictures)
{
    const int sizes[][2] = {{64, 16}, {40, 10}, {8, 4}, {96, 6}};
    for (pp::PixelPathLevel level : kLevels) {
        pp::SetPixelPathLimit(level);
        for (const auto& size : sizes) {
            const int w = size[0];
            const int h = size[1];
            const Frame raw = Mosaic(MakePicture(w, h, 11u + w));
            for (int v = 0; v < 12; ++v) {
                const Frame initial = Filled(w, h, BytesOf(kVariantCases[v].set), 0xA5);
                EXPECT_EQ(RunVariant(v, raw, w, h, initial), Reference(v, raw, w, h, initial))
                    << "variant " << v << " " << w << "x" << h << " level "
                    << static_cast<int>(level);
            }
        }
    }
}

// Oracle by construction: away from the edges, the colour set returns the picture's own red and
// blue at the window's red and blue sites, for windows of all four phases of the cell.
TEST_F(InterpolationVariants, ColourSetReturnsThePictureAtTheWindowSites)
{
    const int w = 48;
    const int h = 12;
    const Picture picture = MakePicture(w, h, 5);
    const Frame raw = Mosaic(picture);
    for (bool fast : {true, false}) {
        pp::SetFastPixelPaths(fast);
        Frame out = Filled(w, h, 3, 0);
        pp::InterpolateBayer8(w, h, out.data(), raw.data());
        for (int y = 0; y < h - 2; ++y) {
            for (int x = 0; x < w - 6; ++x) {
                const int redX = x + (x & 1);
                const int redY = y + (y & 1);
                const int blueX = x + 1 - (x & 1);
                const int blueY = y + 1 - (y & 1);
                const int greenA = (y & 1) == (x & 1) ? y * w + x + 1 : y * w + x;
                const int greenB = (y & 1) == (x & 1) ? (y + 1) * w + x : (y + 1) * w + x + 1;
                const BYTE* pixel = &out[(static_cast<size_t>(h - 2 - y) * w + x) * 3];
                ASSERT_EQ(pixel[2], picture.r[redY * w + redX]) << x << "," << y;
                ASSERT_EQ(pixel[0], picture.b[blueY * w + blueX]) << x << "," << y;
                ASSERT_EQ(pixel[1], (picture.g[greenA] + picture.g[greenB]) >> 1) << x << "," << y;
            }
        }
    }
}

struct UniformCase {
    BYTE r, g, b;
    BYTE colourBlue, colourGreen, colourRed;
    BYTE grey;
};

// Uniform mosaics give the documented values in every set and variant.
TEST_F(InterpolationVariants, UniformMosaicsGiveTheDocumentedValues)
{
    const UniformCase cases[] = {
        {77, 77, 77, 77, 77, 77, 77},    // grey v stays v: (3 x 3v + v) / 10 = v
        {200, 100, 0, 0, 100, 200, 120}, // the colour pixel (0, 100, 200) and grey 120
        {255, 255, 255, 255, 255, 255, 255},
    };
    const int w = 32;
    const int h = 8;
    for (const UniformCase& c : cases) {
        Picture p{w, h, std::vector<int>(w * h, c.r), std::vector<int>(w * h, c.g),
                  std::vector<int>(w * h, c.b)};
        const Frame raw = Mosaic(p);
        for (int v = 0; v < 12; ++v) {
            const int bytes = BytesOf(kVariantCases[v].set);
            const Frame out = RunVariant(v, raw, w, h, Filled(w, h, bytes, 0));
            // Rows 0 and h-1 and the pixels left to the border fill are skipped.
            for (int row = 1; row < h - 1; ++row) {
                for (int x = 3; x < w - 3; ++x) {
                    const BYTE* pixel = &out[(static_cast<size_t>(row) * w + x) * bytes];
                    if (kVariantCases[v].set == 2) {
                        ASSERT_EQ(pixel[0], c.colourBlue) << "variant " << v;
                        ASSERT_EQ(pixel[1], c.colourGreen) << "variant " << v;
                        ASSERT_EQ(pixel[2], c.colourRed) << "variant " << v;
                    } else {
                        for (int i = 0; i < bytes; ++i) {
                            ASSERT_EQ(pixel[i], c.grey) << "variant " << v;
                        }
                    }
                }
            }
        }
    }
}

// The vectorised rows equal the scalar ones on random frames, including widths that leave a
// scalar tail, odd widths and heights, and the pixels at the edges.
TEST_F(InterpolationVariants, FastEqualsScalarOnRandomFrames)
{
    const int sizes[][2] = {{2592, 8}, {16, 4},  {17, 6},  {24, 5},   {33, 9},
                            {48, 7},   {63, 12}, {130, 6}, {200, 10}, {8, 5}};
    std::mt19937 random(3);
    for (const auto& size : sizes) {
        const int w = size[0];
        const int h = size[1];
        Frame raw(static_cast<size_t>(w) * h);
        for (auto& s : raw) {
            s = static_cast<BYTE>(random());
        }
        for (int v = 0; v < 12; ++v) {
            const Frame initial = Filled(w, h, BytesOf(kVariantCases[v].set), 0x3C);
            pp::SetPixelPathLimit(pp::PixelPathLevel::Scalar);
            const Frame scalar = RunVariant(v, raw, w, h, initial);
            for (pp::PixelPathLevel level : {pp::PixelPathLevel::Ssse3, pp::PixelPathLevel::Avx2}) {
                pp::SetPixelPathLimit(level);
                ASSERT_EQ(RunVariant(v, raw, w, h, initial), scalar)
                    << "variant " << v << " " << w << "x" << h << " level "
                    << static_cast<int>(level);
            }
        }
    }
}

// In flip mode 3 the own fill of sets A and C leaves pixels 0, 1 and 2 equal to pixel 3 in every
// row; set B copies pixel 3 into pixel 2 and leaves 0 and 1 to the border fill.
TEST_F(InterpolationVariants, FlipModeThreeFillsTheLeftEdge)
{
    const int w = 40;
    const int h = 8;
    const Frame raw = Mosaic(MakePicture(w, h, 9));
    for (int v : {3, 7, 11}) {
        const int bytes = BytesOf(kVariantCases[v].set);
        const Frame out = RunVariant(v, raw, w, h, Filled(w, h, bytes, 0));
        const int firstCopied = v == 7 ? 2 : 0;
        for (int row = v == 7 ? 1 : 0; row < h; ++row) {
            const BYTE* line = &out[static_cast<size_t>(row) * w * bytes];
            for (int x = firstCopied; x < 3; ++x) {
                ASSERT_EQ(std::memcmp(line + x * bytes, line + 3 * bytes, bytes), 0)
                    << "variant " << v << " row " << row << " pixel " << x;
            }
        }
    }
}

TEST(FastDemosaic, TwoRowFrameWritesBothRowsFromTheSingleRowPair)
{
    const int w = 8;
    const BYTE raw[2 * 8] = {200, 101, 200, 101, 200, 101, 200, 101,
                             99,  10,  99,  10,  99,  10,  99,  10};
    Frame out = Filled(w, 2, 3, 0xEE);
    pp::FastDemosaic(w, 2, out.data(), raw);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < w - 1; ++x) {
            const BYTE* pixel = &out[(static_cast<size_t>(row) * w + x) * 3];
            EXPECT_EQ(pixel[0], 10);
            EXPECT_EQ(pixel[1], (101 >> 1) + (99 >> 1)); // 50 + 49: each green halved first
            EXPECT_EQ(pixel[2], 200);
        }
        EXPECT_EQ(out[(static_cast<size_t>(row) * w + w - 1) * 3], 0xEE) << "pixel w-1 untouched";
    }
}

TEST(FastDemosaic, FourRowFramePutsTheTopPairInTheHighestMemoryRows)
{
    const int w = 8;
    Frame raw(static_cast<size_t>(w) * 4, 0);
    std::memset(raw.data(), 90, w);             // top pair: red 90, green 0
    std::memset(raw.data() + 2 * w, 30, 2 * w); // bottom pair: all 30
    Frame out = Filled(w, 4, 3, 0);
    pp::FastDemosaic(w, 4, out.data(), raw.data());
    EXPECT_EQ(out[(2 * w) * 3 + 2], 90); // memory row h-2 from raw rows 0 and 1
    EXPECT_EQ(out[(3 * w) * 3 + 2], 90);
    EXPECT_EQ(out[2], 30); // memory row 0 from raw rows 2 and 3
    EXPECT_EQ(out[w * 3 + 2], 30);
}

} // namespace
