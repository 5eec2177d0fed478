// Drawing objects: point fonts, region combination, elliptic regions, construction failures.
#include "mfc/CDC.h"
#include "mfc/CResourceException.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// Checks the drawing wrappers against concrete numbers and pixels: font heights, region kinds and
// boxes, bitmap and brush attributes, and what a failed construction does. Each test builds its
// own objects, so no test relies on another having run. Region combination is table driven, with
// each row of kCombine running once through the parameterised test. The ellipse test paints the
// same shape by two routes into separate bitmaps and compares them pixel by pixel.
TEST(GdiObjectFont, PointFontHeightFollowsTheDeviceResolution)
{
    // Tenths of a point at the screen's 96 pixels per inch: -(size * 96 / 720), truncated.
    const struct {
        int pointSize;
        // Negative because LOGFONT reads a negative lfHeight as character height and a positive
        // one as cell height.
        LONG height;
    } cases[] = {{120, -16}, {90, -12}, {100, -13}, {75, -10}};
    // Only 100 does not divide evenly: 100 * 96 / 720 is 13.33, and dropping the fraction gives
    // -13.
    for (const auto& c : cases) {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(c.pointSize, L"Arial"));
        LOGFONT log{};
        ASSERT_NE(font.GetLogFont(&log), 0);
        EXPECT_EQ(log.lfHeight, c.height) << c.pointSize;
        EXPECT_STREQ(log.lfFaceName, L"Arial");
    }

    // Here lfHeight goes in as tenths of a point, so 120 means 12 points. It comes back from the
    // created font as -16, while the weight passes through unchanged.
    LOGFONT request{};
    request.lfHeight = 120;
    request.lfWeight = FW_BOLD;
    std::wcscpy(request.lfFaceName, L"Times New Roman");
    CFont bold;
    ASSERT_TRUE(bold.CreatePointFontIndirect(&request));
    LOGFONT log{};
    bold.GetLogFont(&log);
    EXPECT_EQ(log.lfHeight, -16);
    EXPECT_EQ(log.lfWeight, FW_BOLD);
}

TEST(GdiObjectFont, PointFontUsesTheLogicalUnitsOfTheGivenDC)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // The mapping mode has to be set before the font is created, because the point size is
    // converted to logical units at that moment.
    dc.SetMapMode(MM_LOMETRIC);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, L"Arial", &dc));
    LOGFONT log{};
    // The exact height is 42.33 units, so the check allows one unit either way.
    font.GetLogFont(&log);
    // 16 pixels at 96 per inch are 4.23 mm, 42 units of 0.1 mm.
    EXPECT_NEAR(log.lfHeight, -42, 1);
}

// One combine mode with the region kind and bounding box it must give, and two points to probe the
// shape.
struct CombineCase {
    const char* name;
    int mode;
    int kind;
    RECT box;
    POINT inside;
    // For "or", "diff" and "xor" this point is inside the bounding box but outside the region, so
    // a result that merely filled its box would fail. (12, 2) is in neither square and (7, 7) is
    // in the overlap. For "and" it is the excluded bottom right corner.
    POINT outside;
};

// a = (0, 0, 10, 10), b = (5, 5, 15, 15).
const CombineCase kCombine[] = {
    {"or", RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
    {"and", RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {5, 9}, {10, 10}},
    {"diff", RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {9, 4}, {7, 7}},
    {"xor", RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {7, 7}},
};

class GdiObjectRegion : public testing::TestWithParam<CombineCase> {};

// Runs each mode twice, first into a third region and then in place into a, and requires both
// results to be equal.
TEST_P(GdiObjectRegion, CombineGivesKindBoxAndMembership)
{
    const CombineCase& c = GetParam();
    CRgn a, b, result;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateRectRgnIndirect(CRect(5, 5, 15, 15)));
    // CombineRgn needs an existing region as its destination, so an empty one is made first and
    // then overwritten.
    ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(result.CombineRgn(&a, &b, c.mode), c.kind);
    CRect box;
    EXPECT_EQ(result.GetRgnBox(&box), c.kind);
    EXPECT_EQ(box, c.box);
    EXPECT_TRUE(result.PtInRegion(c.inside));
    EXPECT_FALSE(result.PtInRegion(c.outside));
    // Combining into one of the sources works as well.
    EXPECT_EQ(a.CombineRgn(&a, &b, c.mode), c.kind);
    EXPECT_TRUE(a.EqualRgn(&result));
}

// The row's name becomes the test's suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Modes, GdiObjectRegion, testing::ValuesIn(kCombine),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(GdiObjectRegionOps, CopyOffsetAndDisjointIntersection)
{
    CRgn a, b, copy;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 4, 4));
    ASSERT_TRUE(b.CreateRectRgn(10, 10, 12, 12));
    ASSERT_TRUE(copy.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(copy.CopyRgn(&a), SIMPLEREGION);
    EXPECT_TRUE(copy.EqualRgn(&a));
    // The copy moves to (10, 10, 14, 14) while a stays at the origin. That is why (14, 14) is
    // outside below, and why a and b are still disjoint.
    EXPECT_EQ(copy.OffsetRgn(CPoint(10, 10)), SIMPLEREGION);
    EXPECT_TRUE(copy.RectInRegion(CRect(11, 11, 13, 13)));
    EXPECT_FALSE(copy.PtInRegion(14, 14));
    // NULLREGION means success with an empty result, which is different from ERROR.
    EXPECT_EQ(copy.CombineRgn(&a, &b, RGN_AND), NULLREGION);
    copy.SetRectRgn(CRect(1, 2, 3, 4));
    CRect box;
    copy.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(1, 2, 3, 4));
}

