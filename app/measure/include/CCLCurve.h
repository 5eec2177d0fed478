// CCLCurve: an open polyline clicked point by point (at most 500 points); a click on (or next
// to) the last point finishes it. Measured value 1 is its length, the sum of the distances
// between consecutive points (picture pixels). Handle k is point k - 1; the segments are the
// body.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "CLObjectRecord.h"
#include "PolylineShape.h"

class CCLCurve : public CCLObject {
    DECLARE_SERIAL(CCLCurve)
public:
    CCLCurve();
    CCLCurve(const CCLCurve& src);
    // The base, the count and the first count points.
    CCLCurve& operator=(const CCLCurve& src);
    ~CCLCurve() override;

    // The base record, the point count (refused outside 0..500 on loading), then x, y of each.
    void Serialize(CArchive& ar) override;
    // Clicks add points; a click within 5 pixels of the last point finishes the curve (also
    // with a single point, of length 0) and attaches the label by the first point.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    float m_fX[clrecord::MAX_POINTS]; // picture pixels
    float m_fY[clrecord::MAX_POINTS];
    int m_nCount; // points placed, 0..500

private:
    measure::PolylineRef Points();
    void UpdateLength();
};
