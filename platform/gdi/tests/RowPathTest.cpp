// The row-wise pixel paths (whole-row source copies, 32-bit row transfers that write only the
// pixels that differ) give exactly the pixels of the per-pixel paths that
// LUMIVUE_SCALAR_PIXELS=1 forces, for every source format, odd widths and clips at every edge,
// and report what they changed.
#include "GdiCanvas.h"

#include "gdi/Surface.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace {

using gditest::Canvas;

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kSourceHeight = 6;
constexpr int kPaletteUsed = 200; // 8-bit indices from 200 up lie outside the palette

// Forces the per-pixel paths (or the row paths) while it lives, then restores the setting the
// test run was started with.
class ScalarPixels {
public:
    explicit ScalarPixels(bool scalar)
    {
        if (const char* value = std::getenv(kName))
            m_before = value;
        setenv(kName, scalar ? "1" : "0", 1);
    }
    ~ScalarPixels()
    {
        if (m_before)
            setenv(kName, m_before->c_str(), 1);
        else
            unsetenv(kName);
    }
    ScalarPixels(const ScalarPixels&) = delete;
    ScalarPixels& operator=(const ScalarPixels&) = delete;

private:
    static constexpr const char* kName = "LUMIVUE_SCALAR_PIXELS";
    std::optional<std::string> m_before;
};

// A memory DC over a DIB section of the bit count (0: a compatible bitmap) whose bytes, the
// unused fourth byte of 32-bit pixels and the row padding included, follow a fixed pattern.
class Source {
public:
    Source(int bitCount, bool topDown, int width) : m_dc(CreateCompatibleDC(nullptr))
    {
        if (bitCount == 0) {
            m_bitmap = CreateCompatibleBitmap(m_dc, width, kSourceHeight);
            m_old = SelectObject(m_dc, m_bitmap);
            for (int y = 0; y < kSourceHeight; ++y) {
                for (int x = 0; x < width; ++x)
                    SetPixel(m_dc, x, y, RGB(x * 13 + 7, y * 41 + 3, (x ^ y) * 29));
            }
            return;
        }
        std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
        h->biSize = sizeof(BITMAPINFOHEADER);
        h->biWidth = width;
        h->biHeight = topDown ? -kSourceHeight : kSourceHeight;
        h->biPlanes = 1;
        h->biBitCount = static_cast<WORD>(bitCount);
        if (bitCount == 8) {
            h->biClrUsed = kPaletteUsed;
            auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
            for (int i = 0; i < kPaletteUsed; ++i)
                table[i] = RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i),
                                   static_cast<BYTE>(i * 3 + 1), 0};
        }
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                    DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_NE(m_bitmap, nullptr);
        const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
        auto* bytes = static_cast<uint8_t*>(bits);
        for (size_t i = 0; bytes && i < stride * kSourceHeight; ++i)
            bytes[i] = static_cast<uint8_t>((i * 151 + 17) ^ (i >> 3));
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~Source()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

struct SourceFormat {
    const char* name;
    int bitCount; // 0: a compatible bitmap
    bool topDown;
};

struct Transfer {
    const char* name;
    int dx, dy, w, h, sx, sy;
    bool clipped; // a clip region leaves out columns 1 and 9, the last row and a corner
};

constexpr SourceFormat kFormats[] = {{"Compatible", 0, false},
                                     {"Dib32BottomUp", 32, false},
                                     {"Dib32TopDown", 32, true},
                                     {"Dib24BottomUp", 24, false},
                                     {"Dib8TopDown", 8, true}};
constexpr int kWidths[] = {1, 3, 5, 7, 17, 33};
constexpr Transfer kTransfers[] = {
    {"Whole", 0, 0, 40, kSourceHeight, 0, 0, false},
    {"SourceOffLeftAndTop", 0, 0, 12, 5, -3, -2, false},
    {"SourceOffRightAndBottom", 2, 1, 40, 9, 0, 3, false},
    {"DestinationOffLeftAndTop", -2, -1, 40, kSourceHeight, -2, 0, false},
    {"DestinationOffRightAndBottom", 30, 4, 40, kSourceHeight, 0, 1, false},
    {"ClipRegion", 0, 0, 40, kSourceHeight, 0, 0, true},
    {"ClipRegionAndOffset", 3, 1, 9, 4, 0, 1, true},
};
constexpr int kDestWidth = 37;
constexpr int kDestHeight = 8;

