// The arrow pictures: drawn once per use into a DIB, recoloured and copied to the screen.
#include "ArrowPicture.h"

#include "win32/gdi_bitmap.h"

#include <cmath>

namespace measure {

namespace {

// A DIB row is padded to a multiple of 4 bytes. Here 120 * 3 = 360 already is one, so the stride
// is 360; the rounding matters only if the picture size changes.
constexpr int kStride = (kArrowPictureSize * 3 + 3) / 4 * 4;
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Compared with a pixel as one number 0x00BBGGRR, so blue weighs most: 0xC7FFFF is below the
// limit, 0xC90000 is not.
constexpr COLORREF kRecolourBelow = 0xC8C8C8;

// Tip offsets of the eight directions.
constexpr POINT kTips[kArrowDirections] = {{60, 10}, {60, 110}, {10, 60}, {110, 60},
                                           {21, 23}, {95, 23},  {24, 95}, {95, 95}};
// The unit vector from the tip back along the shaft, of each direction.
constexpr double kDiagonal = 0.70710678118654752;
// Picture y grows downwards, so the up arrow, whose tip is near the top edge, has its shaft
// running along (0, 1). The rows must keep the order of kTips.
constexpr double kBack[kArrowDirections][2] = {{0, 1},
                                               {0, -1},
                                               {1, 0},
                                               {-1, 0},
                                               {kDiagonal, kDiagonal},
                                               {-kDiagonal, kDiagonal},
                                               {kDiagonal, -kDiagonal},
                                               {-kDiagonal, -kDiagonal}};

// The arrow's outline in its own frame: distance back from the tip, half width across.
constexpr double kOutline[7][2] = {{0, 0},     {44, 30},  {44, 11}, {100, 11},
                                   {100, -11}, {44, -11}, {44, -30}};

} // namespace

POINT ArrowTipOffset(int nDirection)
{
    if (nDirection < 0 || nDirection >= kArrowDirections)
        return POINT{0, 0};
    return kTips[nDirection];
}

// m_pBits is set only after the bitmap is selected into the memory DC. An early return therefore
// leaves it null, IsValid stays false, and the drawing methods do nothing.
ArrowPicture::ArrowPicture(int nDirection) : m_pOldBitmap(nullptr), m_pBits(nullptr)
{
    if (nDirection < 0 || nDirection >= kArrowDirections)
        return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kArrowPictureSize;
    // The negative height makes the DIB top-down: row 0 is the top row, which PixelAddress relies
    // on.
    info.bmiHeader.biHeight = -kArrowPictureSize;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pBits, nullptr, 0);
    if (hBitmap == nullptr)
        return;
    // Attached before the remaining checks, so that m_bitmap owns the handle and frees it even
    // when the constructor gives up below.
    m_bitmap.Attach(hBitmap);
    if (pBits == nullptr || !m_dc.CreateCompatibleDC(nullptr))
        return;
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    m_pBits = static_cast<BYTE*>(pBits);
    DrawArrow(nDirection);
}

ArrowPicture::~ArrowPicture()
{
    // GDI can't delete a bitmap that is still selected into a DC. m_bitmap is declared after m_dc
    // and so is destroyed first; the old bitmap has to go back before that.
    if (m_pOldBitmap != nullptr)
        m_dc.SelectObject(m_pOldBitmap);
}

// A white ground and the black arrow polygon (outlined in black too, so the tip pixel itself
// is part of the arrow).
void ArrowPicture::DrawArrow(int nDirection)
{
    m_dc.FillSolidRect(0, 0, kArrowPictureSize, kArrowPictureSize, kWhite);
    const POINT tip = kTips[nDirection];
    const double bx = kBack[nDirection][0];
    const double by = kBack[nDirection][1];
    POINT outline[7];
    // Example for direction 0, tip (60, 10) and back vector (0, 1): the outline point 44 back and
    // 30 across lands at (60 - 30, 10 + 44) = (30, 54).
    for (int i = 0; i < 7; ++i) {
        const double along = kOutline[i][0];
        const double across = kOutline[i][1];
        // Across is the back vector turned a quarter.
        outline[i] = POINT{static_cast<LONG>(std::lround(tip.x + along * bx - across * by)),
                           static_cast<LONG>(std::lround(tip.y + along * by + across * bx))};
    }
    CBrush brush(RGB(0, 0, 0));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* pOldBrush = m_dc.SelectObject(&brush);
    CPen* pOldPen = m_dc.SelectObject(&pen);
    m_dc.Polygon(outline, 7);
    // The pen and brush are locals and must be out of the DC before their destructors run.
    m_dc.SelectObject(pOldPen);
    m_dc.SelectObject(pOldBrush);
}

BYTE* ArrowPicture::PixelAddress(int x, int y) const
{
    // Pixel (2, 1) lies at byte 360 + 6 = 366. There is no range check here; callers keep x and y
    // within 0..119.
    return m_pBits + static_cast<size_t>(y) * kStride + static_cast<size_t>(x) * 3;
}

void ArrowPicture::Recolour(COLORREF crColor)
{
    if (!IsValid())
        return;
    for (int y = 0; y < kArrowPictureSize; ++y) {
        for (int x = 0; x < kArrowPictureSize; ++x) {
            BYTE* p = PixelAddress(x, y);
            // The bytes lie blue, green, red, hence the reversed indexes. A pixel recoloured to a
            // value at or above the limit no longer matches, so a second call can't change it
            // again.
            if (RGB(p[2], p[1], p[0]) < kRecolourBelow) {
                p[0] = GetBValue(crColor);
                p[1] = GetGValue(crColor);
                p[2] = GetRValue(crColor);
            }
        }
    }
}

void ArrowPicture::DrawTo(CDC* pDC, int x, int y, int nWidth, int nHeight)
{
    if (!IsValid())
        return;
    // The DC belongs to the caller, so its stretch mode is put back after the copy.
    const int nOldMode = pDC->SetStretchBltMode(COLORONCOLOR);
    pDC->TransparentBlt(x, y, nWidth, nHeight, &m_dc, 0, 0, kArrowPictureSize, kArrowPictureSize,
                        kWhite);
    pDC->SetStretchBltMode(nOldMode);
}

COLORREF ArrowPicture::Pixel(int x, int y) const
{
    if (!IsValid() || x < 0 || y < 0 || x >= kArrowPictureSize || y >= kArrowPictureSize)
        return CLR_INVALID;
    const BYTE* p = PixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
}

} // namespace measure
