// CCLParallel: the distance between two parallel lines. Two clicks give the reference line
// from its start S to its end E, a third click the through point T of the second line, which
// runs parallel to the first with the same length, centred on T (it is derived, not stored).
// Measured value 7 is the perpendicular distance of T from the reference line, in picture
// pixels. Handles: 1 the start, 2 the end, 3 the through point.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLParallel : public CCLObject {
    DECLARE_SERIAL(CCLParallel)
public:
    CCLParallel();
    CCLParallel(const CCLParallel& src);
    CCLParallel& operator=(const CCLParallel& src);
    ~CCLParallel() override;

    // The base record, then end x, end y, start x, start y, through x, through y (floats).
    void Serialize(CArchive& ar) override;
    // Three clicks: start, end, through point; moves draw the lines placed so far.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // The common move with handles start, end, through; hit mode 1 and any mode but 2, 3 and 4
    // recompute the distance.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    // E, S, either end of the second line, or T inside gives hit mode 4.
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; handles S, E, T; then the reference line and the second line, each within 5
    // pixels across and along its length. A reference line of length 0 has no line to hit.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    // The distance of t from the line through s and e: 0 when the three points share their y
    // or their x, and also when t lies on e or s on e (no direction to measure across).
    static float LineDistance(CLPoint s, CLPoint e, CLPoint t);
    // The ends of the second line for integer points: t + trunc((s - e) / 2) and
    // t + trunc((e - s) / 2), per coordinate.
    static void SecondLine(POINT s, POINT e, POINT t, POINT* pEnds);

    CLPoint m_ptEnd;     // handle 2: second click, end of the reference line
    CLPoint m_ptStart;   // handle 1: first click, start of the reference line
    CLPoint m_ptThrough; // handle 3: third click

private:
    void UpdateDistance();
    void DrawLines(CDC* pDC, const POINT* pScreen);
};
