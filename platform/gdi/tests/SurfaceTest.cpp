// Surfaces for the window layer: DCs over a backing image, the changed rectangle and its
// notifier, the system clip, resizing, and painting from another thread while reading.
#include "gdi/Surface.h"
#include "win32/gdi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using platform::gdi::CreateSurfaceDC;
using platform::gdi::Surface;

// Checks that painting through a surface's DC reaches its image, is gathered into one changed
// rectangle and stays within the system clip, and that resizing and reading from another thread
// work. Paint calls enlarge the rectangle, the notifier fires on the first change, and it fires
// again only after TakeDirtyRect has emptied the rectangle. Results are read through Snapshot or
// Read as a QImage, whose pixels are 0xAARRGGBB while a COLORREF is 0x00BBGGRR.
TEST(Surface, DcPaintsIntoTheImageAndReportsWhatChanged)
{
    auto surface = Surface::Create(40, 30, RGB(255, 255, 255));
    ASSERT_NE(surface, nullptr);
    int notified = 0;
    surface->SetChangeNotifier([&] { ++notified; });
    HDC dc = CreateSurfaceDC(surface);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(platform::gdi::SurfaceOfDC(dc), surface);
    const RECT a{5, 6, 10, 12}, b{20, 2, 22, 4};
    FillRect(dc, &a, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    FillRect(dc, &b, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(notified, 1) << "once until the peer takes the rectangle";
    RECT dirty = surface->TakeDirtyRect();
    // The result is the bounding box of both fills, gaps included: left and right are 5 and 22,
    // top and bottom are 2 and 12.
    EXPECT_TRUE(EqualRect(&dirty, std::data({RECT{5, 2, 22, 12}})));
    dirty = surface->TakeDirtyRect();
    EXPECT_TRUE(IsRectEmpty(&dirty));
    SetPixel(dc, 0, 0, RGB(1, 2, 3));
    EXPECT_EQ(notified, 2);
    const QImage image = surface->Snapshot();
    EXPECT_EQ(image.pixel(5, 6), 0xFF000000u);
    // The corner (10, 12) of the first fill is exclusive, so it keeps the background.
    EXPECT_EQ(image.pixel(10, 12), 0xFFFFFFFFu);
    EXPECT_EQ(image.pixel(0, 0), 0xFF010203u);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    DeleteDC(dc);
}

TEST(Surface, SystemClipLimitsPaintingLikeAnUpdateRegion)
{
    auto surface = Surface::Create(20, 20, RGB(255, 255, 255));
    HRGN update = CreateRectRgn(4, 4, 8, 8);
    HDC dc = CreateSurfaceDC(surface, update);
    // The handle goes before the first paint, so the clipping below must not depend on the caller
    // keeping it.
    DeleteObject(update);
    const RECT all{0, 0, 20, 20};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    const QImage image = surface->Snapshot();
    EXPECT_EQ(image.pixel(4, 4), 0xFF000000u);
    EXPECT_EQ(image.pixel(8, 8), 0xFFFFFFFFu);
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_TRUE(EqualRect(&box, std::data({RECT{4, 4, 8, 8}})));
    // A null region lifts the limit, so the next fill reaches the far corner.
    ASSERT_TRUE(platform::gdi::SetSurfaceDCSystemClip(dc, nullptr));
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(surface->Snapshot().pixel(19, 19), 0xFF000000u);
    DeleteDC(dc);
}

TEST(Surface, ResizeKeepsTheOverlapAndFillsTheRest)
{
    auto surface = Surface::Create(4, 4, RGB(255, 0, 0));
    // Going from 4 by 4 to 6 by 2, columns 0 to 3 of rows 0 and 1 stay red, and columns 4 and 5
    // are new and blue.
    ASSERT_TRUE(surface->Resize(6, 2, RGB(0, 0, 255)));
    surface->TakeDirtyRect();
    const QImage image = surface->Snapshot();
    EXPECT_EQ(image.size(), QSize(6, 2));
    EXPECT_EQ(image.pixel(3, 1), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(4, 1), 0xFF0000FFu);
    EXPECT_FALSE(surface->Resize(0, 5));
    EXPECT_EQ(Surface::Create(0, 10), nullptr);
}

TEST(Surface, CaptureThreadPaintsWhileTheUiThreadReads)
{
    auto surface = Surface::Create(64, 64, RGB(255, 255, 255));
    std::atomic<bool> done{false};
    std::thread capture([&] {
        HDC dc = CreateSurfaceDC(surface);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        SelectObject(dc, pen);
        for (int i = 0; i < 64; ++i) {
            MoveToEx(dc, 0, i, nullptr);
            // LineTo leaves out its end point, so 64 is needed to paint column 63, which is
            // checked at the end.
            LineTo(dc, 64, i);
        }
        // The pen is still selected, so the DC has to go before the pen can be deleted.
        DeleteDC(dc);
        DeleteObject(pen);
        done = true;
    });
    int reads = 0;
    // The body runs before the flag is tested, so at least one read happens even if the painter
    // has already finished.
    do {
        surface->Read([&](const QImage& image) { EXPECT_EQ(image.width(), 64); });
        ++reads;
    } while (!done);
    capture.join();
    EXPECT_GT(reads, 0);
    const QImage image = surface->Snapshot();
    for (int y = 0; y < 64; ++y)
        EXPECT_EQ(image.pixel(63, y), 0xFF000000u) << y;
}

} // namespace
