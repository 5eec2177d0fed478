// Block transfers: clipping to both bitmaps, stretching by mode, mirroring, colour keys and
// raster operations with a source.
#include "GdiCanvas.h"

namespace {

using gditest::Canvas;

// Blits from one in-memory Canvas into another and reads the destination back pixel by pixel.
// Where position matters, the source is painted with codes made from its coordinates, so the
// expected colour of a destination pixel can be computed by mapping it back to the source.
// Destinations there start in this grey. No code can equal it, because codes have blue 77 and grey
// has 128, so a grey pixel was not written.
constexpr COLORREF kGrey = RGB(128, 128, 128);

// A colour that names its position, so a test can tell which source pixel arrived.
COLORREF Code(int x, int y)
{
    // Code(2, 3) is RGB(25, 35, 77). Each coordinate fits its byte up to 25, where the channel
    // reaches 255.
    return RGB(x * 10 + 5, y * 10 + 5, 77);
}

void PaintCodes(Canvas& canvas)
{
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x)
            SetPixel(canvas.Dc(), x, y, Code(x, y));
    }
}

struct ClipCase {
    const char* name;
    // Same order as the BitBlt arguments: destination origin, size, source origin.
    int dx, dy, w, h, sx, sy;
};

class BitBltClipping : public testing::TestWithParam<ClipCase> {};

TEST_P(BitBltClipping, CopiesOnlyWhereBothBitmapsHavePixels)
{
    const ClipCase& c = GetParam();
    // The bounds check on the source below repeats this 10 by 8 size as literals, so change them
    // together.
    Canvas src(10, 8), dst(12, 9, kGrey);
    PaintCodes(src);
    // Success is required for BothOutsideEverywhere too: a blit with no source pixel to copy is
    // not an error.
    ASSERT_TRUE(BitBlt(dst.Dc(), c.dx, c.dy, c.w, c.h, src.Dc(), c.sx, c.sy, SRCCOPY));
    for (int y = 0; y < dst.Height(); ++y) {
        for (int x = 0; x < dst.Width(); ++x) {
            // Maps the destination pixel back to its source pixel. With NegativeSourceOrigin,
            // destination (2, 2) maps to (-3, -2) and must stay grey, while (5, 4) maps to (0, 0),
            // the first pixel that arrives.
            const int sx = x - c.dx + c.sx, sy = y - c.dy + c.sy;
            const bool inBlit = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
            const bool inSource = sx >= 0 && sx < 10 && sy >= 0 && sy < 8;
            EXPECT_EQ(dst.At(x, y), inBlit && inSource ? Code(sx, sy) : kGrey) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Gdi, BitBltClipping,
                         testing::Values(ClipCase{"Inside", 1, 1, 5, 4, 2, 3},
                                         ClipCase{"SourcePartlyOutside", 0, 0, 10, 8, 6, 5},
                                         ClipCase{"NegativeSourceOrigin", 2, 2, 8, 6, -3, -2},
                                         ClipCase{"DestinationPartlyOutside", 8, 6, 10, 8, 0, 0},
                                         ClipCase{"NegativeDestinationOrigin", -4, -3, 10, 8, 0, 0},
                                         ClipCase{"BothOutsideEverywhere", 3, 3, 4, 4, 20, 20}),
                         [](const testing::TestParamInfo<ClipCase>& p) {
                             // The name becomes the test's suffix, so it must be unique and made
                             // of letters and digits.
                             return std::string(p.param.name);
                         });

TEST(StretchBlt, EnlargesByRepeatingAndMirrorsWithNegativeWidths)
{
    // Exactly twice the source in both directions, so each source pixel covers a 2 by 2 block:
    // destination (5, 3) shows Code(2, 1).
    Canvas src(4, 3), dst(8, 6, kGrey);
    PaintCodes(src);
    ASSERT_TRUE(StretchBlt(dst.Dc(), 0, 0, 8, 6, src.Dc(), 0, 0, 4, 3, SRCCOPY));
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(dst.At(x, y), Code(x / 2, y / 2)) << x << "," << y;
    }
    // The rectangle runs from x 8 leftwards: pixels 0 to 7, the source's left column at 7.
    StretchBlt(dst.Dc(), 8, 0, -8, 6, src.Dc(), 0, 0, 4, 3, SRCCOPY);
    // The unmirrored blit left Code(3, 0) at x 7 and Code(0, 0) at x 0, so these checks fail if
    // the second call draws nothing.
    EXPECT_EQ(dst.At(7, 0), Code(0, 0));
    EXPECT_EQ(dst.At(0, 0), Code(3, 0));
}

TEST(StretchBlt, ShrinkingFollowsTheStretchMode)
{
    Canvas src(4, 2), dst(2, 1, kGrey);
    const COLORREF row[4] = {RGB(0xF0, 0x0F, 0x80), RGB(0x3C, 0xFF, 0x00), RGB(10, 20, 30),
                             RGB(30, 40, 50)};
    // Both rows are equal, so merging them vertically changes nothing and the results depend only
    // on pairs of columns.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            SetPixel(src.Dc(), x, y, row[x]);
    }
    // Expected colours for the two destination pixels. HALFTONE averages each pair: red (0xF0 +
    // 0x3C) / 2 is 0x96. COLORONCOLOR keeps the right column of each pair here.
    struct ModeCase {
        int mode;
        COLORREF left;
        COLORREF right;
    } cases[] = {
        {COLORONCOLOR, row[1], row[3]},
        {BLACKONWHITE, row[0] & row[1], row[2] & row[3]},
        {WHITEONBLACK, row[0] | row[1], row[2] | row[3]},
        {HALFTONE, RGB(0x96, 0x87, 0x40), RGB(20, 30, 40)},
    };
    for (const ModeCase& c : cases) {
        // The mode is read from the destination DC and stays set until the next pass replaces it.
        SetStretchBltMode(dst.Dc(), c.mode);
        StretchBlt(dst.Dc(), 0, 0, 2, 1, src.Dc(), 0, 0, 4, 2, SRCCOPY);
        EXPECT_EQ(dst.At(0, 0), c.left) << "mode " << c.mode;
        EXPECT_EQ(dst.At(1, 0), c.right) << "mode " << c.mode;
    }
}

