// Region conversions: a region is rendered into a mask and read back as rows of runs.
#include "window/RegionConvert.h"

#include "gdi/Surface.h"
#include "win32/gdi.h"

namespace platform::user {

namespace {

// Red 0 marks a pixel inside the region. With reds 255, 0, 0, 255 in row 2 and an offset of (10,
// 5), x stops at 1 and then 3, which adds a run at (11, 7), 2 wide and 1 high.
QRegion RunsOfMask(const QImage& mask, int dx, int dy)
{
    QRegion result;
    for (int y = 0; y < mask.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        int x = 0;
        while (x < mask.width()) {
            while (x < mask.width() && qRed(row[x]) != 0)
                ++x;
            int start = x;
            while (x < mask.width() && qRed(row[x]) == 0)
                ++x;
            // A row that ends outside the region leaves an empty run, which is not added.
            if (x > start)
                result += QRect(start + dx, y + dy, x - start, 1);
        }
    }
    return result;
}

} // namespace

QRegion RegionFromHrgn(HRGN region)
{
    RECT box{};
    int kind = region ? GetRgnBox(region, &box) : RGN_ERROR;
    if (kind == RGN_ERROR || kind == NULLREGION)
        return {};
    if (kind == SIMPLEREGION)
        return QRegion(box.left, box.top, box.right - box.left, box.bottom - box.top);
    auto surface = gdi::Surface::Create(box.right - box.left, box.bottom - box.top);
    if (!surface)
        return {};
    // A copy is shifted so the caller's region stays where it is. The shift puts the box's corner
    // at the mask's origin, and RunsOfMask adds it back.
    HRGN shifted = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(shifted, region, nullptr, RGN_COPY);
    OffsetRgn(shifted, -box.left, -box.top);
    HDC hdc = gdi::CreateSurfaceDC(surface);
    FillRgn(hdc, shifted, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DeleteDC(hdc);
    DeleteObject(shifted);
    return RunsOfMask(surface->Snapshot(), box.left, box.top);
}

HRGN HrgnFromRegion(const QRegion& region)
{
    // CombineRgn needs an existing destination, and an empty input thus still returns a valid,
    // empty region.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (const QRect& rect : region) {
        HRGN part = CreateRectRgn(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
        CombineRgn(result, result, part, RGN_OR);
        DeleteObject(part);
    }
    return result;
}

} // namespace platform::user