std::vector<COLORREF> RunTransfer(const SourceFormat& format, int width, const Transfer& t,
                                  bool scalar)
{
    ScalarPixels mode(scalar);
    Source source(format.bitCount, format.topDown, width);
    Canvas dest(kDestWidth, kDestHeight, kGrey);
    if (t.clipped) {
        HRGN clip = CreateRectRgn(0, 0, 1, kDestHeight - 1);
        for (const RECT& r : {RECT{2, 0, 9, kDestHeight - 1}, RECT{10, 0, kDestWidth, 5}}) {
            HRGN part = CreateRectRgnIndirect(&r);
            CombineRgn(clip, clip, part, RGN_OR);
            DeleteObject(part);
        }
        SelectClipRgn(dest.Dc(), clip);
        DeleteObject(clip);
    }
    EXPECT_TRUE(BitBlt(dest.Dc(), t.dx, t.dy, t.w, t.h, source.Dc(), t.sx, t.sy, SRCCOPY));
    // Again over a destination that already holds the picture but for a few pixels, at both
    // ends of rows and inside them: only those must change back.
    for (const POINT p : {POINT{0, 0}, POINT{kDestWidth - 1, 2}, POINT{4, 3}, POINT{5, 3}})
        SetPixel(dest.Dc(), p.x, p.y, RGB(1, 2, 3));
    EXPECT_TRUE(BitBlt(dest.Dc(), t.dx, t.dy, t.w, t.h, source.Dc(), t.sx, t.sy, SRCCOPY));
    return dest.Pixels();
}

TEST(RowPaths, BitBltGivesThePerPixelResult)
{
    for (const SourceFormat& format : kFormats) {
        for (const int width : kWidths) {
            for (const Transfer& t : kTransfers) {
                const std::string what =
                    std::string(format.name) + " " + std::to_string(width) + " wide, " + t.name;
                const std::vector<COLORREF> rows = RunTransfer(format, width, t, false);
                const std::vector<COLORREF> pixels = RunTransfer(format, width, t, true);
                ASSERT_EQ(rows, pixels) << what;
                EXPECT_NE(std::count(rows.begin(), rows.end(), kGrey),
                          static_cast<std::ptrdiff_t>(rows.size()))
                    << what << ": nothing arrived";
            }
        }
    }
}

// Into a 32-bit DIB section, whose fourth bytes are 0: the same memory both ways, the fourth
// bytes the copy writes included.
TEST(RowPaths, CopyIntoDibMemoryGivesThePerPixelBytes)
{
    std::vector<uint8_t> results[2];
    for (int scalar = 0; scalar < 2; ++scalar) {
        ScalarPixels mode(scalar != 0);
        Source source(0, false, 17);
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = 21;
        bmi.bmiHeader.biHeight = 7;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        auto* bytes = static_cast<uint8_t*>(bits);
        for (size_t i = 0; i < 21 * 7 * 4; ++i)
            bytes[i] = static_cast<uint8_t>(i * 29 + 5); // fourth bytes not 0 either
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, dib);
        EXPECT_TRUE(BitBlt(dc, 2, 1, 17, kSourceHeight, source.Dc(), 0, 0, SRCCOPY));
        EXPECT_TRUE(BitBlt(dc, 3, -1, 17, kSourceHeight, source.Dc(), 0, 0, SRCCOPY));
        results[scalar].assign(bytes, bytes + 21 * 7 * 4);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(dib);
    }
    EXPECT_EQ(results[0], results[1]);
}

// Text over a patterned picture, antialiased and not, opaque and transparent, at each edge of
// the canvas and through a clip region with holes.
void DrawTexts(HDC dc, int width, int height)
{
    HRGN clip = CreateRectRgn(0, 0, width, height);
    for (const RECT& hole : {RECT{10, 0, 13, height}, RECT{0, 20, width, 22}, RECT{40, 5, 47, 9}}) {
        HRGN part = CreateRectRgnIndirect(&hole);
        CombineRgn(clip, clip, part, RGN_DIFF);
        DeleteObject(part);
    }
    struct Placed {
        int x, y;
        BYTE quality;
        int mode;
    };
    const Placed texts[] = {{-6, -4, ANTIALIASED_QUALITY, TRANSPARENT},
                            {width - 20, height - 9, ANTIALIASED_QUALITY, OPAQUE},
                            {3, 12, NONANTIALIASED_QUALITY, TRANSPARENT},
                            {30, 2, CLEARTYPE_QUALITY, OPAQUE},
                            {width - 30, -5, ANTIALIASED_QUALITY, TRANSPARENT}};
    SetBkColor(dc, RGB(250, 240, 20));
    for (int pass = 0; pass < 2; ++pass) {
        SelectClipRgn(dc, pass ? clip : nullptr);
        for (const Placed& t : texts) {
            LOGFONTW lf{};
            lf.lfHeight = -15;
            lf.lfQuality = t.quality;
            std::wcsncpy(lf.lfFaceName, L"Arial", LF_FACESIZE - 1);
            HFONT font = CreateFontIndirectW(&lf);
            HGDIOBJ old = SelectObject(dc, font);
            SetTextColor(dc, RGB(200, 30 + pass * 100, 90));
            SetBkMode(dc, t.mode);
            TextOutW(dc, t.x, t.y + pass * 7, L"Wg 4.5 mm", 9);
            SelectObject(dc, old);
            DeleteObject(font);
        }
    }
    SelectClipRgn(dc, nullptr);
    DeleteObject(clip);
}

