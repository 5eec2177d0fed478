// DIBs: bottom-up and top-down 24-bit, 8-bit palette and 32-bit pixels with padded rows,
// partial sources and bands, GetDIBits round trips, DIB sections and refused headers.
#include "GdiCanvas.h"

#include "gdi/Dib.h"
#include "win32/error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using gditest::Canvas;

// Encodes a small computed picture as DIBs of several depths and row orders, passes them through
// the DIB calls and compares the resulting pixels with the same formula. MakeDib supplies the
// valid DIBs; the refusal tests then spoil the header of one. The tests at the end draw the same
// blits with LUMIVUE_SCALAR_PIXELS set to 0 and to 1 and demand equal pixels. That variable is
// process-wide, so they unset it when done.
constexpr int kW = 5; // odd: every 24-bit and 8-bit row is padded
constexpr int kH = 3;
constexpr COLORREF kGrey = RGB(128, 128, 128);

// The picture every DIB below encodes: row y from the top, column x.
COLORREF Picture(int x, int y)
{
    // Channels stay within a byte for x up to 5. In wider pictures RGB keeps the low byte, and
    // since DIB bytes and expected values both come from here, they still agree.
    return RGB(40 * x + 20, 80 * y + 10, 200 - 30 * x);
}

// A DIB of the picture, its rows padded with 0xEE bytes that must never show.
struct TestDib {
    // Header and colour table in one block, because BITMAPINFO expects the table directly behind
    // the header.
    std::vector<uint8_t> info;
    std::vector<uint8_t> bits;
    // Points into the vector, so it is valid only while this object lives and info is not resized.
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

TestDib MakeDib(int bitCount, bool topDown, int width = kW)
{
    TestDib dib;
    const int colors = bitCount == 8 ? 256 : 0;
    // The zero fill also sets the fields not assigned below: biCompression 0 is BI_RGB, and
    // biClrUsed 0 means a full table of 256 entries at 8 bits.
    dib.info.assign(sizeof(BITMAPINFOHEADER) + colors * sizeof(RGBQUAD), 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.info.data());
    h->biSize = sizeof(BITMAPINFOHEADER);
    h->biWidth = width;
    // The sign of the height carries the row order: negative is top-down.
    h->biHeight = topDown ? -kH : kH;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(bitCount);
    // Only used at 8 bits. For the other depths it points just past the end of info and must not
    // be written through.
    auto* table = reinterpret_cast<RGBQUAD*>(dib.info.data() + sizeof(BITMAPINFOHEADER));
    // Rows are rounded up to whole 32-bit units. Five pixels take 15 bytes at 24 bits, padded to
    // 16, and 5 bytes at 8 bits, padded to 8; at 32 bits they fill 20 bytes with no padding.
    const size_t stride = ((width * bitCount + 31) / 32) * 4;
    dib.bits.assign(stride * kH, 0xEE);
    for (int y = 0; y < kH; ++y) {
        // In a bottom-up DIB picture row 0 is the last row in memory, so y 0 goes to row 2.
        uint8_t* row = dib.bits.data() + stride * (topDown ? y : kH - 1 - y);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = Picture(x, y);
            if (bitCount == 8) {
                // For the 5 by 3 picture the indices run from 10 to 24, one for each pixel, so a
                // wrong index shows up as a wrong colour.
                const int index =
                    (10 + y * width + x) % 256; // a palette entry per pixel, not in order
                table[index] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
                row[x] = static_cast<uint8_t>(index);
            } else {
                uint8_t* p = row + x * (bitCount / 8);
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
                // The round trip test compares all four bytes of a 32-bit pixel, so this one must
                // match the zero that GetDIBits is expected to write.
                if (bitCount == 32)
                    p[3] = 0;
            }
        }
    }
    return dib;
}

struct DibCase {
    int bitCount;
    bool topDown;
};

class DibFormats : public testing::TestWithParam<DibCase> {};

