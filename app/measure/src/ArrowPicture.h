// ArrowPicture: the 120 x 120 picture of an arrow in one of the eight directions of CCLArrow,
// a black arrow on a white ground in a 24-bit DIB, with its tip at the direction's tip offset.
// The arrow object recolours it and copies it scaled to the screen with white transparent;
// the arrow style popup shows it unrecoloured on its direction buttons.
//
// Directions: 0 up, 1 down, 2 left, 3 right, 4 up-left, 5 up-right, 6 down-left, 7 down-right.
// Bound to the thread that uses it (it holds a memory DC).
#pragma once

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

namespace measure {

inline constexpr int kArrowPictureSize = 120;
inline constexpr int kArrowDirections = 8;

// Where the tip lies in the picture of a direction; (0, 0) for a direction outside 0..7.
POINT ArrowTipOffset(int nDirection);

class ArrowPicture {
public:
    // The picture of nDirection; a direction outside 0..7 gives no picture (IsValid false).
    explicit ArrowPicture(int nDirection);
    ~ArrowPicture();
    ArrowPicture(const ArrowPicture&) = delete;
    ArrowPicture& operator=(const ArrowPicture&) = delete;

    bool IsValid() const { return m_pBits != nullptr; }
    // Every pixel whose colour, read as a COLORREF 0x00BBGGRR, is below 0xC8C8C8 takes
    // crColor; the white ground and light pixels stay.
    void Recolour(COLORREF crColor);
    // Copies the picture to pDC at (x, y), scaled to nWidth x nHeight with the stretch mode
    // COLORONCOLOR, leaving out white (0xFFFFFF) pixels.
    void DrawTo(CDC* pDC, int x, int y, int nWidth, int nHeight);
    // The colour of a picture pixel; CLR_INVALID outside the picture.
    COLORREF Pixel(int x, int y) const;

private:
    BYTE* PixelAddress(int x, int y) const;
    void DrawArrow(int nDirection);

    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap;
    BYTE* m_pBits; // top-down rows of 3-byte pixels (blue, green, red)
};

} // namespace measure
