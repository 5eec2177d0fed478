// Painting into device contexts and the conversions from and to bitmaps, read back from a
// memory DC.
#include "TestPictures.h"
#include "win32/gdi.h"

namespace {

using cxtest::BusySample;
using cxtest::MakePicture;

// A memory DC over a bitmap, filled with one colour.
class Canvas {
public:
    // The size has to be stored before Fill runs, because Fill takes its rectangle from it. The
    // object selected before is kept so that the destructor can put it back.
    Canvas(int w, int h, COLORREF fill) : m_w(w), m_h(h)
    {
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateCompatibleBitmap(m_dc, w, h);
        m_old = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~Canvas()
    {
        // The order matters: GDI does not delete a bitmap properly while it is selected into a DC,
        // so the old object goes back first.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    // The canvas owns its handles, and a copy would delete them a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    void Fill(COLORREF color)
    {
        HBRUSH brush = CreateSolidBrush(color);
        // FillRect leaves out the right and bottom edges, so this rectangle covers exactly the
        // pixels 0 to m_w - 1 and 0 to m_h - 1.
        RECT all{0, 0, m_w, m_h};
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    int m_w, m_h;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

// The colour a picture shows at top-down (x, y).
COLORREF Shown(const CxImage& img, long x, long y)
{
    // Picture rows count from the bottom and canvas rows from the top: with a height of 5, y = 0
    // is row 4.
    const RGBQUAD c = img.GetPixelColor(x, static_cast<long>(img.GetHeight()) - 1 - y);
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

// The three channels differ, so no pixel of a grey picture can be mistaken for the background.
constexpr COLORREF kBackground = RGB(1, 2, 3);

TEST(CxImageDrawTest, DrawAtOwnSizeShowsEveryPixelUpright)
{
    for (int bpp : {8, 24}) {
        const CxImage img = MakePicture(7, 5, bpp, BusySample);
        Canvas canvas(12, 9, kBackground);
        // Draw returns 1 when it has painted and 0 when it cannot. At (2, 3) the 7 x 5 picture
        // covers columns 2 to 8 and rows 3 to 7.
        ASSERT_EQ(img.Draw(canvas.Dc(), 2, 3), 1);
        for (long y = 0; y < 5; ++y)
            for (long x = 0; x < 7; ++x)
                ASSERT_EQ(canvas.At(2 + x, 3 + y), Shown(img, x, y)) << x << "," << y;
        // These pixels lie directly left of, right of and below the picture, so painting one
        // column or row too many is noticed.
        EXPECT_EQ(canvas.At(1, 3), kBackground);
        EXPECT_EQ(canvas.At(9, 3), kBackground);
        EXPECT_EQ(canvas.At(2, 8), kBackground);
    }
}

TEST(CxImageDrawTest, DrawStretchesAndClipsWithoutChangingTheDc)
{
    const CxImage img = MakePicture(3, 2, 24, BusySample);
    Canvas canvas(10, 10, kBackground);
    // Drawing may need another stretch mode for itself. Setting a known one first shows whether
    // the caller's mode is put back.
    SetStretchBltMode(canvas.Dc(), BLACKONWHITE);
    // The right edge is exclusive: columns 0 to 3 are painted, and column 4 stays background
    // although the stretched picture is 6 wide.
    RECT clip{0, 0, 4, 10};
    ASSERT_EQ(img.Draw(canvas.Dc(), 0, 0, 6, 4, &clip), 1);
    EXPECT_EQ(canvas.At(1, 1), Shown(img, 0, 0)) << "each pixel becomes 2 x 2";
    EXPECT_EQ(canvas.At(3, 3), Shown(img, 1, 1));
    EXPECT_EQ(canvas.At(4, 0), kBackground) << "outside the clip rectangle";
    EXPECT_EQ(GetStretchBltMode(canvas.Dc()), BLACKONWHITE);
    // A clip region left on the DC would also limit this fill, and (8, 8) would keep the
    // background colour.
    canvas.Fill(RGB(9, 9, 9));
    EXPECT_EQ(canvas.At(8, 8), RGB(9, 9, 9)) << "the clip did not stay on the DC";

    Canvas second(10, 10, kBackground);
    // Draw2 paints into rows 0 to 3 and the rectangle form of Draw into rows 5 to 8, both at 6 x
    // 4. The two areas must match pixel for pixel.
    ASSERT_EQ(img.Draw2(second.Dc(), 0, 0, 6, 4), 1);
    ASSERT_EQ(img.Draw(second.Dc(), RECT{0, 5, 6, 9}), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(second.At(x, y), second.At(x, y + 5));
}

TEST(CxImageDrawTest, SmoothDrawAveragesWhenShrinking)
{
    CxImage checker(2, 2, 8);
    checker.GetBits(0)[0] = 0;
    checker.GetBits(0)[1] = 200;
    checker.GetBits(1)[0] = 200;
    checker.GetBits(1)[1] = 0;
    Canvas canvas(2, 1, kBackground);
    // Smooth shrinking to one pixel gives the mean of all four: (0 + 200 + 200 + 0) / 4 = 100.
    ASSERT_EQ(checker.Draw(canvas.Dc(), 0, 0, 1, 1, nullptr, true), 1);
    ASSERT_EQ(checker.Draw(canvas.Dc(), 1, 0, 1, 1, nullptr, false), 1);
    EXPECT_EQ(canvas.At(0, 0), RGB(100, 100, 100));
    const COLORREF plain = canvas.At(1, 0);
    // Without smoothing one source pixel is picked. Which one is left open, so both values are
    // accepted, but no mixture of them.
    EXPECT_TRUE(plain == RGB(0, 0, 0) || plain == RGB(200, 200, 200)) << std::hex << plain;
}

TEST(CxImageDrawTest, StretchCombinesWithTheRasterOperation)
{
    const CxImage img = MakePicture(4, 4, 24, BusySample);
    Canvas canvas(4, 4, RGB(255, 255, 255));
    // SRCINVERT combines source and target with exclusive or. On a white target this gives 255 - c
    // for each channel, so 200 becomes 55.
    ASSERT_EQ(img.Stretch(canvas.Dc(), 0, 0, 4, 4, SRCINVERT), 1);
    const COLORREF c = Shown(img, 2, 1);
    EXPECT_EQ(canvas.At(2, 1), RGB(255 - GetRValue(c), 255 - GetGValue(c), 255 - GetBValue(c)));

    CxImage empty;
    // An empty picture and a null DC are both refused with 0.
    EXPECT_EQ(empty.Draw(canvas.Dc()), 0);
    EXPECT_EQ(img.Draw(nullptr), 0);
}

TEST(CxImageDrawTest, BitmapsRoundTripAndGreyBecomesTwentyFourBit)
{
    for (int bpp : {8, 24}) {
        const CxImage img = MakePicture(5, 3, bpp, BusySample);
        HBITMAP bitmap = img.MakeBitmap();
        ASSERT_NE(bitmap, nullptr) << img.GetLastError();
        CxImage back;
        ASSERT_TRUE(back.CreateFromHBITMAP(bitmap));
        // The caller owns the bitmap from MakeBitmap and has to delete it. Deleting it before the
        // comparison also shows that the new picture holds its own pixels.
        DeleteObject(bitmap);
        // A grey picture comes back with 24 bits too, so the comparison is by colour and not by
        // stored bytes.
        ASSERT_EQ(back.GetBpp(), 24);
        ASSERT_EQ(back.GetWidth(), 5u);
        for (long y = 0; y < 3; ++y)
            for (long x = 0; x < 5; ++x)
                ASSERT_EQ(Shown(back, x, y), Shown(img, x, y)) << x << "," << y;
    }
}

TEST(CxImageDrawTest, CreateFromRenderedBitmapTakesWhatWasPainted)
{
    Canvas canvas(6, 4, RGB(255, 255, 255));
    // SetPixel counts rows from the top, as Shown does, so the two agree on (1, 0) without turning
    // the picture.
    SetPixel(canvas.Dc(), 1, 0, RGB(10, 20, 30));
    CxImage img;
    ASSERT_TRUE(img.CreateFromHBITMAP(canvas.Bitmap())) << "while selected into a DC";
    EXPECT_EQ(Shown(img, 1, 0), RGB(10, 20, 30));
    EXPECT_EQ(Shown(img, 0, 3), RGB(255, 255, 255));

    // Unlike a failed Load or Create, a failed conversion leaves the picture as it was.
    EXPECT_FALSE(img.CreateFromHBITMAP(nullptr));
    EXPECT_TRUE(img.IsValid()) << "a failed conversion keeps the picture";
    EXPECT_EQ(CxImage().MakeBitmap(), nullptr);
}

} // namespace
