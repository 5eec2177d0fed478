// CCLCircle: a circle by its centre and a point on its rim. Two clicks: the centre, then the
// rim point. Measured values: 6 the radius, 4 the perimeter 2 pi r, 5 the area pi r^2 (picture
// pixels). The centre selects the whole circle (handle 0, hit mode 3); handle 1 is the rim
// point, whose drag changes the radius.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLCircle : public CCLObject {
    DECLARE_SERIAL(CCLCircle)
public:
    CCLCircle();
    CCLCircle(const CCLCircle& src);
    CCLCircle& operator=(const CCLCircle& src);
    ~CCLCircle() override;

    // The base record, then centre x, centre y, rim x, rim y (floats).
    void Serialize(CArchive& ar) override;
    // Two clicks; a move after the first draws the circle and the radius line.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit modes 3 and 4 move the centre and the rim point; handle 1 moves the rim point and
    // recomputes radius, perimeter and area.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; centre (body); rim point (handle 1); then the rim, within 5 pixels.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    CLPoint m_ptCentre; // body handle (0)
    CLPoint m_ptRim;    // handle 1

private:
    void UpdateValues();
};
