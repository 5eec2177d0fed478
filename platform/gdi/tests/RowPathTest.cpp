// The row-wise pixel paths (whole-row source copies, 32-bit row transfers) give exactly the
// pixels of the per-pixel paths that LUMIVUE_SCALAR_PIXELS=1 forces, for every source format,
// odd widths and clips at every edge.
#include "GdiCanvas.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using gditest::Canvas;

constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr int kSourceHeight = 6;
constexpr int kPaletteUsed = 200; // 8-bit indices from 200 up lie outside the palette

// Forces the per-pixel paths while it lives.
class ScalarPixels {
public:
    explicit ScalarPixels(bool scalar) { setenv("LUMIVUE_SCALAR_PIXELS", scalar ? "1" : "0", 1); }
    ~ScalarPixels() { unsetenv("LUMIVUE_SCALAR_PIXELS"); }
    ScalarPixels(const ScalarPixels&) = delete;
    ScalarPixels& operator=(const ScalarPixels&) = delete;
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

} // namespace
