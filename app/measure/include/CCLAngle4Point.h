// CCLAngle4Point: the angle between two lines, from four clicks that give two segments A1-A2
// and B1-B2 (handles 1 to 4). Measured value 0 is the angle in degrees (0 to 180) at the
// intersection of the infinite lines through the segments; parallel lines give 0. The
// intersection is kept in picture pixels, (-1, -1) meaning none, and is not stored in records.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLAngle4Point : public CCLObject {
    DECLARE_SERIAL(CCLAngle4Point)
public:
    CCLAngle4Point();
    CCLAngle4Point(const CCLAngle4Point& src);
    CCLAngle4Point& operator=(const CCLAngle4Point& src);
    ~CCLAngle4Point() override;

    // The base record, then A1 x, A1 y, A2 x, A2 y, B1 x, B1 y, B2 x, B2 y (floats). Loading
    // leaves no intersection until the points change.
    void Serialize(CArchive& ar) override;
    // Four clicks; the last move also draws the construction lines from the intersection.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    // Both segments, handles 1..4 and, while a handle is selected, the construction lines from
    // the intersection to A2 and B1.
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // The common move; hit modes 1 and 0 recompute intersection and angle, 3 and 4 only the
    // intersection.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    // Label, handles A1, A2, B1, B2, then the segments A1-A2 and B1-B2.
    int HitTest(int x, int y, float fZoom) override;
    // The cycle body, handles 1, 2, 3; handle 4 is reached only by HitTest.
    void NextHandle(int bForward) override;

    // The geometry, each over the eight coordinates A1, A2, B1, B2.
    //
    // The intersection of the infinite lines A1A2 and B1B2 by the slopes k1 and k2, corrected
    // for axis-parallel sides; a coordinate is -1 when its divisor (k1 - k2, or 1/k1 - 1/k2)
    // is zero or not a number, and also when it comes out infinite or beyond the float range
    // (nearly parallel lines): such lines have no intersection.
    static CLPoint IntersectLines(CLPoint a1, CLPoint a2, CLPoint b1, CLPoint b2);
    // 1 when a side is exactly vertical or horizontal (A2 x = A1 x, B2 x = B1 x, A2 y = A1 y or
    // B2 y = B1 y).
    static int HasAxisParallelSide(CLPoint a1, CLPoint a2, CLPoint b1, CLPoint b2);
    // The cosine of the angle at the intersection: between the rays towards A1 and B1 unless
    // the intersection shares a truncated coordinate with A1 or B1, then towards A2 and B2.
    // When that pair has a side of length 0 (the intersection on one of its points), the
    // first of the other pairs (A1, B1), (A2, B2), (A1, B2), (A2, B1) with finite cosine is
    // used; NaN when none has.
    static double IntersectionAngleCosine(CLPoint cross, CLPoint a1, CLPoint a2, CLPoint b1,
                                          CLPoint b2);
    // (a^2 + b^2 - c^2) / (2ab): the cosine between sides a and b opposite side c.
    static double CosineRule(double a, double b, double c);
    // Stores IntersectLines of the current points.
    void UpdateIntersection();
    // An intersection is valid when neither coordinate is -1.
    static bool IsValidIntersection(CLPoint cross);

    CLPoint m_ptA1;    // handle 1
    CLPoint m_ptA2;    // handle 2
    CLPoint m_ptB1;    // handle 3
    CLPoint m_ptB2;    // handle 4
    CLPoint m_ptCross; // intersection, (-1, -1) when none

private:
    // Value 0 and the intersection by the four-point rule.
    void UpdateAngle();
    void DrawConstructionLines(CDC* pDC, POINT cross, const POINT* pScreen);
};
