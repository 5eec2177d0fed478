// Regions: the polygon inclusion rule (edges, concave notches, fill modes, tiling), set
// operations, edge tests, and clipping of drawing.
#include "GdiCanvas.h"

#include <vector>

namespace {

using gditest::Canvas;
using gditest::kWhite;

constexpr COLORREF kRed = RGB(255, 0, 0);

// A pixel and whether it should belong to the region under test.
struct Probe {
    int x;
    int y;
    bool inside;
};

struct PolygonCase {
    const char* name;
    std::vector<POINT> points;
    int mode;
    std::vector<Probe> probes;
};

class PolygonInclusion : public testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonInclusion, PixelsFollowTheDocumentedRule)
{
    const PolygonCase& c = GetParam();
    // The points do not repeat the first one at the end; the region closes the outline itself.
    HRGN rgn = CreatePolygonRgn(c.points.data(), static_cast<int>(c.points.size()), c.mode);
    ASSERT_NE(rgn, nullptr);
    for (const Probe& p : c.probes)
        EXPECT_EQ(PtInRegion(rgn, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    DeleteObject(rgn);
}

// A "C" shape open to the right: the notch x 4..9, y 4..6 is outside.
const std::vector<POINT> kConcave = {{0, 0}, {10, 0}, {10, 3},  {4, 3},
                                     {4, 7}, {10, 7}, {10, 10}, {0, 10}};
// A square traced twice round: winding number 2 inside.
const std::vector<POINT> kTwice = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {8, 0}, {8, 8}, {0, 8}};
// A five-pointed star: its centre pentagon has winding number 2.
const std::vector<POINT> kStar = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};

// Left and top edges belong to the polygon, right and bottom edges do not. On the diagonal x + y =
// 10, pixel (4, 5) with sum 9 is in and (5, 5) is out. In the notch (4, 3) is out, while (4, 7) is
// in because it lies on the top edge of the lower arm. Where the winding number is 2, ALTERNATE
// sees an even count and leaves the pixel out, while WINDING takes any number but 0 and keeps it.
INSTANTIATE_TEST_SUITE_P(
    Gdi, PolygonInclusion,
    testing::Values(
        PolygonCase{"RectangleEdges",
                    {{2, 3}, {7, 3}, {7, 9}, {2, 9}},
                    ALTERNATE,
                    {{2, 3, true}, {6, 8, true}, {7, 3, false}, {2, 9, false}, {1, 5, false}}},
        PolygonCase{"DiagonalEdges",
                    {{0, 0}, {10, 0}, {0, 10}},
                    ALTERNATE,
                    {{0, 0, true},
                     {9, 0, true},
                     {10, 0, false},
                     {4, 5, true},
                     {5, 5, false},
                     {0, 9, true},
                     {0, 10, false}}},
        PolygonCase{"Concave",
                    kConcave,
                    ALTERNATE,
                    {{1, 1, true},
                     {9, 2, true},
                     {5, 5, false},
                     {9, 5, false},
                     {3, 5, true},
                     {4, 5, false},
                     {4, 3, false},
                     {4, 7, true},
                     {9, 7, true},
                     {9, 9, true}}},
        PolygonCase{"TwiceAlternate", kTwice, ALTERNATE, {{4, 4, false}, {8, 4, false}}},
        PolygonCase{"TwiceWinding", kTwice, WINDING, {{4, 4, true}, {0, 0, true}, {8, 4, false}}},
        PolygonCase{"StarAlternate", kStar, ALTERNATE, {{10, 10, false}, {10, 3, true}}},
        PolygonCase{"StarWinding", kStar, WINDING, {{10, 10, true}, {10, 3, true}, {0, 0, false}}}),
    [](const testing::TestParamInfo<PolygonCase>& p) { return std::string(p.param.name); });

