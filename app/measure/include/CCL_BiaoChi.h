// CCL_BiaoChi: the scale bar, a horizontal bar that shows a fixed physical length (its length
// in its own bar unit, for example 100 μm) at the picture's calibration, with end ticks, an
// optional background and a label reading "length unit". One click places it.
//
// The base's scale and unit are the picture's calibration; on screen the bar is
// L = ConvertLength(length, bar unit, unit) / scale * zoom pixels long, so it follows every
// calibration change while its length and bar unit stay. A scale of 0 (or one that makes L
// infinite) gives a bar of length 0.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCL_BiaoChi : public CCLObject {
    DECLARE_SERIAL(CCL_BiaoChi)
public:
    // The largest thickness drawn: what the scale-bar dialog accepts.
    static constexpr int kMaxThickness = 100;

    CCL_BiaoChi();
    CCL_BiaoChi(const CCL_BiaoChi& src);
    // The base, position, tick height, length, thickness, background flag and bar unit.
    CCL_BiaoChi& operator=(const CCL_BiaoChi& src);
    ~CCL_BiaoChi() override;

    // The label text: the length with the object's decimals, a blank and the bar unit.
    CString LabelText() const;
    // The bar's length in zoomed pixels (L above), finite.
    float BarLength(float fZoom) const;
    // The thickness as drawn: the stored one held to 0..kMaxThickness.
    int DrawnThickness() const;

    // The base record, then x, y (floats), tick height (int), length (float), thickness (int),
    // background (int), bar unit (string).
    void Serialize(CArchive& ar) override;
    // A click places the bar's left end and top row and attaches the label centred above the
    // bar; a move shows the bar at the mouse.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // Background, bar rows, end ticks and label; the label is rebuilt and placed at every
    // drawing.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Any selection moves the bar with its label; nothing is selected, nothing moves.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    // Hit mode 4 when the rectangle holds the position.
    int HitTestRect(RECT rect, float fZoom) override;
    // The label (hit mode 2), then the bar's top row (hit mode 3).
    int HitTest(int x, int y, float fZoom) override;

    CLPoint m_ptPosition; // left end and top row of the bar, picture pixels
    int m_nTickHeight;    // how far the end ticks reach above and below the bar, screen pixels
    float m_fLength;      // the bar's length in its bar unit
    int m_nThickness;     // pixel rows of the bar, pixel columns of each tick
    int m_bBackground;    // fill a box in the label's background colour behind bar and label
    CString m_strBarUnit; // unit of the length

private:
    double BarPixels() const;
    void DrawBar(CDC* pDC, int sx, int sy, float fLength, int nPenWidth);
    void DrawBackground(CDC* pDC, int sx, int sy, float fLength, SIZE text);
};