TEST_P(DibFormats, StretchDIBitsShowsThePictureUpright)
{
    const TestDib dib = MakeDib(GetParam().bitCount, GetParam().topDown);
    Canvas canvas(2 * kW, 2 * kH, kGrey);
    // The result is the number of source rows, 3, not the 6 rows drawn on the canvas.
    EXPECT_EQ(StretchDIBits(canvas.Dc(), 0, 0, 2 * kW, 2 * kH, 0, 0, kW, kH, dib.bits.data(),
                            dib.Info(), DIB_RGB_COLORS, SRCCOPY),
              kH);
    for (int y = 0; y < 2 * kH; ++y) {
        for (int x = 0; x < 2 * kW; ++x)
            EXPECT_EQ(canvas.At(x, y), Picture(x / 2, y / 2)) << x << "," << y;
    }
}

TEST_P(DibFormats, SourceRowsCountFromTheFirstRowInMemory)
{
    const TestDib dib = MakeDib(GetParam().bitCount, GetParam().topDown);
    Canvas canvas(kW, kH, kGrey);
    // One source row at DIB row 0: the bottom row of a bottom-up DIB, the top of a top-down one.
    StretchDIBits(canvas.Dc(), 0, 0, kW, 1, 0, 0, kW, 1, dib.bits.data(), dib.Info(),
                  DIB_RGB_COLORS, SRCCOPY);
    // In a bottom-up DIB the first row in memory is the picture's bottom row, 2.
    const int pictureRow = GetParam().topDown ? 0 : kH - 1;
    for (int x = 0; x < kW; ++x)
        EXPECT_EQ(canvas.At(x, 0), Picture(x, pictureRow)) << x;
    EXPECT_EQ(canvas.At(0, 1), kGrey);
}

TEST_P(DibFormats, SetDIBitsToDeviceDrawsTheBandItIsGiven)
{
    const TestDib dib = MakeDib(GetParam().bitCount, GetParam().topDown);
    const size_t stride = dib.bits.size() / kH;
    Canvas canvas(kW, kH, kGrey);
    // Only DIB row 1 is handed over; the whole picture is asked for.
    EXPECT_EQ(SetDIBitsToDevice(canvas.Dc(), 0, 0, kW, kH, 0, 0, 1, 1, dib.bits.data() + stride,
                                dib.Info(), DIB_RGB_COLORS),
              1);
    // With three rows, DIB row 1 is the middle of the picture in either row order, so one
    // expectation serves both. The rows above and below must stay grey.
    for (int x = 0; x < kW; ++x)
        EXPECT_EQ(canvas.At(x, 1), Picture(x, 1)) << x;
    EXPECT_EQ(canvas.At(2, 0), kGrey);
    EXPECT_EQ(canvas.At(2, 2), kGrey);
}

