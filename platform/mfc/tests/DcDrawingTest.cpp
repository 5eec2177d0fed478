// Drawing through CDC: the same pixels as the drawing layer's own calls, the composite members
// (FillSolidRect, Draw3dRect) and the coordinate conversions.
#include "mfc/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Draws on small white memory bitmaps and checks the resulting pixels and coordinates. Two
// functions paint one scene, the first through CDC and the second with direct GDI calls; a test
// compares every pixel, so a step changed in one must be changed in the other. Further tests
// compare the composite rectangle calls with exact pixel positions. The mapping tests use the same
// kind of canvas to convert points, rectangles and sizes and to apply a world transform.
constexpr int kSize = 48;

// A white kSize x kSize memory DC owned by the test.
struct Canvas {
    // The bitmap must be selected before PatBlt, since a memory DC draws on whichever bitmap is
    // selected into it.
    Canvas()
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, kSize, kSize);
        pOld = dc.SelectObject(&bitmap);
        dc.PatBlt(0, 0, kSize, kSize, WHITENESS);
    }
    // Runs before the members are destroyed. The bitmap member goes before the DC, so it must no
    // longer be selected by then.
    ~Canvas() { dc.SelectObject(pOld); }

    std::vector<COLORREF> Pixels() const
    {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                pixels.push_back(dc.GetPixel(x, y));
            }
        }
        return pixels;
    }

    CDC dc;
    CBitmap bitmap;
    CBitmap* pOld = nullptr;
};

// Shared by both drawing functions, so the two polygons cannot drift apart.
const POINT kTriangle[] = {{30, 4}, {44, 20}, {24, 24}};

void DrawWithClassLibrary(CDC& dc, CDC& source)
{
    CPen pen(PS_SOLID, 3, RGB(200, 0, 0));
    CBrush brush(RGB(0, 0, 180));
    // The previous pen and brush are kept to be put back at the end, because the local ones are
    // destroyed when the function returns.
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(CRect(2, 2, 20, 16));
    dc.Ellipse(6, 20, 40, 44);
    dc.Polygon(kTriangle, 3);
    dc.SelectStockObject(BLACK_PEN);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(0, 47);
    dc.LineTo(CPoint(47, 0));
    // Back to plain copying, or the arc and the frame would be combined with the pixels below
    // them.
    dc.SetROP2(R2_COPYPEN);
    // The two points set the start and end directions; with the default counter-clockwise
    // direction this is the upper half of the circle.
    dc.Arc(CRect(10, 10, 30, 30), CPoint(30, 20), CPoint(10, 20));
    dc.FrameRect(CRect(36, 30, 46, 40), &brush);
    dc.DrawFocusRect(CRect(1, 30, 12, 46));
    dc.PatBlt(40, 0, 8, 8, DSTINVERT);
    // Doubles the 5 x 5 source, so each source pixel covers a 2 x 2 block.
    dc.StretchBlt(20, 36, 10, 10, &source, 0, 0, 5, 5, SRCCOPY);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
}

void DrawWithDrawingLayer(HDC hdc, HDC hSource)
{
    HPEN hPen = ::CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
    HBRUSH hBrush = ::CreateSolidBrush(RGB(0, 0, 180));
    // Saved so that both objects can be deselected before they are deleted; an object still
    // selected into a DC must not be deleted.
    HGDIOBJ hOldPen = ::SelectObject(hdc, hPen);
    HGDIOBJ hOldBrush = ::SelectObject(hdc, hBrush);
    ::Rectangle(hdc, 2, 2, 20, 16);
    ::Ellipse(hdc, 6, 20, 40, 44);
    ::Polygon(hdc, kTriangle, 3);
    ::SelectObject(hdc, ::GetStockObject(BLACK_PEN));
    ::SetROP2(hdc, R2_XORPEN);
    ::MoveToEx(hdc, 0, 47, nullptr);
    ::LineTo(hdc, 47, 0);
    ::SetROP2(hdc, R2_COPYPEN);
    ::Arc(hdc, 10, 10, 30, 30, 30, 20, 10, 20);
    const RECT frame{36, 30, 46, 40};
    ::FrameRect(hdc, &frame, hBrush);
    const RECT focus{1, 30, 12, 46};
    ::DrawFocusRect(hdc, &focus);
    ::PatBlt(hdc, 40, 0, 8, 8, DSTINVERT);
    ::StretchBlt(hdc, 20, 36, 10, 10, hSource, 0, 0, 5, 5, SRCCOPY);
    ::SelectObject(hdc, hOldBrush);
    ::SelectObject(hdc, hOldPen);
    ::DeleteObject(hPen);
    ::DeleteObject(hBrush);
}

TEST(DcDrawing, SamePixelsAsTheDrawingLayer)
{
    Canvas source;
    // A green square with one yellow pixel at its centre: two colours that nothing else in the
    // scene uses, so finding them proves that the stretch copy worked.
    source.dc.FillSolidRect(0, 0, 5, 5, RGB(0, 160, 0));
    source.dc.SetPixel(2, 2, RGB(255, 255, 0));

    Canvas mine;
    Canvas theirs;
    DrawWithClassLibrary(mine.dc, source.dc);
    DrawWithDrawingLayer(theirs.dc, source.dc);
    const std::vector<COLORREF> pixels = mine.Pixels();
    EXPECT_EQ(pixels, theirs.Pixels());

    // The scene really drew: every colour of it is present.
    for (COLORREF color : {RGB(200, 0, 0), RGB(0, 0, 180), RGB(0, 160, 0), RGB(255, 255, 0)}) {
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), color), 0) << std::hex << color;
    }
}

