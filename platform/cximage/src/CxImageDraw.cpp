// CxImage: painting into device contexts and conversion from and to bitmaps.
#include "cximage/CxImage.h"

#include "PictureLimits.h"
#include "win32/gdi.h"

#include <utility>

using platform::cximage::PictureData;

namespace {

// A DIB header with the grey colour table of 8-bit pictures.
struct PictureInfo {
    // Must stay first and directly before colors: AsBitmapInfo passes this struct off as a
    // BITMAPINFO, whose colour table follows its header.
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

PictureInfo DescribePicture(const PictureData& p)
{
    PictureInfo info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = static_cast<LONG>(p.width);
    // A positive height tells GDI that the rows are bottom-up, as the store keeps them.
    info.header.biHeight = static_cast<LONG>(p.height);
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(p.bpp);
    info.header.biCompression = BI_RGB;
    info.header.biSizeImage = static_cast<DWORD>(p.ImageBytes());
    // 24-bit pictures carry their colours in the pixels, so biClrUsed and the table stay zero.
    if (p.bpp == 8) {
        info.header.biClrUsed = 256;
        for (int i = 0; i < 256; ++i)
            info.colors[i] =
                RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    }
    return info;
}

// The result points into info, which has to outlive every call that uses it.
const BITMAPINFO* AsBitmapInfo(const PictureInfo& info)
{
    return reinterpret_cast<const BITMAPINFO*>(&info);
}

// A memory DC for calls that need one when the caller gave none.
class ScratchDC {
public:
    explicit ScratchDC(HDC given) : m_dc(given ? given : CreateCompatibleDC(nullptr)), m_own(!given)
    {}
    ~ScratchDC()
    {
        // A DC passed in by the caller is left alone; just one created here is deleted, and
        // creation may have failed.
        if (m_own && m_dc)
            DeleteDC(m_dc);
    }
    // A copy would delete the same DC a second time.
    ScratchDC(const ScratchDC&) = delete;
    ScratchDC& operator=(const ScratchDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
    bool m_own;
};

} // namespace

// All drawing methods end here. A negative cx or cy selects the picture's own width or height,
// while 0 is passed through. The result is 1 if GDI reports drawn lines and 0 otherwise, not the
// line count.
long CxImage::Paint(HDC hdc, long x, long y, long cx, long cy, const RECT* clip, int stretchMode,
                    DWORD rop) const
{
    if (!IsValid() || !hdc)
        return 0;
    if (cx < 0)
        cx = m_data.width;
    if (cy < 0)
        cy = m_data.height;
    const PictureInfo info = DescribePicture(m_data);
    // The stretch mode and the clip are the caller's: both come back as they were.
    if (SaveDC(hdc) == 0)
        return 0;
    SetStretchBltMode(hdc, stretchMode);
    // Intersecting narrows the clip region already set in the DC, so painting cannot spill outside
    // what the caller allowed.
    if (clip)
        IntersectClipRect(hdc, clip->left, clip->top, clip->right, clip->bottom);
    const int lines = StretchDIBits(hdc, static_cast<int>(x), static_cast<int>(y),
                                    static_cast<int>(cx), static_cast<int>(cy), 0, 0,
                                    static_cast<int>(m_data.width), static_cast<int>(m_data.height),
                                    m_data.bits.get(), AsBitmapInfo(info), DIB_RGB_COLORS, rop);
    // -1 restores the state saved most recently, the one from SaveDC above. Any return added
    // between the two calls would leave the DC altered and a saved state on its stack.
    RestoreDC(hdc, -1);
    return lines > 0 ? 1 : 0;
}

long CxImage::Draw(HDC hdc, long x, long y, long cx, long cy, RECT* pClipRect, bool bSmooth) const
{
    // HALFTONE averages source pixels when scaling, and COLORONCOLOR drops surplus lines, which is
    // faster but coarser.
    return Paint(hdc, x, y, cx, cy, pClipRect, bSmooth ? HALFTONE : COLORONCOLOR, SRCCOPY);
}

long CxImage::Draw(HDC hdc, const RECT& rect, RECT* pClipRect, bool bSmooth) const
{
    return Draw(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, pClipRect,
                bSmooth);
}

long CxImage::Draw2(HDC hdc, long x, long y, long cx, long cy) const
{
    return Paint(hdc, x, y, cx, cy, nullptr, COLORONCOLOR, SRCCOPY);
}

long CxImage::Stretch(HDC hdc, long x, long y, long cx, long cy, DWORD dwRop) const
{
    return Paint(hdc, x, y, cx, cy, nullptr, COLORONCOLOR, dwRop);
}

HBITMAP CxImage::MakeBitmap(HDC hdc) const
{
    if (!IsValid()) {
        Fail("no picture");
        return nullptr;
    }
    ScratchDC dc(hdc);
    if (!dc.Get()) {
        Fail("no device context");
        return nullptr;
    }
    const PictureInfo info = DescribePicture(m_data);
    // CBM_INIT makes GDI fill the new bitmap from the picture's pixels. The bitmap is independent
    // of this object, and the caller must release it with DeleteObject.
    HBITMAP bitmap = CreateDIBitmap(dc.Get(), &info.header, CBM_INIT, m_data.bits.get(),
                                    AsBitmapInfo(info), DIB_RGB_COLORS);
    if (!bitmap)
        Fail("bitmap refused by the drawing layer");
    return bitmap;
}

bool CxImage::CreateFromHBITMAP(HBITMAP hbmp, HPALETTE)
{
    BITMAP bm{};
    if (!hbmp || GetObject(hbmp, sizeof(bm), &bm) <= 0)
        return Fail("not a bitmap");
    size_t stride = 0;
    // The target is 24-bit whatever the bitmap's own depth, because GetDIBits converts to the
    // format asked for in info.
    if (!platform::cximage::CheckPictureSize(bm.bmWidth, bm.bmHeight, 24, &stride, &m_lastError))
        return false;
    PictureData data;
    if (!platform::cximage::AllocatePicture(bm.bmWidth, bm.bmHeight, 24, &data))
        return Fail("out of memory");
    ScratchDC dc(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = bm.bmWidth;
    // Positive, so that GetDIBits delivers the bottom row first, straight into the store's layout.
    info.bmiHeader.biHeight = bm.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Fewer lines than the full height count as failure. The pixels go into a local picture, so
    // the current one survives every error return here.
    if (!dc.Get() || GetDIBits(dc.Get(), hbmp, 0, static_cast<UINT>(bm.bmHeight), data.bits.get(),
                               &info, DIB_RGB_COLORS) != bm.bmHeight)
        return Fail("cannot read the bitmap");
    Adopt(std::move(data));
    return Succeed();
}