TEST_P(DibFormats, GetDIBitsRoundTrip)
{
    const TestDib dib = MakeDib(GetParam().bitCount, GetParam().topDown);
    Canvas canvas(kW, kH, kGrey);
    StretchDIBits(canvas.Dc(), 0, 0, kW, kH, 0, 0, kW, kH, dib.bits.data(), dib.Info(),
                  DIB_RGB_COLORS, SRCCOPY);
    // A copy, because GetDIBits may write the header and, at 8 bits, the colour table.
    std::vector<uint8_t> info = dib.info;
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    std::vector<uint8_t> bits(dib.bits.size(), 0xEE);
    if (GetParam().bitCount == 8) {
        // Colour bitmaps come back through the fixed 8-bit table: read with 24 bits instead
        // and check that the 8-bit table path gives the nearest colours.
        ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, kH, bits.data(), bmi, DIB_RGB_COLORS),
                  kH);
        // Picture pixel (0, 0) is the first byte when top-down. When bottom-up it starts the third
        // row, at 2 * 8 = 16 with the padded stride of 8.
        const RGBQUAD& q = bmi->bmiColors[bits[GetParam().topDown ? 0 : 2 * 8]];
        EXPECT_NEAR(q.rgbRed, GetRValue(Picture(0, 0)), 26);
        EXPECT_NEAR(q.rgbBlue, GetBValue(Picture(0, 0)), 26);
        // Palette indices need not match the original DIB's, so the byte comparison below is
        // skipped for 8 bits.
        return;
    }
    ASSERT_EQ(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, kH, bits.data(), bmi, DIB_RGB_COLORS), kH);
    const size_t stride = bits.size() / kH;
    // Compares only the pixel bytes of each row, 15 of 16 at 24 bits. What GetDIBits leaves in the
    // padding is not checked.
    for (size_t row = 0; row < static_cast<size_t>(kH); ++row)
        EXPECT_EQ(std::memcmp(bits.data() + row * stride, dib.bits.data() + row * stride,
                              kW * GetParam().bitCount / 8),
                  0)
            << "row " << row;
    Canvas copy(kW, kH, kGrey);
    EXPECT_EQ(SetDIBits(copy.Dc(), copy.Bitmap(), 0, kH, bits.data(), bmi, DIB_RGB_COLORS), kH);
    EXPECT_EQ(copy.Pixels(), canvas.Pixels());
}

INSTANTIATE_TEST_SUITE_P(Gdi, DibFormats,
                         testing::Values(DibCase{24, false}, DibCase{24, true}, DibCase{8, false},
                                         DibCase{8, true}, DibCase{32, false}));

TEST(Dib, GetDIBitsFillsTheHeaderWhenAskedForTheFormat)
{
    Canvas canvas(7, 4);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With biBitCount 0 and no buffer the call describes the bitmap in the header instead of
    // copying pixels.
    ASSERT_NE(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 0, nullptr, &bmi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bmi.bmiHeader.biWidth, 7);
    EXPECT_EQ(bmi.bmiHeader.biHeight, 4);
    EXPECT_EQ(bmi.bmiHeader.biBitCount, 32);
    EXPECT_EQ(bmi.bmiHeader.biSizeImage, 7u * 4u * 4u);
    // With a depth given and still no buffer, the image size is worked out for that depth: 7
    // pixels are 21 bytes, padded to 24, times 4 rows.
    bmi.bmiHeader.biBitCount = 24;
    ASSERT_NE(GetDIBits(canvas.Dc(), canvas.Bitmap(), 0, 0, nullptr, &bmi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bmi.bmiHeader.biSizeImage, 24u * 4u) << "rows of 21 bytes padded to 24";
}

TEST(Dib, DibSectionSharesItsMemoryWithDrawing)
{
    BITMAPINFO bmi{};
    // A positive height makes the section bottom-up, which the byte offsets below depend on.
    bmi.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kW, kH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* bytes = static_cast<uint8_t*>(bits);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, dib);
    SetPixel(dc, 1, 0, RGB(1, 2, 3)); // top row: the last row in memory
    // Row 2 starts at byte 32 and pixel 1 at 35. Bytes are stored blue, green, red, so blue 3 is
    // at 35 and red 1 at 37.
    EXPECT_EQ(bytes[16 * 2 + 3], 3);
    EXPECT_EQ(bytes[16 * 2 + 5], 1);
    bytes[4 * 3] = 0xFF; // bottom row, x 4: blue
    // The other two channels read as 0 because a new section starts zeroed.
    EXPECT_EQ(GetPixel(dc, 4, 2), RGB(0, 0, 255));
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectW(dib, sizeof(ds), &ds), static_cast<int>(sizeof(ds)));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);
    // A bitmap cannot be deleted while a DC holds it; once the DC is gone the same call succeeds.
    EXPECT_FALSE(DeleteObject(dib)) << "still selected";
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(dib));
}

struct BadHeader {
    const char* name;
    // Changes a header that was valid before, so a refusal can only come from the fields touched
    // here.
    void (*spoil)(BITMAPINFOHEADER*);
};

