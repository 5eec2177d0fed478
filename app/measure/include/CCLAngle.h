// CCLAngle: the angle at a vertex, from three clicks: an arm end P1, the vertex P2 and the
// other arm end P3 (handles 1, 2, 3). Measured value 0 is the angle at P2 in degrees, 0 to
// 180; it is never scaled by the calibration. Drawn as the polyline P1 -> P2 -> P3.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLAngle : public CCLObject {
    DECLARE_SERIAL(CCLAngle)
public:
    CCLAngle();
    CCLAngle(const CCLAngle& src);
    CCLAngle& operator=(const CCLAngle& src);
    ~CCLAngle() override;

    // The base record, then P1 x, P1 y, P2 x, P2 y, P3 x, P3 y (floats).
    void Serialize(CArchive& ar) override;
    // Three clicks; moves draw the arms placed so far.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // The common move; handle n moves point n; hit modes 1 and 0 recompute the angle.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // Label, handles P1, P2, P3, then the arms P1-P2 and P2-P3.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    // The angle at p2 between p2->p1 and p2->p3 in degrees: 0 when any of the squared side
    // lengths is below 0.0001 (an arm shorter than 0.01 pixel), else the cosine rule with the
    // cosine clamped to [-1, 1], so collinear points give 0 or 180 and never NaN.
    static float ThreePointAngle(CLPoint p1, CLPoint p2, CLPoint p3);

    CLPoint m_pt1; // handle 1: arm end
    CLPoint m_pt2; // handle 2: vertex
    CLPoint m_pt3; // handle 3: other arm end

private:
    void UpdateAngle();
};
