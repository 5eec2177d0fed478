// World transforms in advanced graphics mode and the mapping modes used for printing and
// scrolling.
#include "GdiCanvas.h"

#include <cmath>

namespace {

using gditest::Canvas;
using gditest::kBlack;
using gditest::kWhite;
using gditest::ScopedPen;

// The rotation about (x0, y0) that the cross-line painter sets.
XFORM RotationAbout(float x0, float y0, float degrees)
{
    // The factor is pi / 180, since the cosine and sine below take radians.
    const float a = degrees * 0.017453293f;
    const float c = std::cos(a), s = std::sin(a);
    // With x' = x * c - y * s + dx and y' = x * s + y * c + dy, the last two terms are chosen so
    // that (x0, y0) maps to itself. For (30, 20) and 90 degrees they come to 50 and -10.
    return XFORM{c, s, -s, c, x0 - x0 * c + y0 * s, y0 - y0 * c - x0 * s};
}

TEST(WorldTransform, RotationByNinetyDegreesTurnsAVerticalLineHorizontal)
{
    Canvas canvas(64, 48);
    ScopedPen pen(canvas.Dc(), PS_SOLID, 1, kBlack);
    EXPECT_EQ(SetGraphicsMode(canvas.Dc(), GM_ADVANCED), GM_COMPATIBLE);
    const XFORM rotate = RotationAbout(30, 20, 90);
    ASSERT_TRUE(SetWorldTransform(canvas.Dc(), &rotate));
    // The rotation gives x' = 50 - y and y' = x - 10, so the ends land at (98, 20) and (-46, 20).
    // Both lie outside the 64 pixel width, so the whole row is inked and the end pixel that LineTo
    // leaves out does not matter.
    MoveToEx(canvas.Dc(), 30, -48, nullptr);
    LineTo(canvas.Dc(), 30, 96);
    // Pixels are read in device coordinates (GetPixel would go through the transform).
    gditest::PixelSet row, column;
    for (int x = 0; x < 64; ++x)
        row.emplace(x, 20);
    for (int y = 0; y < 48; ++y)
        column.emplace(30, y);
    EXPECT_EQ(canvas.PixelsOf(kBlack), row) << "the row through the crossing point only";
    // Under the identity, whatever Fill draws through this DC is not rotated; the rotation is then
    // set again for the second line.
    ModifyWorldTransform(canvas.Dc(), nullptr, MWT_IDENTITY);
    canvas.Fill(kWhite);
    SetWorldTransform(canvas.Dc(), &rotate);
    // The ends map to (30, -74) and (30, 118), past both ends of the 48 pixel column.
    MoveToEx(canvas.Dc(), -64, 20, nullptr);
    LineTo(canvas.Dc(), 128, 20);
    EXPECT_EQ(canvas.PixelsOf(kBlack), column);
}

TEST(WorldTransform, NeedsAdvancedModeAndIdentityToLeaveIt)
{
    Canvas canvas(8, 8);
    const XFORM shift{1, 0, 0, 1, 3, 4};
    EXPECT_FALSE(SetWorldTransform(canvas.Dc(), &shift)) << "GM_COMPATIBLE";
    SetGraphicsMode(canvas.Dc(), GM_ADVANCED);
    ASSERT_TRUE(SetWorldTransform(canvas.Dc(), &shift));
    EXPECT_EQ(SetGraphicsMode(canvas.Dc(), GM_COMPATIBLE), 0) << "not the identity";
    const XFORM scale{2, 0, 0, 2, 0, 0};
    // Right multiplication applies the new matrix after the current one, giving x' = 2x + 6 and y'
    // = 2y + 8.
    ASSERT_TRUE(ModifyWorldTransform(canvas.Dc(), &scale, MWT_RIGHTMULTIPLY));
    POINT p{1, 1};
    LPtoDP(canvas.Dc(), &p, 1);
    EXPECT_EQ(p.x, 8) << "(1 + 3) * 2";
    EXPECT_EQ(p.y, 10);
    // Left multiplication applies the scale before the current transform, so 1 becomes 2 and then
    // 2 * 2 + 6 = 10.
    ModifyWorldTransform(canvas.Dc(), &scale, MWT_LEFTMULTIPLY);
    p = POINT{1, 1};
    LPtoDP(canvas.Dc(), &p, 1);
    EXPECT_EQ(p.x, 10) << "(1 * 2 + 3) * 2";
    const XFORM singular{0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(SetWorldTransform(canvas.Dc(), &singular));
    // The failed call above left the earlier transform in force, so it has to be reset before
    // compatible mode is accepted.
    ASSERT_TRUE(ModifyWorldTransform(canvas.Dc(), nullptr, MWT_IDENTITY));
    EXPECT_EQ(SetGraphicsMode(canvas.Dc(), GM_COMPATIBLE), GM_ADVANCED);
}

TEST(WorldTransform, AdvancedModeRectanglesIncludeTheirRightAndBottomEdges)
{
    Canvas canvas(16, 16);
    // Without a brush only the pen's outline is drawn.
    SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
    SetGraphicsMode(canvas.Dc(), GM_ADVANCED);
    Rectangle(canvas.Dc(), 2, 2, 8, 8);
    EXPECT_EQ(canvas.At(8, 8), kBlack);
    EXPECT_EQ(canvas.At(9, 8), kWhite);
    SetGraphicsMode(canvas.Dc(), GM_COMPATIBLE);
    // Clears the first outline, whose black corner at (8, 8) would fail the last check.
    canvas.Fill(kWhite);
    Rectangle(canvas.Dc(), 2, 2, 8, 8);
    EXPECT_EQ(canvas.At(7, 7), kBlack);
    EXPECT_EQ(canvas.At(8, 8), kWhite);
}

struct MapCase {
    int mode;
    // The y value is negative because the fixed modes have y growing upwards.
    POINT logical; // one inch right and one inch down
};

class MappingMode : public testing::TestWithParam<MapCase> {};

TEST_P(MappingMode, OneInchMapsToTheDevicesPixelsPerInch)
{
    Canvas canvas(4, 4);
    EXPECT_EQ(SetMapMode(canvas.Dc(), GetParam().mode), MM_TEXT);
    const int dpi = GetDeviceCaps(canvas.Dc(), LOGPIXELSX);
    ASSERT_EQ(dpi, 96);
    POINT p = GetParam().logical;
    ASSERT_TRUE(LPtoDP(canvas.Dc(), &p, 1));
    EXPECT_EQ(p.x, dpi);
    EXPECT_EQ(p.y, dpi);
    ASSERT_TRUE(DPtoLP(canvas.Dc(), &p, 1));
    // The way back rounds to whole logical units, hence a tolerance rather than equality.
    EXPECT_NEAR(p.x, GetParam().logical.x, 10);
    EXPECT_NEAR(p.y, GetParam().logical.y, 10);
    // Fixed modes ignore extents.
    EXPECT_TRUE(SetWindowExtEx(canvas.Dc(), 5, 5, nullptr));
    // p holds the converted-back point by now, so it is loaded afresh.
    p = GetParam().logical;
    LPtoDP(canvas.Dc(), &p, 1);
    EXPECT_EQ(p.x, dpi);
}

INSTANTIATE_TEST_SUITE_P(Gdi, MappingMode,
                         testing::Values(MapCase{MM_LOMETRIC, {254, -254}},
                                         MapCase{MM_HIMETRIC, {2540, -2540}},
                                         MapCase{MM_LOENGLISH, {100, -100}},
                                         MapCase{MM_HIENGLISH, {1000, -1000}},
                                         MapCase{MM_TWIPS, {1440, -1440}}));

TEST(MappingMode, IsotropicKeepsBothAxesEqual)
{
    Canvas canvas(4, 4);
    SetMapMode(canvas.Dc(), MM_ISOTROPIC);
    // In MM_ISOTROPIC the window extent must be set before the viewport extent, which is adjusted
    // against it: 200 by -400 shrinks to 200 by -200, keeping its sign.
    SetWindowExtEx(canvas.Dc(), 100, 100, nullptr);
    SetViewportExtEx(canvas.Dc(), 200, -400, nullptr);
    SIZE ext{};
    GetViewportExtEx(canvas.Dc(), &ext);
    EXPECT_EQ(ext.cx, 200);
    EXPECT_EQ(ext.cy, -200);
}

TEST(MappingMode, AnisotropicExtentsAndOriginsPlaceDrawing)
{
    Canvas canvas(40, 40);
    SetMapMode(canvas.Dc(), MM_ANISOTROPIC);
    SetWindowExtEx(canvas.Dc(), 10, 10, nullptr);
    SetViewportExtEx(canvas.Dc(), 20, 30, nullptr);
    SetViewportOrgEx(canvas.Dc(), 4, 2, nullptr);
    SetWindowOrgEx(canvas.Dc(), 1, 0, nullptr);
    // Device x is (x - 1) * 2 + 4 and device y is y * 3 + 2, so the rectangle spans 4 to 14 and 2
    // to 5. FillRect excludes the far edges, leaving 13 and 4 as the last inked pixels.
    const RECT r{1, 0, 6, 1};
    FillRect(canvas.Dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    int left, top, right, bottom;
    gditest::Bounds(canvas.PixelsOf(kBlack), &left, &top, &right, &bottom);
    EXPECT_EQ(left, 4);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(right, 13);
    EXPECT_EQ(bottom, 4);
    RECT clip{};
    GetClipBox(canvas.Dc(), &clip);
    EXPECT_EQ(clip.left, -1) << "device 0 is logical (0 - 4) / 2 + 1";
    EXPECT_EQ(clip.right, 19);
}

TEST(MappingMode, ScrollOffsetsMoveDrawingAndKeepOnePixelPens)
{
    Canvas canvas(30, 30);
    SetViewportOrgEx(canvas.Dc(), -100, -50, nullptr);
    SelectObject(canvas.Dc(), GetStockObject(NULL_BRUSH));
    // The origin shifts this to 5..15 on both axes, a 10 by 10 outline of 4 * 10 - 4 = 36 pixels.
    Rectangle(canvas.Dc(), 105, 55, 115, 65);
    const gditest::PixelSet ink = canvas.PixelsOf(kBlack);
    EXPECT_EQ(ink.size(), 36u);
    EXPECT_TRUE(ink.count({5, 5}) && ink.count({14, 14}));
    EXPECT_FALSE(ink.count({15, 15}) || ink.count({6, 6}));
    EXPECT_EQ(GetPixel(canvas.Dc(), 105, 55), kBlack) << "GetPixel takes logical coordinates";
}

} // namespace