class RefusedDib : public testing::TestWithParam<BadHeader> {};

TEST_P(RefusedDib, IsNeverRead)
{
    TestDib dib = MakeDib(24, false);
    GetParam().spoil(reinterpret_cast<BITMAPINFOHEADER*>(dib.info.data()));
    Canvas canvas(4, 4, kGrey);
    // Cleared first, so the error code checked below must have been set by this call.
    SetLastError(0);
    EXPECT_EQ(StretchDIBits(canvas.Dc(), 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), dib.Info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(canvas.PixelsNot(kGrey).size(), 0u);
    void* bits = nullptr;
    // Creating a section must refuse the same headers as drawing does.
    EXPECT_EQ(CreateDIBSection(nullptr, dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

// CoreHeader gives a size below the 40 bytes of BITMAPINFOHEADER. LowestHeight has no positive
// counterpart in 32 bits, so it cannot simply be negated to get a row count. TooManyColours asks
// for more than the 256 entries an 8-bit index can reach.
INSTANTIATE_TEST_SUITE_P(
    Gdi, RefusedDib,
    testing::Values(BadHeader{"CoreHeader", [](BITMAPINFOHEADER* h) { h->biSize = 12; }},
                    BadHeader{"ZeroWidth", [](BITMAPINFOHEADER* h) { h->biWidth = 0; }},
                    BadHeader{"NegativeWidth", [](BITMAPINFOHEADER* h) { h->biWidth = -5; }},
                    BadHeader{"ZeroHeight", [](BITMAPINFOHEADER* h) { h->biHeight = 0; }},
                    BadHeader{"LowestHeight", [](BITMAPINFOHEADER* h) { h->biHeight = INT32_MIN; }},
                    BadHeader{"TwoPlanes", [](BITMAPINFOHEADER* h) { h->biPlanes = 2; }},
                    BadHeader{"SixteenBits", [](BITMAPINFOHEADER* h) { h->biBitCount = 16; }},
                    BadHeader{"RunLength", [](BITMAPINFOHEADER* h) { h->biCompression = BI_RLE8; }},
                    BadHeader{"TooManyColours", [](BITMAPINFOHEADER* h) { h->biClrUsed = 300; }},
                    BadHeader{"Huge",
                              [](BITMAPINFOHEADER* h) {
                                  // At 24 bits a row is 180000 bytes, so 60000 rows need 10.8
                                  // billion bytes, more than a 32-bit size can hold.
                                  h->biWidth = 60000;
                                  h->biHeight = 60000;
                              }}),
    [](const testing::TestParamInfo<BadHeader>& p) { return std::string(p.param.name); });

TEST(Dib, PackedDibLengthIsChecked)
{
    TestDib dib = MakeDib(8, false);
    std::vector<uint8_t> packed = dib.info;
    // A packed DIB has its pixels straight after the colour table: 40 + 1024 + 3 * 8 = 1088 bytes
    // here.
    packed.insert(packed.end(), dib.bits.begin(), dib.bits.end());
    platform::gdi::DibLayout layout;
    ASSERT_TRUE(platform::gdi::CheckPackedDib(packed.data(), packed.size(), &layout));
    EXPECT_EQ(layout.stride, 8u);
    EXPECT_EQ(layout.headerBytes, 40u + 1024u);
    EXPECT_EQ(layout.colorCount, 256);
    // One byte short of the pixels, and then one byte short of the header itself, must both be
    // refused.
    EXPECT_FALSE(platform::gdi::CheckPackedDib(packed.data(), packed.size() - 1, &layout));
    EXPECT_FALSE(platform::gdi::CheckPackedDib(packed.data(), 39, &layout));
}

} // namespace

namespace {

// The copy fast path and the scalar path give the same pixels, for every source format,
// scale, mirror and clip.
TEST(Dib, FastCopyPathEqualsScalarPath)
{
    for (const DibCase& format : {DibCase{24, false}, DibCase{8, true}, DibCase{32, false}}) {
        const TestDib dib = MakeDib(format.bitCount, format.topDown);
        struct Blit {
            int x, y, w, h, sx, sy, sw, sh;
        };
        // The first four blits scale, with flips, negative origins and source rectangles that
        // overhang the picture. The last three copy 1:1, one of them cut by the left edge and one
        // starting left of the source.
        for (const Blit& b : {Blit{0, 0, 11, 7, 0, 0, kW, kH}, Blit{-3, 2, 9, -4, 1, 0, 4, 3},
                              Blit{10, 1, -13, 5, -1, -1, kW + 2, kH}, Blit{2, 2, 3, 2, 0, 1, 5, 2},
                              Blit{3, 1, kW, kH, 0, 0, kW, kH}, Blit{-2, 0, kW, kH, 0, 0, kW, kH},
                              Blit{1, 1, kW, kH, -1, 0, kW, kH}}) {
            std::vector<COLORREF> results[2];
            for (int scalar = 0; scalar < 2; ++scalar) {
                // Set before the canvas is created and drawn on, so one setting holds for the
                // whole pass.
                setenv("LUMIVUE_SCALAR_PIXELS", scalar ? "1" : "0", 1);
                Canvas canvas(12, 8, kGrey);
                // Right and bottom are exclusive, so drawing is limited to x 1 to 9 and y 0 to 5.
                HRGN clip = CreateRectRgn(1, 0, 10, 6);
                SelectClipRgn(canvas.Dc(), clip);
                // SelectClipRgn works on a copy of the region, so the handle can go at once.
                DeleteObject(clip);
                SetStretchBltMode(canvas.Dc(), COLORONCOLOR);
                StretchDIBits(canvas.Dc(), b.x, b.y, b.w, b.h, b.sx, b.sy, b.sw, b.sh,
                              dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
                results[scalar] = canvas.Pixels();
            }
            EXPECT_EQ(results[0], results[1]) << format.bitCount << " bits, blit at " << b.x;
            // The canvas has 12 * 8 = 96 pixels. If all were grey, two blits that drew nothing
            // would count as equal.
            EXPECT_NE(std::count(results[0].begin(), results[0].end(), kGrey), 96);
        }
    }
    unsetenv("LUMIVUE_SCALAR_PIXELS");
}

// A 1:1 copy of rows wide enough for the vector path: the picture itself, as the scalar path
// gives it.
TEST(Dib, WideOneToOneCopyIsThePicture)
{
    // An odd width, so steps of 4, 8 or 16 pixels leave a remainder at the end of each row.
    constexpr int kWide = 23;
    for (const int bitCount : {24, 32}) {
        const TestDib dib = MakeDib(bitCount, false, kWide);
        std::vector<COLORREF> results[2];
        for (int scalar = 0; scalar < 2; ++scalar) {
            setenv("LUMIVUE_SCALAR_PIXELS", scalar ? "1" : "0", 1);
            // Two grey columns remain on each side, so picture column x is found at x + 2 in rows
            // of 27 pixels.
            Canvas canvas(kWide + 4, kH, kGrey);
            StretchDIBits(canvas.Dc(), 2, 0, kWide, kH, 0, 0, kWide, kH, dib.bits.data(),
                          dib.Info(), DIB_RGB_COLORS, SRCCOPY);
            results[scalar] = canvas.Pixels();
        }
        EXPECT_EQ(results[0], results[1]) << bitCount << " bits";
        // Checking one result is enough, since both were just compared with each other.
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kWide; ++x)
                ASSERT_EQ(results[0][static_cast<size_t>(y) * (kWide + 4) + x + 2], Picture(x, y))
                    << bitCount << " bits at " << x << ", " << y;
        }
    }
    unsetenv("LUMIVUE_SCALAR_PIXELS");
}

} // namespace
