// The clipboard: CF_DIB and CF_BITMAP round trips (each made from the other), ownership and
// opening rules, malformed DIBs, text formats, and global memory blocks.
#include "ControlTestSupport.h"

#include "user/WindowImage.h"

#include <cstring>
#include <thread>

using namespace controltest;

namespace {

// A 24-bit bottom-up packed DIB of width x height with a distinct colour per pixel.
HGLOBAL MakeDib(int width, int height)
{
    // Rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16, width 2
    // needs 6 and takes 8.
    size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    // A 24-bit DIB has no colour table, so the pixels follow the header directly. A 5 x 4 picture
    // takes 40 + 16 * 4 = 104 bytes.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * height);
    auto* data = static_cast<BYTE*>(GlobalLock(block));
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    std::memcpy(data, &header, sizeof(header));
    for (int y = 0; y < height; ++y) {
        BYTE* row = data + sizeof(header) + stride * y;
        for (int x = 0; x < width; ++x) {
            row[x * 3] = static_cast<BYTE>(10 * x);     // blue
            row[x * 3 + 1] = static_cast<BYTE>(20 * y); // green
            row[x * 3 + 2] = 200;                       // red
        }
    }
    GlobalUnlock(block);
    return block;
}

// The colour a bottom-up DIB gives picture point (x, y), y from the top.
COLORREF DibColour(int x, int y, int height)
{
    // Row y of the picture is row height - 1 - y of the block. With height 4, point (4, 0) is in
    // the last stored row, so its colour is RGB(200, 60, 40).
    return RGB(200, 20 * (height - 1 - y), 10 * x);
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colour = GetPixel(dc, x, y);
    // The old object goes back before the DC is deleted, so the bitmap is left unselected and can
    // be selected again by the next call.
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

class ClipboardTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ASSERT_TRUE(OpenClipboard(m_parent));
        // Emptying also makes the window that opened the clipboard its owner, which the ownership
        // and promised format tests rely on.
        ASSERT_TRUE(EmptyClipboard());
    }
    void TearDown() override
    {
        CloseClipboard();
        ControlTest::TearDown();
    }
};

TEST_F(ClipboardTest, DibRoundTripAndBitmapMadeFromIt)
{
    const int width = 5, height = 4;
    HGLOBAL dib = MakeDib(width, height);
    SIZE_T size = GlobalSize(dib);
    // The bytes are copied before the clipboard takes over the block. Each of the two locks here
    // is matched by an unlock below.
    std::vector<BYTE> original(static_cast<const BYTE*>(GlobalLock(dib)),
                               static_cast<const BYTE*>(GlobalLock(dib)) + size);
    GlobalUnlock(dib);
    GlobalUnlock(dib);
    ASSERT_EQ(SetClipboardData(CF_DIB, dib), dib);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)) << "a bitmap can be made from the DIB";
    ASSERT_TRUE(OpenClipboard(m_parent));
    HANDLE got = GetClipboardData(CF_DIB);
    ASSERT_EQ(got, dib);
    ASSERT_EQ(GlobalSize(got), size);
    EXPECT_EQ(std::memcmp(GlobalLock(got), original.data(), size), 0);
    GlobalUnlock(got);

    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(bitmap, sizeof(info), &info));
    EXPECT_EQ(info.bmWidth, width);
    EXPECT_EQ(info.bmHeight, height);
    // The points cover both ends of the top row and one in the bottom row, so a picture turned
    // upside down would fail: (2, 3) has green 0, (0, 0) has green 60.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{4, 0}, std::pair{2, 3}})
        EXPECT_EQ(PixelOf(bitmap, x, y), DibColour(x, y, height)) << x << "," << y;
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap) << "a made format is kept, not made again";
}

TEST_F(ClipboardTest, BitmapRoundTripAndDibMadeFromIt)
{
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 3, 2);
    HGDIOBJ old = SelectObject(screen, bitmap);
    // The two marks lie in opposite corners, so flipped rows or mirrored columns show up in the
    // DIB.
    SetPixel(screen, 0, 0, RGB(255, 255, 255));
    SetPixel(screen, 2, 1, RGB(12, 34, 56));
    // The bitmap must be out of the DC before it is handed over, since from then on the clipboard
    // owns it.
    SelectObject(screen, old);
    DeleteDC(screen);
    ASSERT_EQ(SetClipboardData(CF_BITMAP, bitmap), bitmap);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), bitmap) << "the clipboard hands out its own bitmap";

    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    auto* data = static_cast<const BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, data, sizeof(header));
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biBitCount, 24);
    const BYTE* bottom = data + header.biSize; // the bottom row comes first
    const BYTE* top = bottom + 12;             // rows of 9 bytes padded to 12
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(bottom[6], 56); // blue, green, red of pixel (2, 1)
    EXPECT_EQ(bottom[7], 34);
    EXPECT_EQ(bottom[8], 12);
    GlobalUnlock(dib);

    // Emptying frees what the clipboard owned.
    ASSERT_TRUE(EmptyClipboard());
    BITMAP gone{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(gone), &gone), 0);
    EXPECT_EQ(GlobalSize(dib), 0u);
    EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST_F(ClipboardTest, MalformedDibGivesNoBitmap)
{
    // The block holds 40 + 12 * 4 = 88 bytes, while the changed header will claim 4000 rows of 12
    // bytes. No bitmap may be made from it, yet the DIB itself is still handed out as it was set.
    HGLOBAL dib = MakeDib(4, 4);
    auto* data = static_cast<BYTE*>(GlobalLock(dib));
    BITMAPINFOHEADER header{};
    std::memcpy(&header, data, sizeof(header));
    header.biHeight = 4000; // more rows than the block holds
    std::memcpy(data, &header, sizeof(header));
    GlobalUnlock(dib);
    SetClipboardData(CF_DIB, dib);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_EQ(GetClipboardData(CF_DIB), dib);
}