TEST(StretchBlt, SourceBeyondItsBitmapLeavesTheDestination)
{
    Canvas src(4, 4), dst(8, 8, kGrey);
    PaintCodes(src);
    // Twice the size, from a source rectangle that hangs 2 pixels over the right edge.
    StretchBlt(dst.Dc(), 0, 0, 8, 8, src.Dc(), 2, 0, 4, 4, SRCCOPY);
    // Destination x 3 maps to source x 2 + 3 / 2 = 3, the last column. From x 4 on, the source
    // column would be 4, outside the bitmap.
    EXPECT_EQ(dst.At(3, 5), Code(3, 2));
    EXPECT_EQ(dst.At(4, 5), kGrey);
    EXPECT_EQ(dst.At(7, 7), kGrey);
}

TEST(TransparentBlt, LeavesOutTheKeyColourWhileStretching)
{
    Canvas src(3, 3, RGB(255, 255, 255)), dst(6, 6, RGB(0, 0, 255));
    SetPixel(src.Dc(), 1, 1, RGB(255, 0, 0));
    SetPixel(src.Dc(), 2, 0, RGB(254, 254, 254));
    SetStretchBltMode(dst.Dc(), COLORONCOLOR);
    ASSERT_TRUE(TransparentBlt(dst.Dc(), 0, 0, 6, 6, src.Dc(), 0, 0, 3, 3, RGB(255, 255, 255)));
    // The single red pixel at (1, 1) doubles to the block from (2, 2) to (3, 3).
    EXPECT_EQ(dst.PixelsOf(RGB(255, 0, 0)), (gditest::PixelSet{{2, 2}, {3, 2}, {2, 3}, {3, 3}}));
    EXPECT_EQ(dst.At(5, 0), RGB(254, 254, 254)) << "only the exact key is transparent";
    EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dst.PixelsOf(RGB(255, 255, 255)).size(), 0u);
}

TEST(BitBlt, RasterOperationsWithSourceAndPattern)
{
    Canvas src(2, 1), dst(2, 1, RGB(0x0F, 0xF0, 0x55));
    SetPixel(src.Dc(), 0, 0, RGB(0xFF, 0x00, 0xAA));
    SetPixel(src.Dc(), 1, 0, RGB(0x11, 0x22, 0x33));
    BitBlt(dst.Dc(), 0, 0, 2, 1, src.Dc(), 0, 0, SRCINVERT);
    // Exclusive or per channel: 0x0F ^ 0xFF is 0xF0, 0xF0 ^ 0x00 is 0xF0, 0x55 ^ 0xAA is 0xFF.
    // Repeating it restores the old colour, which the AND below then starts from.
    EXPECT_EQ(dst.At(0, 0), RGB(0xF0, 0xF0, 0xFF));
    BitBlt(dst.Dc(), 0, 0, 2, 1, src.Dc(), 0, 0, SRCINVERT);
    EXPECT_EQ(dst.At(0, 0), RGB(0x0F, 0xF0, 0x55));
    BitBlt(dst.Dc(), 0, 0, 2, 1, src.Dc(), 0, 0, SRCAND);
    EXPECT_EQ(dst.At(0, 0), RGB(0x0F, 0x00, 0x00));
    BitBlt(dst.Dc(), 0, 0, 1, 1, src.Dc(), 1, 0, NOTSRCCOPY);
    // The inverse of source pixel 1: 0x11 becomes 0xEE, 0x22 becomes 0xDD, 0x33 becomes 0xCC.
    EXPECT_EQ(dst.At(0, 0), RGB(0xEE, 0xDD, 0xCC));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(dst.Dc(), brush);
    // PATCOPY uses only the selected brush, so no source DC is needed.
    BitBlt(dst.Dc(), 0, 0, 2, 1, nullptr, 0, 0, PATCOPY);
    EXPECT_EQ(dst.At(1, 0), RGB(1, 2, 3));
    // Takes the brush out of the DC before it is deleted.
    SelectObject(dst.Dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap)
{
    Canvas canvas(10, 1);
    PaintCodes(canvas);
    // Columns 2 to 5 are both read and written. A plain left-to-right copy would overwrite column
    // 2 before reading it, and column 4 would get Code(0, 0) instead of Code(2, 0).
    BitBlt(canvas.Dc(), 2, 0, 6, 1, canvas.Dc(), 0, 0, SRCCOPY);
    for (int x = 2; x < 8; ++x)
        EXPECT_EQ(canvas.At(x, 0), Code(x - 2, 0)) << x;
}

} // namespace
