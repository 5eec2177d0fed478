// CCLEllipse: the axis-parallel ellipse inscribed in a box dragged from one corner to the
// opposite one. Measured values: 2 the width, 3 the height, 4 the perimeter approximation
// 2 pi b + 4 (a - b), 5 the area pi a b (picture pixels), with a and b the semi-major and
// semi-minor axes. It keeps its centre, foci, eccentricity and orientation for the outline
// hit test. A box of zero size is a point: eccentricity 0, both foci at the centre.
// The centre selects the whole ellipse (handle 0); handles 1 to 4 are the middles of the left
// (first corner's x), top, right and bottom sides, each moving one coordinate of a corner.
// Bound to the user-interface thread.
#pragma once

#include "CCLObject.h"
#include "PointShape.h"

class CCLEllipse : public CCLObject {
    DECLARE_SERIAL(CCLEllipse)
public:
    CCLEllipse();
    CCLEllipse(const CCLEllipse& src);
    CCLEllipse& operator=(const CCLEllipse& src);
    ~CCLEllipse() override;

    // The base record, then centre x, y, a, b, first x, y, second x, y, first focus x, y,
    // second focus x, y (floats), the eccentricity (double) and the orientation (int).
    void Serialize(CArchive& ar) override;
    // Two clicks; a move after the first draws the ellipse and its box.
    int CreateByMouse(CDC* pDC, int x, int y, int* pStep, int bMoving, float fZoom, int nScrollX,
                      int nScrollY) override;
    int Draw(CDC* pDC, float fZoom, int nScrollX, int nScrollY) override;
    // Hit modes 3 and 4 move the whole ellipse; a handle moves one coordinate of a corner and
    // the geometry is recomputed.
    void MoveHitPart(int x0, int y0, int x1, int y1, float fZoom) override;
    // The centre or one of the four handle points in the rectangle.
    int HitTestRect(RECT rect, float fZoom) override;
    // Label; centre (body); handles 1 to 4; then the outline: the sum of the distances to the
    // zoomed foci within 8 pixels of the zoomed major axis.
    int HitTest(int x, int y, float fZoom) override;
    void NextHandle(int bForward) override;

    // Axes, centre, eccentricity, foci, orientation and the measured values from the corners.
    void UpdateGeometry();

    CLPoint m_ptCentre; // body handle (0)
    float m_fA;         // semi-major axis
    float m_fB;         // semi-minor axis
    CLPoint m_ptFirst;  // first click
    CLPoint m_ptSecond; // second click
    CLPoint m_ptFocus1; // left or upper focus
    CLPoint m_ptFocus2; // right or lower focus
    double m_dEccentricity;
    int m_nOrientation; // 1 major axis vertical (height >= width), 2 horizontal

private:
    void HandlePoints(float fZoom, int nScrollX, int nScrollY, POINT* pOut) const;
};
