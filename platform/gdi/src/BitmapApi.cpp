// Device-dependent bitmaps.
#include "DeviceContext.h"
#include "Dib.h"
#include "SurfaceImpl.h"

#include "win32/error.h"
#include "win32/gdi_bitmap.h"
#include "win32/gdi_dc.h"

#include <algorithm>

using namespace platform::gdi;

namespace {

// Creates bitmap objects backed by a Surface and registers them in the handle table. Creation with
// a zero width or height yields the shared default bitmap instead of a new one; other sizes are
// checked, a black surface is made, optional bits are copied in, and RegisterBitmap wraps the
// result. The indirect and DIB variants check their record, then go through the plain creators.
constexpr int kMaxBitmapSide = 1 << 15;

HBITMAP RegisterBitmap(std::shared_ptr<Surface> surface, int bitsPixel)
{
    // Callers pass a failed Surface::Create straight in, so the out-of-memory error is set here
    // for them all.
    if (!surface) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return static_cast<HBITMAP>(
        RegisterObject(std::make_shared<Bitmap>(std::move(surface), bitsPixel)));
}

bool ValidSize(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide;
}

// Loads a bit image (rows padded to 2 bytes; 1-bit: a set bit is white) into the surface.
void LoadBitImage(Surface& surface, int bitsPixel, const uint8_t* bits)
{
    SurfaceLock lock(surface);
    PixelBuffer& px = lock.Pixels();
    // Rows are padded to whole 16-bit words: 3 pixels at 24 bits are 72 bits, (72 + 15) / 16 = 5
    // words, so 10 bytes.
    const size_t stride = ((static_cast<size_t>(px.width) * bitsPixel + 15) / 16) * 2;
    for (int y = 0; y < px.height; ++y) {
        const uint8_t* row = bits + stride * static_cast<size_t>(y);
        for (int x = 0; x < px.width; ++x) {
            uint32_t rgb = 0;
            if (bitsPixel == 1) {
                // The leftmost pixel is the high bit: x = 10 tests 0x20 in byte 1.
                rgb = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFu : 0;
            } else {
                const uint8_t* p = row + static_cast<ptrdiff_t>(x) * (bitsPixel / 8);
                // Source bytes run blue, green, red and are packed as 0xRRGGBB, the reverse of
                // COLORREF; the fourth byte of a 32-bit pixel is ignored.
                rgb = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
            }
            px.Put(x, y, rgb);
        }
    }
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy)
{
    if (!LookupDC(hdc))
        return nullptr;
    // Must precede ValidSize, which refuses zero.
    if (cx == 0 || cy == 0)
        return static_cast<HBITMAP>(DefaultBitmap()->Handle());
    if (!ValidSize(cx, cy)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return RegisterBitmap(Surface::Create(cx, cy, RGB(0, 0, 0)), 32);
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits)
{
    if (nWidth == 0 || nHeight == 0)
        return static_cast<HBITMAP>(DefaultBitmap()->Handle());
    if (!ValidSize(nWidth, nHeight) || nPlanes != 1 ||
        (nBitCount != 1 && nBitCount != 24 && nBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto surface = Surface::Create(nWidth, nHeight, RGB(0, 0, 0));
    if (surface && lpBits)
        LoadBitImage(*surface, static_cast<int>(nBitCount), static_cast<const uint8_t*>(lpBits));
    // 24-bit input is recorded as 32 bits per pixel; only monochrome keeps its own depth.
    return RegisterBitmap(std::move(surface), nBitCount == 1 ? 1 : 32);
}

HBITMAP CreateBitmapIndirect(const BITMAP* pbm)
{
    if (!pbm) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const LONG needed = ((pbm->bmWidth * pbm->bmBitsPixel + 15) / 16) * 2;
    // LoadBitImage steps by its own computed stride, so shorter source rows are refused.
    if (pbm->bmBits && pbm->bmWidthBytes < needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const void* pjBits,
                       const BITMAPINFO* pbmi, UINT iUsage)
{
    if (!pbmih) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A negative biHeight marks a top-down DIB; the bitmap needs the magnitude.
    const int height = pbmih->biHeight < 0 ? -pbmih->biHeight : pbmih->biHeight;
    HBITMAP bitmap = CreateCompatibleBitmap(hdc, pbmih->biWidth, height);
    // The default bitmap is shared, so it is returned before bits could be written to it or a
    // failure delete it.
    if (!bitmap || !(flInit & CBM_INIT) || bitmap == DefaultBitmap()->Handle())
        return bitmap;
    if (SetDIBits(hdc, bitmap, 0, static_cast<UINT>(height), pjBits, pbmi, iUsage) == 0) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

BOOL GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize)
{
    auto bitmap = LookupAs<Bitmap>(hbit);
    if (!bitmap || !lpsize)
        return FALSE;
    *lpsize = bitmap->Dimension();
    return TRUE;
}
