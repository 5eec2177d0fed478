// CCLCircle_T: the circle through three points on its rim. Three clicks give the points; the
// centre is their circumcentre and the radius its distance from the second point. Measured
// values: 6 the radius, 4 the perimeter, 5 the area (picture pixels). Three points on one line
// (or equal points) have no such circle: they give the smallest circle that holds them (see
// measure::CircleThroughPoints). The centre selects the whole circle (handle 0); handles 1 to
// 3 are the points.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLCircle_T : public CCLObject {
    DECLARE_SERIAL(CCLCircle_T)
public:
    CCLCircle_T();
    CCLCircle_T(const CCLCircle_T& src);
    CCLCircle_T& operator=(const CCLCircle_T& src);
    ~CCLCircle_T() override;

    // The base record, then centre x, y, P1 x, y, P2 x, y, P3 x, y (floats).
    void Serialize(CArchive& ar) override;
    // Three clicks; moves draw the first side, then the circle with its triangle.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit modes 3 and 4 move the whole circle; a handle moves its point, and centre and values
    // follow.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; centre (body); the points (handles 1 to 3); then the rim, within 5 pixels.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    CLPoint m_ptCentre; // circumcentre
    CLPoint m_pt1;      // handle 1
    CLPoint m_pt2;      // handle 2
    CLPoint m_pt3;      // handle 3

private:
    void UpdateValues();
};
