// CCLArrow: an annotation arrow, a filled arrow picture in one of eight directions whose tip
// points at the clicked picture point, in its own colour, at a fixed size on screen. One click
// places it; it has no label, no handles and no measured value, and is never dragged.
//
// The tip is stored in picture pixels; the origin (the picture's top-left corner) is derived
// from it for the zoom of each drawing, so the tip stays on its picture point while the arrow
// keeps its size on screen. Directions are those of measure::ArrowPicture.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLArrow : public CCLObject {
    DECLARE_SERIAL(CCLArrow)
public:
    CCLArrow();
    CCLArrow(const CCLArrow& src);
    CCLArrow& operator=(const CCLArrow& src);
    ~CCLArrow() override;

    // Sets direction, width and height; the scale factor becomes width / 120 in single
    // precision (exactly 0.25 for 30, 1 for 120), so the tip lands on its picture point.
    void SetStyle(int nDirection, int nWidth, int nHeight);
    // Origin = (zoom * tip - tip offset * scale factor) / zoom, per axis.
    void ComputeOrigin(int nDirection, float fScaleFactor, float fZoom);
    SIZE GetSize() const;
    int GetDirection() const;
    void SetArrowColor(COLORREF crColor);
    COLORREF GetArrowColor() const;

    // The base record, then height, width, origin x, origin y, scale factor, direction,
    // tip x, tip y, arrow colour.
    void Serialize(CArchive& ar) override;
    // A click sets the tip at (x / zoom, y / zoom) and completes the arrow; moves do nothing.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // The recoloured picture with white transparent, and while selected a frame around it.
    // A direction outside 0..7 draws nothing.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit mode 3 inside the picture's screen rectangle (right and bottom excluded).
    int HitTest(int x, int y, float fZoom) override;
    // Hit mode 4 when the rectangle holds the picture's top-left or bottom-right corner.
    int HitTestRect(RECT rect, float fZoom) override;

    int m_nDirection;
    float m_fScaleFactor; // width / 120
    CLPoint m_ptTip;      // the clicked point, picture pixels
    CLPoint m_ptOrigin;   // top-left corner of the picture for the last zoom, picture pixels
    int m_nWidth;         // size on screen, pixels
    int m_nHeight;
    COLORREF m_crArrow;
};
