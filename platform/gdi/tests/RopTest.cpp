// Raster operations: every ROP2 mode per bit, and the XOR and NOT drawings that a second
// pass must erase.
#include "GdiCanvas.h"

#include <functional>

namespace {

using gditest::Canvas;
using gditest::kBlack;
using gditest::ScopedPen;

// The function gives the expected colour from pen and destination. It may set bits above the 24
// colour bits, which the test masks off.
struct Rop2Case {
    int mode;
    std::function<uint32_t(uint32_t, uint32_t)> expect; // (pen, destination)
};

class Rop2 : public testing::TestWithParam<Rop2Case> {};

TEST_P(Rop2, CombinesPenAndDestinationPerBit)
{
    const Rop2Case& c = GetParam();
    // The red bytes 0x5A and 0x33 already hold the four pairings of a pen bit and a destination
    // bit, in their upper four bits. Two modes with different truth tables therefore cannot give
    // the same colour.
    const COLORREF dest = RGB(0x5A, 0xC3, 0x0F), penColor = RGB(0x33, 0x0F, 0xF0);
    Canvas canvas(8, 4, dest);
    ScopedPen pen(canvas.Dc(), PS_SOLID, 1, penColor);
    // SetROP2 returns the mode it replaces, so this also checks the default of a new DC.
    EXPECT_EQ(SetROP2(canvas.Dc(), c.mode), R2_COPYPEN);
    MoveToEx(canvas.Dc(), 0, 1, nullptr);
    LineTo(canvas.Dc(), 8, 1);
    // The mask drops the top byte, which ~ fills with ones in the inverting modes.
    EXPECT_EQ(canvas.At(3, 1), c.expect(penColor, dest) & 0xFFFFFFu);
    EXPECT_EQ(canvas.At(3, 2), dest);
}

// Two input bits have four pairings, so there are 2^4 = 16 possible modes, and each is listed. For
// the red byte, XOR gives 0x5A ^ 0x33 = 0x69 and R2_NOTCOPYPEN gives ~0x33 = 0xCC.
INSTANTIATE_TEST_SUITE_P(
    Gdi, Rop2,
    testing::Values(Rop2Case{R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
                    Rop2Case{R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(d | p); }},
                    Rop2Case{R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return d & ~p; }},
                    Rop2Case{R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }},
                    Rop2Case{R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }},
                    Rop2Case{R2_NOT, [](uint32_t, uint32_t d) { return ~d; }},
                    Rop2Case{R2_XORPEN, [](uint32_t p, uint32_t d) { return d ^ p; }},
                    Rop2Case{R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(d & p); }},
                    Rop2Case{R2_MASKPEN, [](uint32_t p, uint32_t d) { return d & p; }},
                    Rop2Case{R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(d ^ p); }},
                    Rop2Case{R2_NOP, [](uint32_t, uint32_t d) { return d; }},
                    Rop2Case{R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return d | ~p; }},
                    Rop2Case{R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
                    Rop2Case{R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }},
                    Rop2Case{R2_MERGEPEN, [](uint32_t p, uint32_t d) { return d | p; }},
                    Rop2Case{R2_WHITE, [](uint32_t, uint32_t) { return 0xFFFFFFu; }}));

// One drawing with its mode and pen. The mode must undo itself when applied twice with the same
// pen, otherwise the second pass cannot restore the picture.
struct RubberBand {
    const char* name;
    int rop2;
    int penStyle;
    int penWidth;
    std::function<void(HDC)> draw;
};

class SecondPassErases : public testing::TestWithParam<RubberBand> {};

TEST_P(SecondPassErases, PictureIsUnchangedAfterTwoDrawings)
{
    const RubberBand& c = GetParam();
    Canvas canvas(48, 40);
    // A varied picture as background, so the result is tested against many destination colours.
    canvas.PaintGradient();
    const auto before = canvas.Pixels();
    ScopedPen pen(canvas.Dc(), c.penStyle, c.penWidth, RGB(0x80, 0x40, 0xFF));
    // Without a brush the closed shapes draw their outline only, and the test is about the pen.
    SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
    SetROP2(canvas.Dc(), c.rop2);
    c.draw(canvas.Dc());
    // Without this check a drawing that paints nothing would pass the test.
    EXPECT_NE(canvas.Pixels(), before) << "the first pass draws";
    c.draw(canvas.Dc());
    // Holds because (d ^ p) ^ p is d, ~~d is d, and NOT XOR applied twice also gives d. Both
    // passes must hit the same pixels the same number of times, so dashes have to start at the
    // same place each time.
    EXPECT_EQ(canvas.Pixels(), before);
}

