// CCLCircle_D: a circle by the two ends of a diameter. Two clicks give the ends; the centre is
// their midpoint. Measured values: 6 the radius, 4 the perimeter, 5 the area (picture pixels).
// The centre selects the whole circle (handle 0); handles 1 and 2 are the ends.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLCircle_D : public CCLObject {
    DECLARE_SERIAL(CCLCircle_D)
public:
    CCLCircle_D();
    CCLCircle_D(const CCLCircle_D& src);
    CCLCircle_D& operator=(const CCLCircle_D& src);
    ~CCLCircle_D() override;

    // The base record, then centre x, y, first end x, y, second end x, y (floats).
    void Serialize(CArchive& ar) override;
    // Two clicks; a move after the first draws the circle and the diameter.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // The circle around the integer midpoint of the two screen ends.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit modes 3 and 4 move the whole circle; a handle moves its end, and the centre and the
    // values follow.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; centre (body); the ends (handles 1 and 2); then the rim, within 5 pixels.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    CLPoint m_ptCentre; // midpoint of the ends
    CLPoint m_ptEnd1;   // handle 1
    CLPoint m_ptEnd2;   // handle 2

private:
    void UpdateValues();
};
