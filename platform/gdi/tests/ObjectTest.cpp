// GDI objects and handles: values, type checks, deletion rules, selection, saved states and
// records.
#include "GdiCanvas.h"

#include "win32/error.h"
#include "win32/handle.h"

#include <set>

namespace {

using gditest::Canvas;
using gditest::kBlack;

TEST(GdiHandles, AreOddNeverReusedAndNeverKernelHandles)
{
    std::set<uintptr_t> seen;
    for (int i = 0; i < 200; ++i) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(i, 0, 0));
        const auto value = reinterpret_cast<uintptr_t>(pen);
        EXPECT_EQ(value % 2, 1u);
        EXPECT_GT(value, 0x10000u);
        EXPECT_LE(value, 0xFFFFFFFFu);
        // The pen from the round before is already deleted, so a recycled value would turn up here
        // as a duplicate that insert refuses.
        EXPECT_TRUE(seen.insert(value).second);
        ASSERT_TRUE(DeleteObject(pen));
        EXPECT_EQ(GetObjectType(pen), 0u) << "a deleted handle names nothing";
    }
    HBRUSH brush = CreateSolidBrush(0);
    // CloseHandle must refuse a GDI handle, and the brush is still there to be deleted with
    // DeleteObject.
    EXPECT_FALSE(CloseHandle(brush));
    DeleteObject(brush);
}

TEST(GdiHandles, WrongKindsFailLikeGdi)
{
    Canvas canvas(8, 8);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
    const RECT r{0, 0, 4, 4};
    // Clears the error code so that the value read below must come from the failed FillRect.
    SetLastError(0);
    // The pen is a live object of the wrong type, so this tests the type check and not the lookup
    // of a dead handle.
    EXPECT_EQ(FillRect(canvas.Dc(), &r, reinterpret_cast<HBRUSH>(pen)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(PtInRegion(reinterpret_cast<HRGN>(pen), 1, 1), FALSE);
    EXPECT_FALSE(LineTo(reinterpret_cast<HDC>(pen), 3, 3));
    EXPECT_EQ(SelectObject(canvas.Dc(), canvas.Dc()), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.Dc())) << "DCs go with DeleteDC";
    EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetObjectType(canvas.Dc()), static_cast<DWORD>(OBJ_MEMDC));
    DeleteObject(pen);
    // The same handle was a valid pen until the line above, so the refusal comes from the
    // deletion.
    EXPECT_EQ(SelectObject(canvas.Dc(), pen), nullptr) << "deleted";
}

TEST(GdiObjects, StockObjectsSurviveDeletionAndSelectedPensLiveOn)
{
    Canvas canvas(8, 8);
    HGDIOBJ black = GetStockObject(BLACK_PEN);
    // Deleting a stock object reports success but leaves the object in place, as the type check
    // after it shows.
    EXPECT_TRUE(DeleteObject(black));
    EXPECT_EQ(GetObjectType(black), static_cast<DWORD>(OBJ_PEN));
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(canvas.Dc(), red);
    // Unlike a selected bitmap, a selected pen can be deleted: the call succeeds and the DC goes
    // on drawing with it.
    EXPECT_TRUE(DeleteObject(red));
    MoveToEx(canvas.Dc(), 0, 1, nullptr);
    LineTo(canvas.Dc(), 8, 1);
    EXPECT_EQ(canvas.At(3, 1), RGB(255, 0, 0)) << "the DC still draws with it";
    // Puts the stock pen back, so the canvas does not end with the deleted pen selected.
    SelectObject(canvas.Dc(), black);
}