TEST_F(ClipboardTest, OpeningOwnershipAndFormats)
{
    // The last error is kept per thread, so it is read inside the thread that failed. The
    // fixture's thread has the clipboard open throughout.
    std::thread other([] {
        EXPECT_FALSE(OpenClipboard(nullptr)) << "one opener at a time";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
    });
    other.join();
    EXPECT_EQ(GetOpenClipboardWindow(), m_parent);
    EXPECT_EQ(GetClipboardOwner(), m_parent);

    const wchar_t text[] = L"34.5 mm";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(text));
    std::memcpy(GlobalLock(block), text, sizeof(text));
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    UINT custom = RegisterClipboardFormatW(L"Lumivue Measure");
    EXPECT_GE(custom, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormatW(L"Lumivue Measure"), custom);
    wchar_t name[32] = {};
    // The result is the length of the name without its terminating null.
    EXPECT_EQ(GetClipboardFormatNameW(custom, name, 32), 15);
    SetClipboardData(custom, GlobalAlloc(GMEM_FIXED, 4));
    // Enumeration takes the previous format and gives the next, starting from 0 and ending with 0.
    // Formats that were set come in the order they were set.
    EXPECT_EQ(EnumClipboardFormats(0), static_cast<UINT>(CF_UNICODETEXT));
    EXPECT_EQ(EnumClipboardFormats(CF_UNICODETEXT), custom);
    EXPECT_EQ(EnumClipboardFormats(custom), static_cast<UINT>(CF_TEXT)) << "made formats come last";
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);

    // Only wide text was set, so this narrow text has to come from a conversion.
    auto* narrow = static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT)));
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow, "34.5 mm");

    // A new owner's EmptyClipboard tells the old one.
    HWND next = MakeControl(WC_STATICW, L"", 0, 9, m_parent);
    bool told = false;
    Parent().onMessage = [&told](HWND, UINT msg, WPARAM, LPARAM, LRESULT* result) {
        if (msg != WM_DESTROYCLIPBOARD)
            return false;
        told = true;
        *result = 0;
        return true;
    };
    // Closing first is needed because only one window can have the clipboard open. The old owner
    // stays the owner until the next window empties it, and that is when it gets the message.
    CloseClipboard();
    ASSERT_TRUE(OpenClipboard(next));
    EmptyClipboard();
    EXPECT_TRUE(told);
    EXPECT_EQ(GetClipboardOwner(), next);
}

TEST_F(ClipboardTest, PromisedFormatIsRenderedByTheOwner)
{
    // The clipboard is already open while the owner renders, so the handler sets the data without
    // opening it.
    Parent().onMessage = [](HWND, UINT msg, WPARAM wParam, LPARAM, LRESULT* result) {
        if (msg != WM_RENDERFORMAT || wParam != CF_DIB)
            return false;
        SetClipboardData(CF_DIB, MakeDib(2, 2));
        *result = 0;
        return true;
    };
    // A null handle is a promise to supply the data later. The null returned here is that handle,
    // not a failure, and the format counts as available before anything is rendered.
    EXPECT_EQ(SetClipboardData(CF_DIB, nullptr), nullptr);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    HANDLE dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    // The rendered 2 x 2 DIB has 16 bytes of pixels after its header, so a block with a header
    // alone would fail.
    EXPECT_GT(GlobalSize(dib), sizeof(BITMAPINFOHEADER));
}

TEST(GlobalMemoryTest, BlocksLockSizeAndFree)
{
    HGLOBAL fixed = GlobalAlloc(GPTR, 16);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(GlobalLock(fixed), fixed) << "a fixed block's handle is its address";
    EXPECT_EQ(GlobalHandle(fixed), fixed);
    EXPECT_EQ(static_cast<const BYTE*>(fixed)[15], 0);
    HGLOBAL moveable = GlobalAlloc(GHND, 8);
    auto* bytes = static_cast<BYTE*>(GlobalLock(moveable));
    ASSERT_NE(bytes, nullptr);
    // The last byte of the small block is marked, to show later that growing it keeps all of the
    // old contents.
    bytes[7] = 0x5A;
    EXPECT_EQ(GlobalHandle(bytes), moveable);
    // GlobalUnlock gives FALSE once the lock count reaches zero, so this is the expected result of
    // the last unlock.
    EXPECT_TRUE(GlobalUnlock(moveable) == FALSE);
    HGLOBAL grown = GlobalReAlloc(moveable, 64, GMEM_MOVEABLE);
    EXPECT_EQ(grown, moveable);
    EXPECT_EQ(GlobalSize(grown), 64u);
    // The handle stays the same across the resize but the memory may move, so the block is locked
    // again instead of using the old pointer.
    EXPECT_EQ(static_cast<BYTE*>(GlobalLock(grown))[7], 0x5A);
    GlobalUnlock(grown);
    // GlobalFree gives null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(grown), nullptr);
    EXPECT_EQ(GlobalFree(grown), grown) << "a freed block is no block";
    EXPECT_EQ(GlobalLock(grown), nullptr);
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, SIZE_T(1) << 40), nullptr);
    GlobalUnlock(fixed);
    EXPECT_EQ(GlobalFree(fixed), nullptr);
}

} // namespace
