// CCENcircle: the distance between two concentric circles. Three clicks: the common centre, a
// point on the first circle, a point on the second circle. Measured values: 6 the first radius
// r1, 7 and 1 the distance |r1 - r2| (the label shows value 7), 4 and 5 the first circle's
// perimeter and area; the base's second-circle values hold r2 and the second circle's area and
// perimeter. The centre selects the whole object (handle 0); handle 1 is the first point,
// handle 2 the second point (reached by HitTest only).
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCENcircle : public CCLObject {
    DECLARE_SERIAL(CCENcircle)
public:
    CCENcircle();
    CCENcircle(const CCENcircle& src);
    // The base, centre, second point, first point, label anchor, the second circle's values
    // and the distance.
    CCENcircle& operator=(const CCENcircle& src);
    ~CCENcircle() override;

    // The base record, then centre x, y, second point x, y, second radius, first point x, y
    // (floats).
    void Serialize(CArchive& ar) override;
    // Three clicks; moves draw the circles placed so far and the connector between them.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // Both circles, the centre and second-point marks and the connector; the radii are taken
    // from the points at every drawing.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit modes 3 and 4 move the three points; handle 1 or 2 moves its point. Then every
    // value is recomputed.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; centre (body); first and second point (handles 1, 2); then the first circle's
    // ring, within 5 pixels.
    int HitTest(int x, int y, float fZoom) override;
    // The body and handle 1 alternate.
    void NextHandle(int bForward) override;

    CLPoint m_ptCentre; // body handle (0)
    CLPoint m_ptSecond; // handle 2: on the second circle
    CLPoint m_ptAnchor; // where the creation placed the label, before its (5, 5); not stored
    CLPoint m_ptFirst;  // handle 1: on the first circle

private:
    // The points, the label anchor and the second circle's values.
    void CopyCircles(const CCENcircle& src);
    void UpdateRadii();
    void UpdateValues();
    void DrawShape(CDC* pDC, float fZoom, int nScrollX, int nScrollY, bool bSecond);
};