TEST(GdiObjects, BitmapsAreSelectedIntoOneDcAtATime)
{
    Canvas canvas(8, 8);
    HDC other = CreateCompatibleDC(canvas.Dc());
    // The canvas DC already holds this bitmap, so a second DC is refused and, for the same reason,
    // the deletion below fails.
    EXPECT_EQ(SelectObject(other, canvas.Bitmap()), nullptr);
    EXPECT_FALSE(DeleteObject(canvas.Bitmap()));
    HBITMAP spare = CreateCompatibleBitmap(canvas.Dc(), 4, 4);
    // SelectObject returns the object it replaces, which is the only way this test gets hold of
    // the default bitmap.
    HGDIOBJ first = SelectObject(other, spare);
    ASSERT_NE(first, nullptr);
    BITMAP bm{};
    ASSERT_TRUE(GetObjectW(first, sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 1) << "a new memory DC holds the 1 x 1 default bitmap";
    EXPECT_EQ(bm.bmBitsPixel, 1);
    ASSERT_TRUE(GetObjectW(spare, sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    // Four pixels of 32 bits each make a row of 16 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 16);
    DeleteDC(other);
    // This succeeds only because the DC that held the bitmap is gone; order matters here.
    EXPECT_TRUE(DeleteObject(spare)) << "released by DeleteDC";
    HBITMAP empty = CreateCompatibleBitmap(canvas.Dc(), 0, 5);
    // The handle itself is compared, so both DC and zero-size request must share one default
    // bitmap.
    EXPECT_EQ(empty, first) << "no size: the 1 x 1 default bitmap";
}

TEST(GdiObjects, SaveAndRestoreTheDrawingState)
{
    Canvas canvas(8, 8);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
    // SaveDC returns the depth of the stack of saved states, first 1 and then 2.
    const int level = SaveDC(canvas.Dc());
    EXPECT_EQ(level, 1);
    SelectObject(canvas.Dc(), pen);
    SetTextColor(canvas.Dc(), RGB(1, 2, 3));
    SetROP2(canvas.Dc(), R2_XORPEN);
    SetMapMode(canvas.Dc(), MM_LOMETRIC);
    EXPECT_EQ(SaveDC(canvas.Dc()), 2);
    SetBkMode(canvas.Dc(), TRANSPARENT);
    // A negative number counts back from the newest state. This undoes only the background mode,
    // as the XOR mode was set before the second save.
    ASSERT_TRUE(RestoreDC(canvas.Dc(), -1));
    EXPECT_EQ(GetBkMode(canvas.Dc()), OPAQUE);
    EXPECT_EQ(GetROP2(canvas.Dc()), R2_XORPEN);
    // A positive number names a level. Going back to 1 undoes the pen, text colour, drawing mode
    // and map mode together.
    ASSERT_TRUE(RestoreDC(canvas.Dc(), level));
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_EQ(GetTextColor(canvas.Dc()), kBlack);
    EXPECT_EQ(GetROP2(canvas.Dc()), R2_COPYPEN);
    EXPECT_EQ(GetMapMode(canvas.Dc()), MM_TEXT);
    // Restoring a level also removes it from the stack, so the same number fails the second time.
    EXPECT_FALSE(RestoreDC(canvas.Dc(), 1)) << "nothing saved any more";
    // The restore has put the black stock pen back, so the dotted pen is no longer selected here.
    DeleteObject(pen);
}

TEST(GdiObjects, RecordsComeBackAsCreated)
{
    HPEN pen = CreatePen(PS_DASH, 3, RGB(9, 8, 7));
    LOGPEN lp{};
    // The return value is the number of bytes written, so it has to match the whole record.
    ASSERT_EQ(GetObjectW(pen, sizeof(lp), &lp), static_cast<int>(sizeof(lp)));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    // A pen's width is kept in the x member of a POINT.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    // With no buffer the call returns the size a caller has to provide.
    EXPECT_EQ(GetObjectW(pen, 0, nullptr), static_cast<int>(sizeof(LOGPEN)));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    LOGBRUSH lb{};
    ASSERT_TRUE(GetObjectW(brush, sizeof(lb), &lb));
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    DeleteObject(pen);
    DeleteObject(brush);
}

} // namespace