// Polygons that share edges cover every pixel of their union exactly once.
TEST(PolygonInclusion, TrianglesTileTheirSquareWithoutGapsOrOverlaps)
{
    // The shared corner lies off the centre of the 13 x 11 area, so the four inner edges have
    // different slopes.
    const POINT c{7, 5};
    const std::vector<std::vector<POINT>> fan = {
        {{0, 0}, {13, 0}, c}, {{13, 0}, {13, 11}, c}, {{13, 11}, {0, 11}, c}, {{0, 11}, {0, 0}, c}};
    std::vector<HRGN> parts;
    for (const auto& tri : fan)
        parts.push_back(CreatePolygonRgn(tri.data(), 3, ALTERNATE));
    // The scan goes one pixel beyond the area on the top and left and past the right and bottom
    // edges, so paint that spills over is caught as well.
    for (int y = -1; y <= 12; ++y) {
        for (int x = -1; x <= 14; ++x) {
            int hits = 0;
            for (HRGN r : parts)
                hits += PtInRegion(r, x, y) ? 1 : 0;
            const bool inSquare = x >= 0 && x < 13 && y >= 0 && y < 11;
            // A gap between two triangles would give 0 hits and an overlap 2, so this one count
            // catches both.
            EXPECT_EQ(hits, inSquare ? 1 : 0) << x << "," << y;
        }
    }
    for (HRGN r : parts)
        DeleteObject(r);
}

// The kind is what both CombineRgn and GetRgnBox must return for the result, and box is its
// bounding rectangle.
struct CombineCase {
    int mode;
    int kind;
    RECT box;
    std::vector<Probe> probes;
};

class CombineRegions : public testing::TestWithParam<CombineCase> {};

TEST_P(CombineRegions, KindBoxAndMembership)
{
    const CombineCase& c = GetParam();
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn needs an existing region as its target; this empty one is replaced by the result.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
    RECT box{};
    EXPECT_EQ(GetRgnBox(out, &box), c.kind);
    EXPECT_TRUE(EqualRect(&box, &c.box))
        << box.left << "," << box.top << "," << box.right << "," << box.bottom;
    for (const Probe& p : c.probes)
        EXPECT_EQ(PtInRegion(out, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    // Combining into one of the sources works too.
    EXPECT_EQ(CombineRgn(a, a, b, c.mode), c.kind);
    // Compares shapes, so the result written over a source must match the one written to a
    // separate region.
    EXPECT_TRUE(EqualRgn(a, out));
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
}

// The two squares overlap in x and y 5 to 9. That overlap is a plain rectangle, while the union,
// XOR and difference are not and count as complex. The difference loses just a corner, so its box
// is still (0, 0, 10, 10). RGN_COPY ignores the second region.
INSTANTIATE_TEST_SUITE_P(
    Gdi, CombineRegions,
    testing::Values(
        CombineCase{
            RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {{5, 5, true}, {9, 9, true}, {10, 9, false}}},
        CombineCase{
            RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {{2, 2, true}, {12, 12, true}, {12, 2, false}}},
        CombineCase{
            RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {{2, 2, true}, {7, 7, false}, {12, 12, true}}},
        CombineCase{
            RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {{2, 2, true}, {7, 7, false}, {9, 2, true}}},
        CombineCase{RGN_COPY,
                    SIMPLEREGION,
                    {0, 0, 10, 10},
                    {{0, 0, true}, {9, 9, true}, {10, 10, false}}}));

TEST(Regions, EmptyResultsAndOffsets)
{
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    // Starts at x 4, the first column outside the other rectangle, so the two touch without
    // sharing a pixel.
    HRGN b = CreateRectRgn(4, 0, 8, 4);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION) << "touching rectangles share nothing";
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), SIMPLEREGION) << "and merge into one";
    // The merged (0, 0, 8, 4) moves to (10, 20, 18, 24), so (17, 23) is its last pixel and x 18 is
    // outside.
    EXPECT_EQ(OffsetRgn(out, 10, 20), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(out, 10, 20));
    EXPECT_TRUE(PtInRegion(out, 17, 23));
    EXPECT_FALSE(PtInRegion(out, 18, 23));
    // Begins exactly at the region's right edge, which does not belong to the region.
    const RECT touching{18, 20, 30, 30};
    EXPECT_FALSE(RectInRegion(out, &touching));
    // A stock pen passed as a region must give RGN_ERROR, which differs from NULLREGION, the valid
    // empty result.
    EXPECT_EQ(CombineRgn(out, a, reinterpret_cast<HRGN>(GetStockObject(BLACK_PEN)), RGN_OR),
              RGN_ERROR);
    for (HRGN r : {a, b, out})
        DeleteObject(r);
}

