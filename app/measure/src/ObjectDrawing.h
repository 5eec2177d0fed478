// Drawing helpers shared by the measurement classes: the object's pen, the handle squares,
// segments and the end marks of lines and distances. Coordinates are screen pixels.
#pragma once

#include "mfc/CDC.h"
#include "mfc/CGdiObject.h"

namespace measure {

// Creates a pen and selects it into the DC for the lifetime of the object. A pen style the
// drawing layer refuses (a crafted record can hold any number) draws as a solid pen of the
// same width and colour.
class ScopedPen {
public:
    ScopedPen(CDC* pDC, int nStyle, int nWidth, COLORREF crColor);
    ~ScopedPen();
    ScopedPen(const ScopedPen&) = delete;
    ScopedPen& operator=(const ScopedPen&) = delete;

private:
    CDC* m_pDC;
    CPen m_pen;
    CPen* m_pOldPen;
};

// A filled square of half-size h around c, from (c.x - h, c.y - h) to (c.x + h, c.y + h),
// in crColor with a null pen (no outline).
void FillSquare(CDC* pDC, POINT c, int h, COLORREF crColor);

// A segment from a to b with the selected pen.
void DrawSegment(CDC* pDC, POINT a, POINT b);

// The perpendicular marks of a line at its screen end point e, with the selected pen. dx and
// dy are start x - end x and end y - start y in picture pixels (note the signs); nLength is
// the mark length L and nSteep the steepness limit T. A mark is centred on e and spans 2 L
// along x, or along y when it is steep; a segment of length 0 has none.
void DrawEndMarks(CDC* pDC, POINT e, float dx, float dy, int nLength, int nSteep);

// The rectangle holds the point: left <= x < right and top <= y < bottom.
bool RectContains(const RECT& rect, POINT pt);

} // namespace measure