TEST(DcDrawing, FillSolidRectAndDraw3dRectPaintExactPixels)
{
    Canvas canvas;
    CDC& dc = canvas.dc;
    // A colour different from the fill, so the background check below cannot pass by chance.
    dc.SetBkColor(RGB(1, 1, 1));
    // The right and bottom edges are exclusive: columns 2 to 5 and rows 2 to 4 are filled, which
    // makes (5, 4) the last painted pixel.
    dc.FillSolidRect(CRect(2, 2, 6, 5), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(5, 4), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(6, 4), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(255, 255, 255));
    // The class library fills through the background colour and leaves it set.
    EXPECT_EQ(dc.GetBkColor(), RGB(10, 20, 30));

    const COLORREF light = RGB(255, 0, 0);
    const COLORREF dark = RGB(0, 0, 255);
    const COLORREF white = RGB(255, 255, 255);
    dc.Draw3dRect(10, 10, 5, 4, light, dark);
    // Rows 10..13, columns 10..14: top and left light, right and bottom dark, the inside and
    // the outside untouched; the top-right and bottom-left corners are dark.
    const char* expected[] = {
        "LLLLD",
        "L...D",
        "L...D",
        "DDDDD",
    };
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 5; ++col) {
            const char kind = expected[row][col];
            const COLORREF want = kind == 'L' ? light : kind == 'D' ? dark : white;
            EXPECT_EQ(dc.GetPixel(10 + col, 10 + row), want) << col << "," << row;
        }
    }
    // Checks the lines just outside the frame: row 9 above, row 14 below and column 15 to the
    // right.
    for (int i = 9; i <= 15; ++i) {
        EXPECT_EQ(dc.GetPixel(i, 9), white);
        EXPECT_EQ(dc.GetPixel(i, 14), white);
        EXPECT_EQ(dc.GetPixel(15, i), white);
    }
}

TEST(DcMapping, ConversionsOfPointsRectanglesAndSizes)
{
    Canvas canvas;
    CDC& dc = canvas.dc;
    // The extents can be set freely only in this mode; in MM_TEXT the calls below would have no
    // effect.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    // Together with the window extent this scales x by 250 / 100 = 2.5 and y by -50 / 100 = -0.5,
    // so the y axis is flipped.
    dc.SetViewportExt(CSize(250, -50));
    EXPECT_EQ(dc.SetViewportOrg(10, 20), CPoint(0, 0));
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(10, 20));

    CPoint point(20, 40);
    dc.LPtoDP(&point);
    // 20 * 2.5 = 50 and 40 * -0.5 = -20, each added to the viewport origin.
    EXPECT_EQ(point, CPoint(10 + 50, 20 - 20));
    dc.DPtoLP(&point);
    EXPECT_EQ(point, CPoint(20, 40));

    CRect rect(0, 0, 100, 100);
    dc.LPtoDP(&rect);
    // The bottom becomes 20 - 50 = -30, above the top: corners are converted one by one and the
    // rectangle is not normalised.
    EXPECT_EQ(rect, CRect(10, 20, 260, -30));

    // Sizes keep their sign and scale by the magnitudes of the extents, rounding half away
    // from zero.
    CSize size(10, 10);
    dc.LPtoDP(&size);
    // 10 * 2.5 = 25 and 10 * 0.5 = 5; the negative extent does not flip the height, and the origin
    // plays no part.
    EXPECT_EQ(size, CSize(25, 5));
    size = CSize(5, -3);
    dc.DPtoLP(&size);
    // 5 / 2.5 = 2 and -3 / 0.5 = -6.
    EXPECT_EQ(size, CSize(2, -6));
    size = CSize(-3, 1);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    dc.DPtoLP(&size);
    // -3 / 2 = -1.5 rounds to -2, and 1 / 2 = 0.5 rounds to 1.
    EXPECT_EQ(size, CSize(-2, 1));
}

TEST(DcMapping, WorldTransformNeedsAdvancedMode)
{
    Canvas canvas;
    CDC& dc = canvas.dc;
    const XFORM shift{1, 0, 0, 1, 5, 7};
    // The default graphics mode is GM_COMPATIBLE, in which a world transform is refused.
    EXPECT_FALSE(dc.SetWorldTransform(&shift));
    EXPECT_EQ(dc.SetGraphicsMode(GM_ADVANCED), GM_COMPATIBLE);
    ASSERT_TRUE(dc.SetWorldTransform(&shift));
    // Adds the same shift again: 5 + 5 = 10 and 7 + 7 = 14.
    ASSERT_TRUE(dc.ModifyWorldTransform(&shift, MWT_RIGHTMULTIPLY));
    XFORM now{};
    ASSERT_TRUE(dc.GetWorldTransform(&now));
    EXPECT_FLOAT_EQ(now.eDx, 10.0f);
    EXPECT_FLOAT_EQ(now.eDy, 14.0f);
    dc.SetPixel(0, 0, RGB(7, 7, 7));
    // The matrix is ignored for MWT_IDENTITY, so null is fine. The reset lets GetPixel address
    // (10, 14) directly, and it must come before the return to GM_COMPATIBLE, which is refused
    // while a transform is active.
    ASSERT_TRUE(dc.ModifyWorldTransform(nullptr, MWT_IDENTITY));
    EXPECT_EQ(dc.GetPixel(10, 14), RGB(7, 7, 7));
    EXPECT_EQ(dc.SetGraphicsMode(GM_COMPATIBLE), GM_ADVANCED);
}

} // namespace
