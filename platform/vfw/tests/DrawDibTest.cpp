// DrawDib into a memory DC over a DIB section whose pixels the test reads back.
#include "win32/gdi.h"
#include "win32/vfw.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Draws small pictures through DrawDibDraw and compares single target pixels with the expected
// colours. The fixture selects a 10 by 8 DIB section into a memory DC, so whatever is drawn lands
// in memory that Pixel can read. ColourPicture builds the source from PictureColor, and the tests
// use the same function for their expected values. The target starts black, which is how the tests
// recognise pixels that were not drawn.
constexpr int kTargetWidth = 10;
constexpr int kTargetHeight = 8;
constexpr int kPictureWidth = 4;
constexpr int kPictureHeight = 3;

// The colour of picture pixel (x, y), counted from the top left.
COLORREF PictureColor(int x, int y)
{
    // Green depends only on the row and blue only on the column, so a flipped, shifted or
    // channel-swapped picture gives a mismatch. Pixel (2, 1) is RGB(200, 15, 21), and no picture
    // pixel is black.
    return RGB(200, 10 * y + 5, 10 * x + 1);
}

class DrawDibTest : public testing::Test {
protected:
    void SetUp() override
    {
        BITMAPINFO target{};
        target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        target.bmiHeader.biWidth = kTargetWidth;
        // The negative height makes the section top-down, so row 0 in memory is the top row and
        // Pixel needs no flip.
        target.bmiHeader.biHeight = -kTargetHeight;
        target.bmiHeader.biPlanes = 1;
        target.bmiHeader.biBitCount = 32;
        m_dc = CreateCompatibleDC(nullptr);
        // The bitmap owns the memory behind m_pixels, which is valid only until DeleteObject.
        m_bitmap = CreateDIBSection(m_dc, &target, DIB_RGB_COLORS, &m_pixels, nullptr, 0);
        ASSERT_NE(m_bitmap, nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
        m_drawDib = DrawDibOpen();
        ASSERT_NE(m_drawDib, nullptr);
    }
    void TearDown() override
    {
        DrawDibClose(m_drawDib);
        // The bitmap has to be out of the DC before it is deleted, since GDI does not delete a
        // bitmap that is still selected.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }

    COLORREF Pixel(int x, int y) const
    {
        // Rows of 32-bit pixels need no padding: pixel (1, 2) starts at byte (2 * 10 + 1) * 4 =
        // 84. The bytes are stored blue, green, red, hence the reversed order below.
        const auto* p = static_cast<const BYTE*>(m_pixels) + (y * kTargetWidth + x) * 4;
        return RGB(p[2], p[1], p[0]);
    }

    // The picture as a 24-bit DIB, bottom-up or top-down, rows padded to 4 bytes.
    struct Picture {
        BITMAPINFOHEADER header{};
        std::vector<BYTE> bits;
    };
    static Picture ColourPicture(bool topDown)
    {
        Picture picture;
        picture.header.biSize = sizeof(BITMAPINFOHEADER);
        picture.header.biWidth = kPictureWidth;
        picture.header.biHeight = topDown ? -kPictureHeight : kPictureHeight;
        picture.header.biPlanes = 1;
        picture.header.biBitCount = 24;
        // Four pixels of 3 bytes make 12, already a multiple of 4, so no padding bytes are needed.
        const int stride = 12;
        picture.bits.assign(stride * kPictureHeight, 0);
        for (int y = 0; y < kPictureHeight; ++y) {
            // In a bottom-up picture the top row is stored last: y = 0 goes to row 2 of 3.
            const int row = topDown ? y : kPictureHeight - 1 - y;
            for (int x = 0; x < kPictureWidth; ++x) {
                BYTE* p = &picture.bits[row * stride + 3 * x];
                p[0] = GetBValue(PictureColor(x, y));
                p[1] = GetGValue(PictureColor(x, y));
                p[2] = GetRValue(PictureColor(x, y));
            }
        }
        return picture;
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    void* m_pixels = nullptr;
    HDRAWDIB m_drawDib = nullptr;
};

TEST_F(DrawDibTest, PictureIsUprightWhateverItsRowOrder)
{
    for (bool topDown : {false, true}) {
        Picture picture = ColourPicture(topDown);
        // A width and height of -1 stand for the picture's own size in the target and for the
        // whole picture in the source.
        ASSERT_TRUE(DrawDibDraw(m_drawDib, m_dc, 1, 2, -1, -1, &picture.header, picture.bits.data(),
                                0, 0, -1, -1, DDF_BACKGROUNDPAL));
        for (int y = 0; y < kPictureHeight; ++y) {
            for (int x = 0; x < kPictureWidth; ++x)
                EXPECT_EQ(Pixel(1 + x, 2 + y), PictureColor(x, y)) << x << "," << y;
        }
        EXPECT_EQ(Pixel(0, 2), RGB(0, 0, 0));
    }
}

TEST_F(DrawDibTest, SourceRectangleCountsFromTheTopAndIsStretched)
{
    Picture picture = ColourPicture(false);
    // The 2 by 2 source at (1, 1) is doubled, so target pixel (3, 0) shows picture pixel (2, 1).
    // Counting from the bottom would pick rows 0 and 1 instead of 1 and 2.
    ASSERT_TRUE(DrawDibDraw(m_drawDib, m_dc, 0, 0, 4, 4, &picture.header, picture.bits.data(), 1, 1,
                            2, 2, 0));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(x, y), PictureColor(1 + x / 2, 1 + y / 2)) << x << "," << y;
    }
}

TEST_F(DrawDibTest, GreyPictureUsesItsColourTable)
{
    // DrawDibDraw gets only a header pointer, so the colour table must follow the header directly
    // in memory.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = 2;
    info.header.biHeight = 2;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    for (int i = 0; i < 256; ++i)
        info.colors[i] =
            RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    // Each 2-pixel row is padded to 4 bytes. The second row, 30 and 40, is the top one, so
    // Pixel(0, 0) is 30 and Pixel(1, 1) is 20.
    const BYTE bits[8] = {10, 20, 0, 0, 30, 40, 0, 0}; // bottom row first
    ASSERT_TRUE(DrawDibDraw(m_drawDib, m_dc, 0, 0, -1, -1, &info.header, const_cast<BYTE*>(bits), 0,
                            0, -1, -1, 0));
    EXPECT_EQ(Pixel(0, 0), RGB(30, 30, 30));
    EXPECT_EQ(Pixel(1, 1), RGB(20, 20, 20));
}

TEST_F(DrawDibTest, NothingIsDrawnForDontDrawABadHandleOrABadPicture)
{
    Picture picture = ColourPicture(false);
    // DDF_DONTDRAW counts as success, so only the unchanged pixel shows that nothing was drawn.
    EXPECT_TRUE(DrawDibDraw(m_drawDib, m_dc, 0, 0, -1, -1, &picture.header, picture.bits.data(), 0,
                            0, -1, -1, DDF_DONTDRAW));
    EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 0));
    BITMAPINFOHEADER bad = picture.header;
    bad.biBitCount = 16;
    EXPECT_FALSE(
        DrawDibDraw(m_drawDib, m_dc, 0, 0, -1, -1, &bad, picture.bits.data(), 0, 0, -1, -1, 0));
    EXPECT_FALSE(
        DrawDibDraw(m_drawDib, m_dc, 0, 0, -1, -1, &picture.header, nullptr, 0, 0, -1, -1, 0));
    // A separate handle is closed here because TearDown still closes m_drawDib.
    HDRAWDIB closed = DrawDibOpen();
    EXPECT_TRUE(DrawDibClose(closed));
    EXPECT_FALSE(DrawDibClose(closed));
    EXPECT_FALSE(DrawDibDraw(closed, m_dc, 0, 0, -1, -1, &picture.header, picture.bits.data(), 0, 0,
                             -1, -1, 0));
    EXPECT_EQ(Pixel(0, 0), RGB(0, 0, 0));
}

} // namespace
