// CDCcircle: the distance between the centres of two circles. Four clicks: the first centre,
// a point on the first rim, the second centre, a point on the second rim. Measured values: 1
// and 7 the distance of the centres (the label shows value 7), 6 the first radius, 4 and 5 the
// first circle's perimeter and area; the base's second-circle values hold the second radius,
// area and perimeter. The first centre selects the whole object (handle 0); handles 1 to 3
// are the first rim point, the second centre and the second rim point.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CDCcircle : public CCLObject {
    DECLARE_SERIAL(CDCcircle)
public:
    CDCcircle();
    CDCcircle(const CDCcircle& src);
    // The base, the four points and the three second-circle values; not the midpoint.
    CDCcircle& operator=(const CDCcircle& src);
    ~CDCcircle() override;

    // The base record, then first centre x, y, second centre x, y, second rim x, y, first rim
    // x, y (floats). Loading computes the second circle's values from its points.
    void Serialize(CArchive& ar) override;
    // Four clicks; the label is attached at the midpoint of the centres by the third.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // Both circles, the line between the centres and both centre marks.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit modes 3 and 4 move all four points (the midpoint stays); a handle moves its point.
    // Then every value is recomputed, the centre distance included.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    // Either centre or either rim point in the rectangle.
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; first centre (body); handles 1 to 3; then the first circle's rim, within 5 pixels.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    CLPoint m_ptCentre1; // body handle (0)
    CLPoint m_ptCentre2; // handle 2
    CLPoint m_ptMiddle;  // midpoint of the centres at creation: the label anchor; not stored
    CLPoint m_ptRim1;    // handle 1
    CLPoint m_ptRim2;    // handle 3

private:
    // The four points and the second circle's values.
    void CopyCircles(const CDCcircle& src);
    void UpdateFirstCircle();
    void UpdateSecondCircle();
    void UpdateDistance();
    void DrawCircles(CDC* pDC, float fZoom, int nScrollX, int nScrollY, bool bSecond);
};