void Line(HDC dc)
{
    // Sets the start point on each call, as LineTo leaves the current position at the far end and
    // a second pass would otherwise start there.
    MoveToEx(dc, 3, 35, nullptr);
    LineTo(dc, 44, 4);
}

// The arc passes the same point as start and end, which draws the full outline. The polygon lists
// four points and closes itself from the last to the first.
INSTANTIATE_TEST_SUITE_P(
    Gdi, SecondPassErases,
    testing::Values(RubberBand{"XorLine", R2_XORPEN, PS_SOLID, 1, Line},
                    RubberBand{"XorWideLine", R2_XORPEN, PS_SOLID, 4, Line},
                    RubberBand{"NotDashedSplitLine", R2_NOT, PS_DASH, 1, Line},
                    RubberBand{"NotWideDashedLine", R2_NOT, PS_DASH, 3, Line},
                    RubberBand{"NotXorRectangle", R2_NOTXORPEN, PS_SOLID, 1,
                               [](HDC dc) { Rectangle(dc, 5, 5, 30, 25); }},
                    RubberBand{"XorEllipse", R2_XORPEN, PS_DOT, 1,
                               [](HDC dc) { Ellipse(dc, 4, 6, 40, 33); }},
                    RubberBand{"XorCircleArc", R2_XORPEN, PS_SOLID, 2,
                               [](HDC dc) { Arc(dc, 4, 4, 36, 36, 0, 0, 0, 0); }},
                    RubberBand{"NotPolygon", R2_NOT, PS_SOLID, 1,
                               [](HDC dc) {
                                   const POINT p[] = {{2, 2}, {40, 8}, {20, 20}, {30, 38}};
                                   Polygon(dc, p, 4);
                               }}),
    [](const testing::TestParamInfo<RubberBand>& p) { return std::string(p.param.name); });

TEST(Rop2, NotInvertsAndPatBltDstInvertTwiceRestores)
{
    Canvas canvas(16, 8);
    canvas.PaintGradient();
    const auto before = canvas.Pixels();
    // XOR with a black pen would change nothing, so the inverted row shows that R2_NOT does not
    // use the pen colour.
    ScopedPen pen(canvas.Dc(), PS_SOLID, 1, kBlack);
    SetROP2(canvas.Dc(), R2_NOT);
    MoveToEx(canvas.Dc(), 0, 3, nullptr);
    // The end point x 16 is off the canvas, so leaving it out still covers the row from 0 to 15.
    LineTo(canvas.Dc(), 16, 3);
    for (int x = 0; x < 16; ++x)
        EXPECT_EQ(canvas.At(x, 3), before[3 * 16 + x] ^ 0xFFFFFFu);
    SetROP2(canvas.Dc(), R2_COPYPEN);
    LineTo(canvas.Dc(), 0, 3);
    // Repaints the gradient over the inverted row, so the saved pixels are again the right
    // reference for the PatBlt checks.
    canvas.PaintGradient();
    // Inverts a strip one pixel wide and 8 high, the full height of the canvas. Column 5 must keep
    // its colours.
    ASSERT_TRUE(PatBlt(canvas.Dc(), 4, 0, 1, 8, DSTINVERT));
    EXPECT_EQ(canvas.At(4, 5), before[5 * 16 + 4] ^ 0xFFFFFFu);
    EXPECT_EQ(canvas.At(5, 5), before[5 * 16 + 5]);
    PatBlt(canvas.Dc(), 4, 0, 1, 8, DSTINVERT);
    EXPECT_EQ(canvas.Pixels(), before);
    // BLACKNESS writes black whatever was there, and row 7 shows that the strip reaches the
    // bottom.
    PatBlt(canvas.Dc(), 2, 0, 1, 8, BLACKNESS);
    EXPECT_EQ(canvas.At(2, 7), kBlack);
}

} // namespace
