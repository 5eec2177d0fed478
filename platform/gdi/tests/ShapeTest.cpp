// Rectangles, ellipses, arcs and rectangle fills: exclusive right and bottom edges, the null
// pen rule, outlines against interiors, and the frame helpers.
#include "GdiCanvas.h"

#include <cmath>

namespace {

using gditest::Canvas;
using gditest::kBlack;
using gditest::kWhite;
using gditest::PixelSet;
using gditest::ScopedPen;

// Draws GDI shapes on a small white canvas and compares the pixels of one colour with sets worked
// out by hand or taken from another GDI call. Box builds such a set and Minus cuts the interior
// out of it, so an outline and its fill can be checked apart, with missing and stray pixels both
// failing. The tests share the fixture's canvas and red brush. Those that draw several times
// usually fill the canvas white in between, because leftover pixels would be counted in the next
// set.
constexpr COLORREF kRed = RGB(255, 0, 0);

// Half-open like a RECT: Box(3, 4, 8, 7) holds columns 3 to 7 and rows 4 to 6, 15 pixels. A box
// whose right or bottom does not exceed its left or top is empty.
PixelSet Box(int left, int top, int right, int bottom)
{
    PixelSet s;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            s.emplace(x, y);
    }
    return s;
}

// Takes the first set by value and erases from that copy, so the caller's set stays whole. Pixels
// of b that are not in a are ignored.
PixelSet Minus(PixelSet a, const PixelSet& b)
{
    for (auto p : b)
        a.erase(p);
    return a;
}

// googletest builds a new fixture for each test, so objects, modes and the arc direction left
// selected in one test do not reach the next.
class Shapes : public testing::Test {
protected:
    Canvas canvas{24, 24};
    HBRUSH red = CreateSolidBrush(kRed);
    ~Shapes() override { DeleteObject(red); }
};

TEST_F(Shapes, RectangleOutlineAndInteriorExcludeRightAndBottom)
{
    HGDIOBJ old = SelectObject(canvas.Dc(), red);
    ASSERT_TRUE(Rectangle(canvas.Dc(), 2, 3, 9, 8));
    SelectObject(canvas.Dc(), old);
    // The 7 by 5 box less its 5 by 3 interior leaves a one-pixel ring of 20 pixels, ending at
    // column 8 and row 7.
    const PixelSet frame = Minus(Box(2, 3, 9, 8), Box(3, 4, 8, 7));
    EXPECT_EQ(canvas.PixelsOf(kBlack), frame);
    EXPECT_EQ(canvas.PixelsOf(kRed), Box(3, 4, 8, 7));
}

TEST_F(Shapes, NullPenFillsOnePixelLessRightAndBottom)
{
    SelectObject(canvas.Dc(), red);
    SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
    Rectangle(canvas.Dc(), 2, 3, 9, 8);
    // Without a pen the fill does not grow into the place of the right and bottom outline: columns
    // 2 to 7 and rows 3 to 6 are red, 24 pixels.
    EXPECT_EQ(canvas.PixelsOf(kRed), Box(2, 3, 8, 7));
    canvas.Fill(kWhite);
    Ellipse(canvas.Dc(), 2, 2, 12, 12);
    int left, top, right, bottom;
    // Bounds are inclusive. A box ending at 12 has its last outlined column at 11, and the null
    // pen takes one more, hence 10.
    gditest::Bounds(canvas.PixelsOf(kRed), &left, &top, &right, &bottom);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(right, 10);
    EXPECT_EQ(bottom, 10);
}

