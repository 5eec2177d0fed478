// CCLPolygon: a closed polygon clicked point by point (at most 500 points); a click on (or
// next to) the last point closes it, and a polygon of fewer than 3 points is dropped.
// Measured values: 4 the perimeter (the closing side included, from the float points), 5 the
// area as a count of whole pixels of the polygon's even-odd region over the points truncated
// to whole picture pixels (measure::PolygonPixelArea). Handle k is point k - 1; the sides are
// the body.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "CLObjectRecord.h"
#include "PolylineShape.h"

class CCLPolygon : public CCLObject {
    DECLARE_SERIAL(CCLPolygon)
public:
    CCLPolygon();
    CCLPolygon(const CCLPolygon& src);
    // The base, the count and the first count points.
    CCLPolygon& operator=(const CCLPolygon& src);
    ~CCLPolygon() override;

    // The base record, the point count (refused outside 0..500 on loading), then x, y of each.
    void Serialize(CArchive& ar) override;
    // Clicks add points; a click within 5 pixels of the last point finishes the polygon with
    // 3 or more points (returning 1) and drops it with fewer (returning 0, step 0).
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    int HitTestRect(RECT rect, float fZoom) override;
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    // Perimeter and pixel area from the points.
    void UpdateValues();

    float m_fX[clrecord::MAX_POINTS]; // picture pixels
    float m_fY[clrecord::MAX_POINTS];
    int m_nCount; // points placed, 0..500

private:
    measure::PolylineRef Points();
};