TEST(Regions, EllipticRegionHoldsThePixelsEllipseCovers)
{
    Canvas canvas(30, 24);
    // Brush and pen share one colour, so outline and interior both count as covered by the
    // ellipse.
    HBRUSH red = CreateSolidBrush(kRed);
    HPEN redPen = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(canvas.Dc(), red);
    SelectObject(canvas.Dc(), redPen);
    Ellipse(canvas.Dc(), 3, 2, 26, 19);
    // Same box as the drawn ellipse, so the comparison below must agree on each pixel of the
    // canvas, outside as well as inside.
    HRGN rgn = CreateEllipticRgn(3, 2, 26, 19);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 30; ++x)
            EXPECT_EQ(canvas.At(x, y) == kRed, PtInRegion(rgn, x, y) != 0) << x << "," << y;
    }
    // Stock objects replace the red pen and brush before these are deleted, so the DC does not
    // keep them.
    SelectObject(canvas.Dc(), GetStockObject(BLACK_PEN));
    SelectObject(canvas.Dc(), GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o :
         {static_cast<HGDIOBJ>(rgn), static_cast<HGDIOBJ>(red), static_cast<HGDIOBJ>(redPen)})
        DeleteObject(o);
}

TEST(Clipping, DrawingStaysInsideTheClipRegion)
{
    Canvas canvas(20, 20);
    HRGN clip = CreateRectRgn(5, 5, 12, 10);
    EXPECT_EQ(SelectClipRgn(canvas.Dc(), clip), SIMPLEREGION);
    // Removes the pixels (7, 7) and (8, 7) from the middle. The hole makes the clip region
    // complex.
    EXPECT_EQ(ExcludeClipRect(canvas.Dc(), 7, 7, 9, 8), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(canvas.Dc(), &box), COMPLEXREGION);
    // The clip box is the bounding rectangle, so the hole does not show in it and the sides stay
    // those of the first rectangle.
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    // Covers the whole canvas, so what stays unpainted is due to the clip region.
    const RECT all{0, 0, 20, 20};
    FillRect(canvas.Dc(), &all, red);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            const bool expected =
                x >= 5 && x < 12 && y >= 5 && y < 10 && !(x >= 7 && x < 9 && y == 7);
            EXPECT_EQ(canvas.At(x, y) == kRed, expected) << x << "," << y;
        }
    }
    EXPECT_EQ(GetPixel(canvas.Dc(), 0, 0), CLR_INVALID) << "outside the clip region";
    // The DC copied the region: changing it afterwards changes nothing.
    SetRectRgn(clip, 0, 0, 20, 20);
    // The handle's region now covers the full canvas, yet (0, 0) must stay clipped.
    EXPECT_FALSE(PtVisible(canvas.Dc(), 0, 0));
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    // Returns 1 when a clip region is set and copies it into the region passed in, and 0 when
    // there is none.
    EXPECT_EQ(GetClipRgn(canvas.Dc(), copy), 1);
    // Pixel (11, 9) is the last corner of the first clip rectangle, so the copy has its old
    // extent.
    EXPECT_TRUE(PtInRegion(copy, 11, 9));
    // A null region removes the clipping.
    SelectClipRgn(canvas.Dc(), nullptr);
    EXPECT_EQ(GetClipRgn(canvas.Dc(), copy), 0);
    canvas.Fill(kWhite);
    // With no clip region set, the new one is the rectangle itself: x and y 1 to 3, which makes 9
    // pixels.
    EXPECT_EQ(IntersectClipRect(canvas.Dc(), 1, 1, 4, 4), SIMPLEREGION);
    FillRect(canvas.Dc(), &all, red);
    EXPECT_EQ(canvas.PixelsOf(kRed).size(), 9u) << "only the 3 x 3 square";
    EXPECT_EQ(canvas.At(1, 1), kRed);
    for (HGDIOBJ o :
         {static_cast<HGDIOBJ>(clip), static_cast<HGDIOBJ>(copy), static_cast<HGDIOBJ>(red)})
        DeleteObject(o);
}

} // namespace