TEST_F(Shapes, FillRectFrameRectAndSystemColourBrushes)
{
    const RECT r{2, 3, 9, 8};
    EXPECT_EQ(FillRect(canvas.Dc(), &r, red), 1);
    EXPECT_EQ(canvas.PixelsOf(kRed), Box(2, 3, 9, 8));
    const RECT inner{4, 4, 7, 7};
    // A system colour passed as a brush is its index plus one, which keeps index 0 distinct from a
    // null handle.
    EXPECT_EQ(FillRect(canvas.Dc(), &inner, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)), 1);
    // Only one inner pixel is looked up, because the window colour may also be the canvas's own
    // background and then match pixels outside the rectangle.
    EXPECT_EQ(canvas.PixelsOf(GetSysColor(COLOR_WINDOW)).count({5, 5}), 1u);
    canvas.Fill(kWhite);
    EXPECT_EQ(FrameRect(canvas.Dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(canvas.PixelsOf(kBlack), Minus(Box(2, 3, 9, 8), Box(3, 4, 8, 7)));
}

TEST_F(Shapes, WideRectangleOutlineIsCentredAndInsideFrameStaysInside)
{
    {
        ScopedPen pen(canvas.Dc(), PS_SOLID, 3, kBlack);
        SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
        Rectangle(canvas.Dc(), 5, 5, 15, 15);
    }
    // The path runs along columns 5 and 14. Three pixels centred on it cover 4 to 6 and 13 to 15,
    // so the outline reaches one pixel beyond the given box and leaves 7 to 12 free.
    EXPECT_EQ(canvas.PixelsOf(kBlack), Minus(Box(4, 4, 16, 16), Box(7, 7, 13, 13)));
    canvas.Fill(kWhite);
    ScopedPen pen(canvas.Dc(), PS_INSIDEFRAME, 3, kBlack);
    Rectangle(canvas.Dc(), 5, 5, 15, 15);
    // The same pen width now lies wholly inside the box, on columns 5 to 7 and 12 to 14, leaving 8
    // to 11 free.
    EXPECT_EQ(canvas.PixelsOf(kBlack), Minus(Box(5, 5, 15, 15), Box(8, 8, 12, 12)));
}

TEST_F(Shapes, EllipseIsSymmetricInsideItsBoxWithAThinConnectedOutline)
{
    SelectObject(canvas.Dc(), red);
    ASSERT_TRUE(Ellipse(canvas.Dc(), 3, 3, 16, 14));
    const PixelSet outline = canvas.PixelsOf(kBlack);
    const PixelSet inside = canvas.PixelsOf(kRed);
    int left, top, right, bottom;
    gditest::Bounds(outline, &left, &top, &right, &bottom);
    EXPECT_EQ(left, 3);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(right, 15);
    EXPECT_EQ(bottom, 13);
    for (auto [x, y] : outline) {
        // Mirrors about the inclusive bounds: x becomes 18 - x and y becomes 16 - y, so (3, 8)
        // must have its partner at (15, 8).
        EXPECT_TRUE(outline.count({3 + 15 - x, y}) && outline.count({x, 3 + 13 - y}))
            << "mirror of " << x << "," << y;
        // Thin: an outline pixel has an outside 4-neighbour.
        const bool edge = !outline.count({x - 1, y}) && !inside.count({x - 1, y});
        const bool anyOutside = edge || (!outline.count({x + 1, y}) && !inside.count({x + 1, y})) ||
                                (!outline.count({x, y - 1}) && !inside.count({x, y - 1})) ||
                                (!outline.count({x, y + 1}) && !inside.count({x, y + 1}));
        EXPECT_TRUE(anyOutside) << x << "," << y;
    }
    // (9, 8) is the centre, midway between 3 and 15 and between 3 and 13. The outline must
    // therefore touch its box at row 8 and column 9 but leave the corner free.
    EXPECT_TRUE(inside.count({9, 8}));
    EXPECT_FALSE(outline.count({3, 3}));
    EXPECT_TRUE(outline.count({3, 8}) && outline.count({15, 8}) && outline.count({9, 3}));
}

TEST_F(Shapes, ArcWithEqualRadialPointsIsTheWholeEllipseAndQuarterArcsStayInTheirQuadrant)
{
    SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
    Ellipse(canvas.Dc(), 2, 2, 21, 21);
    const PixelSet whole = canvas.PixelsOf(kBlack);
    canvas.Fill(kWhite);
    // Both radial points are the same, so the arc starts and ends on one ray and goes all the way
    // round.
    ASSERT_TRUE(Arc(canvas.Dc(), 2, 2, 21, 21, 0, 0, 0, 0));
    EXPECT_EQ(canvas.PixelsOf(kBlack), whole);
    canvas.Fill(kWhite);
    // Counter-clockwise from the right (east) to the top (north): the upper right quarter.
    Arc(canvas.Dc(), 2, 2, 21, 21, 30, 11, 11, -10);
    const PixelSet quarter = canvas.PixelsOf(kBlack);
    // Keeps the loop below from passing on an empty or stunted arc.
    EXPECT_GT(quarter.size(), whole.size() / 5);
    for (auto [x, y] : quarter)
        EXPECT_TRUE(x >= 11 && y <= 11) << x << "," << y;
    canvas.Fill(kWhite);
    SetArcDirection(canvas.Dc(), AD_CLOCKWISE);
    // Radial points give only directions from the centre, near (11, 11), and need not lie on the
    // ellipse. The same pair as before now selects the complementary arc.
    Arc(canvas.Dc(), 2, 2, 21, 21, 30, 11, 11, -10);
    EXPECT_EQ(canvas.PixelsOf(kBlack).size(), whole.size() - quarter.size() + 2)
        << "clockwise takes the other three quarters, sharing the two end pixels";
}

TEST_F(Shapes, PolygonFillFollowsTheRegionRule)
{
    const POINT tri[] = {{2, 2}, {20, 2}, {2, 20}};
    HRGN rgn = CreatePolygonRgn(tri, 3, ALTERNATE);
    SelectObject(canvas.Dc(), red);
    SelectObject(canvas.Dc(), GetStockObject(NULL_PEN));
    ASSERT_TRUE(Polygon(canvas.Dc(), tri, 3));
    for (int y = 0; y < 24; ++y) {
        // Compares two yes-or-no answers at each pixel, so a pixel painted outside the region
        // fails just as one left out inside it does. The null pen matters here, since an outline
        // would add black pixels.
        for (int x = 0; x < 24; ++x)
            EXPECT_EQ(canvas.At(x, y) == kRed, PtInRegion(rgn, x, y) != 0) << x << "," << y;
    }
    DeleteObject(rgn);
}

TEST_F(Shapes, FocusRectInvertsDottedBorderAndSecondCallRestores)
{
    canvas.PaintGradient();
    const auto before = canvas.Pixels();
    const RECT r{3, 4, 15, 12};
    ASSERT_TRUE(DrawFocusRect(canvas.Dc(), &r));
    const auto after = canvas.Pixels();
    EXPECT_NE(after, before);
    // The index is y * 24 + x, so this is pixel (4, 4) on the top border. The XOR flips all 24
    // colour bits, which is why the second call brings the old picture back.
    EXPECT_EQ(after[4 * 24 + 4], before[4 * 24 + 4] ^ 0xFFFFFFu) << "x + y even: inverted";
    EXPECT_EQ(after[4 * 24 + 5], before[4 * 24 + 5]) << "x + y odd: kept";
    EXPECT_EQ(after[8 * 24 + 8], before[8 * 24 + 8]) << "inside: kept";
    DrawFocusRect(canvas.Dc(), &r);
    EXPECT_EQ(canvas.Pixels(), before);
}

TEST_F(Shapes, DrawEdgeUsesTheThreeDimensionalColoursAndAdjusts)
{
    RECT r{2, 2, 12, 10};
    // Each edge is two pixels wide: columns 2 and 3 on the left, 11 and 10 on the right. BF_ADJUST
    // then shrinks the rectangle by these two pixels, from 2..12 to 4..10.
    ASSERT_TRUE(DrawEdge(canvas.Dc(), &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(canvas.At(2, 5), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.At(3, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(canvas.At(11, 5), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.At(10, 5), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(canvas.At(6, 6), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(r.left, 4);
    EXPECT_EQ(r.right, 10);
    RECT button{2, 12, 20, 22};
    ASSERT_TRUE(DrawFrameControl(canvas.Dc(), &button, DFC_BUTTON,
                                 DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_ADJUSTRECT));
    EXPECT_EQ(canvas.At(2, 15), GetSysColor(COLOR_BTNSHADOW)) << "pushed: sunken";
    EXPECT_EQ(button.left, 4);
    EXPECT_EQ(button.bottom, 20);
}

// Shapes far larger than the bitmap cost only their visible part, and regions refuse sizes
// they would have to build row by row.
TEST_F(Shapes, HugeShapesCostOnlyTheirVisiblePart)
{
    SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
    // The top of this ellipse is at row 12, above x = 0. Ten columns away the curve has dropped
    // only about 100 / (2 * 50000000), a millionth of a pixel, so row 12 is still black.
    ASSERT_TRUE(Ellipse(canvas.Dc(), -50000000, 12, 50000000, 100000012));
    EXPECT_EQ(canvas.At(10, 12), kBlack) << "the flat top of the huge ellipse";
    EXPECT_EQ(canvas.At(10, 13), kWhite);
    ScopedPen wide(canvas.Dc(), PS_SOLID, 9, kBlack);
    ASSERT_TRUE(Arc(canvas.Dc(), -40000000, -40000000, 40000000, 40000000, 1, 0, 0, -1));
    // The line enters and leaves far outside the canvas. Nine pixels wide about row 20, it covers
    // rows 16 to 24, of which the canvas shows those up to 23.
    MoveToEx(canvas.Dc(), -100000000, 20, nullptr);
    ASSERT_TRUE(LineTo(canvas.Dc(), 100000000, 20));
    EXPECT_EQ(canvas.At(0, 20), kBlack);
    Canvas small(2, 2);
    ASSERT_TRUE(
        StretchBlt(canvas.Dc(), -60000000, 0, 120000000, 24, small.Dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    const POINT tall[] = {{0, 0}, {10, 100000000}, {0, 100000000}};
    EXPECT_EQ(CreatePolygonRgn(tall, 3, ALTERNATE), nullptr);
    EXPECT_EQ(CreateEllipticRgn(0, 0, 10, 100000000), nullptr);
}

} // namespace