TEST(RowPaths, TextGivesThePerPixelResult)
{
    constexpr int kTextWidth = 67;
    constexpr int kTextHeight = 29;
    std::vector<COLORREF> canvases[2];
    std::vector<uint8_t> dibs[2];
    for (int scalar = 0; scalar < 2; ++scalar) {
        ScalarPixels mode(scalar != 0);
        Canvas canvas(kTextWidth, kTextHeight);
        canvas.PaintGradient();
        DrawTexts(canvas.Dc(), kTextWidth, kTextHeight);
        canvases[scalar] = canvas.Pixels();
        // 24-bit DIB memory takes the per-pixel writes either way.
        BITMAPINFO bmi{};
        bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi.bmiHeader.biWidth = kTextWidth;
        bmi.bmiHeader.biHeight = kTextHeight;
        bmi.bmiHeader.biPlanes = 1;
        bmi.bmiHeader.biBitCount = 24;
        void* bits = nullptr;
        HBITMAP dib = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        const size_t bytes = ((kTextWidth * 24 + 31) / 32) * 4 * kTextHeight;
        std::memset(bits, 0x5A, bytes);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, dib);
        DrawTexts(dc, kTextWidth, kTextHeight);
        dibs[scalar].assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + bytes);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(dib);
    }
    EXPECT_EQ(canvases[0], canvases[1]);
    EXPECT_EQ(dibs[0], dibs[1]);
    Canvas plain(kTextWidth, kTextHeight);
    plain.PaintGradient();
    EXPECT_NE(canvases[0], plain.Pixels()) << "the texts draw";
}

// Fills of every width from 0 to 19 pixels at every start within a few pixels of the edges,
// through brushes and solid rectangles.
TEST(RowPaths, FillGivesThePerPixelResult)
{
    constexpr int kFillWidth = 29;
    std::vector<COLORREF> results[2];
    for (int scalar = 0; scalar < 2; ++scalar) {
        ScalarPixels mode(scalar != 0);
        Canvas canvas(kFillWidth, 24, kGrey);
        HDC dc = canvas.Dc();
        HBRUSH brush = CreateSolidBrush(RGB(20, 200, 90));
        for (int width = 0; width < 20; ++width) {
            const int left = (width * 5) % (kFillWidth - width + 3) - 2;
            const RECT r{left, width, left + width, width + 1};
            FillRect(dc, &r, brush);
            SetBkColor(dc, RGB(width * 10, 7, 250));
            const RECT solid{kFillWidth - width + 1, width + 4 > 23 ? 23 : width + 4,
                             kFillWidth + 1, 24};
            ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &solid, nullptr, 0, nullptr);
        }
        DeleteObject(brush);
        results[scalar] = canvas.Pixels();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_NE(std::count(results[0].begin(), results[0].end(), kGrey),
              static_cast<std::ptrdiff_t>(results[0].size()));
}

// A 1:1 copy reports as changed the box of the pixels that differ, and nothing (no change
// notice) when it brings no new pixel.
TEST(RowPaths, CopyMarksOnlyWhatChanged)
{
    ScalarPixels rows(false);
    auto back = platform::gdi::Surface::Create(31, 9, RGB(255, 157, 0));
    auto window = platform::gdi::Surface::Create(31, 9, RGB(0, 0, 0));
    HDC backDc = platform::gdi::CreateSurfaceDC(back);
    HDC windowDc = platform::gdi::CreateSurfaceDC(window);
    int notified = 0;
    window->SetChangeNotifier([&] { ++notified; });
    ASSERT_TRUE(BitBlt(windowDc, 0, 0, 31, 9, backDc, 0, 0, SRCCOPY));
    RECT dirty = window->TakeDirtyRect();
    EXPECT_TRUE(EqualRect(&dirty, std::data({RECT{0, 0, 31, 9}})));
    ASSERT_TRUE(BitBlt(windowDc, 0, 0, 31, 9, backDc, 0, 0, SRCCOPY));
    dirty = window->TakeDirtyRect();
    EXPECT_TRUE(IsRectEmpty(&dirty));
    EXPECT_EQ(notified, 1);
    SetPixel(backDc, 3, 2, RGB(255, 0, 0));
    SetPixel(backDc, 17, 6, RGB(255, 0, 0));
    ASSERT_TRUE(BitBlt(windowDc, 0, 0, 31, 9, backDc, 0, 0, SRCCOPY));
    dirty = window->TakeDirtyRect();
    EXPECT_TRUE(EqualRect(&dirty, std::data({RECT{3, 2, 18, 7}})));
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(window->Snapshot().pixel(17, 6), 0xFFFF0000u);
    DeleteDC(windowDc);
    DeleteDC(backDc);
}

} // namespace