// An elliptic region covers the same pixels the drawing layer's Ellipse paints with a one-pixel
// pen of the brush's colour (outline and fill together).
TEST(GdiObjectRegionOps, EllipticRegionMatchesDrawnEllipse)
{
    // One box is 18 by 12 and the other 7 by 7, so both even and odd sides are covered.
    const RECT boxes[] = {{2, 3, 20, 15}, {0, 0, 7, 7}};
    for (const RECT& box : boxes) {
        // Bitmaps first, so that on an early return the DCs let go of them before they go.
        CBitmap drawnBitmap, filledBitmap;
        CDC drawn, filled;
        ASSERT_TRUE(drawn.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(filled.CreateCompatibleDC(nullptr));
        drawnBitmap.CreateCompatibleBitmap(&drawn, 32, 32);
        filledBitmap.CreateCompatibleBitmap(&filled, 32, 32);
        CBitmap* pOldDrawn = drawn.SelectObject(&drawnBitmap);
        CBitmap* pOldFilled = filled.SelectObject(&filledBitmap);
        // A new bitmap's contents are undefined, so both are whitened before anything is compared.
        drawn.PatBlt(0, 0, 32, 32, WHITENESS);
        filled.PatBlt(0, 0, 32, 32, WHITENESS);

        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* pOldPen = drawn.SelectObject(&pen);
        CBrush* pOldBrush = drawn.SelectObject(
            CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
        drawn.Ellipse(&box);
        // The old brush and pen go back in before pen is destroyed at the end of the loop body,
        // since a GDI object must not be deleted while a DC holds it.
        drawn.SelectObject(pOldBrush);
        drawn.SelectObject(pOldPen);

        CRgn ellipse;
        ASSERT_TRUE(ellipse.CreateEllipticRgnIndirect(&box));
        CBrush black(RGB(0, 0, 0));
        filled.FillRgn(&ellipse, &black);

        int covered = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const COLORREF want = drawn.GetPixel(x, y);
                ASSERT_EQ(filled.GetPixel(x, y), want)
                    << CRect(box).Width() << " box, at " << x << "," << y;
                // The region's own membership test must agree with the pixels too, not just the
                // painted result.
                EXPECT_EQ(ellipse.PtInRegion(x, y), want == RGB(0, 0, 0));
                covered += want == RGB(0, 0, 0);
            }
        }
        // Two blank bitmaps and an empty region would agree everywhere, so at least one black
        // pixel is required.
        EXPECT_GT(covered, 0);
        drawn.SelectObject(pOldDrawn);
        filled.SelectObject(pOldFilled);
    }
}

TEST(GdiObjectCreate, BitmapsBrushesAndFailedConstruction)
{
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(17, 5, 1, 1, nullptr));
    BITMAP info{};
    ASSERT_NE(mono.GetBitmap(&info), 0);
    EXPECT_EQ(info.bmWidth, 17);
    EXPECT_EQ(info.bmHeight, 5);
    EXPECT_EQ(info.bmBitsPixel, 1);
    EXPECT_EQ(mono.GetObjectType(), static_cast<UINT>(OBJ_BITMAP));

    CBrush hatch(HS_CROSS, RGB(1, 2, 3));
    LOGBRUSH log{};
    ASSERT_NE(hatch.GetLogBrush(&log), 0);
    EXPECT_EQ(log.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(log.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));
    CBrush pattern(&mono);
    ASSERT_NE(pattern.GetLogBrush(&log), 0);
    EXPECT_EQ(log.lbStyle, static_cast<UINT>(BS_PATTERN));

    CBrush stock;
    ASSERT_TRUE(stock.CreateStockObject(GRAY_BRUSH));
    // Deleting a stock object reports success but leaves it in place, as the next check shows by
    // asking for its type again.
    EXPECT_TRUE(stock.DeleteObject());
    EXPECT_EQ(::GetObjectType(::GetStockObject(GRAY_BRUSH)), static_cast<DWORD>(OBJ_BRUSH));

    // A pen style the drawing layer does not know cannot be constructed.
    bool thrown = false;
    // A constructor has no return value to report failure with, so it throws instead.
    try {
        CPen bad(PS_STYLE_MASK, 1, RGB(0, 0, 0));
    } catch (CResourceException* e) {
        thrown = true;
        // MFC exceptions are thrown by pointer and released through their own Delete, not through
        // the delete operator.
        e->Delete();
    }
    EXPECT_TRUE(thrown);
    CPen empty;
    // Without a handle there is nothing to delete, and attaching null is refused; both report
    // FALSE rather than throwing.
    EXPECT_FALSE(empty.DeleteObject());
    EXPECT_FALSE(empty.Attach(nullptr));
}

} // namespace
